// Self-extractors that quorvex-sfx packed from folders itself: the
// packing tests' tree (tests/data/make_pack_tree.py), with names in UTF-8
// Latin and CJK, nested and empty folders and an empty file, packed by
// quorvex-sfx.exe under Wine for each stub (tests/wine/make_packed_data.sh,
// group "made").
#include "case_tables.h"

namespace sfxdriver {
namespace {

// The tree's members in archive order, folders ending in "/".
const char* const kTreeMembers[] = {
    "tree/",
    "tree/docs/",
    "tree/docs/deep/",
    "tree/docs/deep/deeper/",
    "tree/docs/deep/deeper/notes.txt",
    "tree/docs/空/",
    "tree/empty folder/",
    "tree/empty.dat",
    "tree/noise.bin",
    "tree/readme.txt",
    "tree/Ünïcode café.txt",
    "tree/日本語/",
    "tree/日本語/文書.txt",
};
const int kTreeMemberCount = sizeof kTreeMembers / sizeof kTreeMembers[0];

// The list as each stub shows it with stored paths: Poradex with "\" and
// folders ending in it, Merovin with the names as ARJ stores them.
std::string TreeEntries(const std::string& program) {
  std::string entries;
  for (const char* member : kTreeMembers) {
    std::string entry = member;
    if (program == "Poradex") {
      for (char& c : entry)
        if (c == '/') c = '\\';
    } else if (entry.back() == '/') {
      entry.pop_back();
    }
    entries += (entries.empty() ? "+" : "|+") + entry;
  }
  return entries;
}

// Every member extracted with its name and bytes, the folders made and
// nothing else written (the tree check after the last step).
Case PackedTree(const std::string& program, const std::string& name, const std::string& made) {
  Case c = MakeCase(program, "made", name, made,
                    {Start(), State("paths:on"), ListSet(TreeEntries(program)), Extract(), Status(kPassed),
                     ListCount(kTreeMemberCount, 0), WrittenTree("tree", "packed\\tree", kSummer), Exit(kExitAll)});
  c.shape = Shape::Made;
  return c;
}

}  // namespace

std::vector<Case> PackedCases() {
  return {PackedTree("Poradex", "made-by-pack-unicode-lzh", "made/packed-unicode.exe"),
          PackedTree("Merovin", "made-by-pack-unicode-arj", "made/packed-unicode-arj.exe")};
}

}  // namespace sfxdriver
