// Self-extractors that quorvex-sfx packed from folders itself: the
// packing tests' tree (tests/data/make_pack_tree.py), with names in UTF-8
// Latin and CJK, nested and empty folders and an empty file, packed by
// quorvex-sfx.exe under Wine for each stub (tests/wine/make_packed_data.sh,
// group "made"); and a sparse member of 5 GiB with bytes beyond 4 GiB,
// packed by the native command (tests/wine/packed_large.sh, group
// "large-packed").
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
  std::vector<Case> cases = {PackedTree("Poradex", "made-by-pack-unicode-lzh", "made/packed-unicode.exe"),
                             PackedTree("Merovin", "made-by-pack-unicode-arj", "made/packed-unicode-arj.exe")};
  // 5 GiB, its sizes in extended header 0x42, non-zero bytes at 0, 4 GiB - 1,
  // 4 GiB and 5 GiB - 1 and zeros between, then a small member: every byte
  // compared with the source, then removed.
  Case large = MakeCase("Poradex", "large-packed", "packed-5g-lh7", "made/packed-5g.exe",
                        {Start(), ListSet("+five\\|+five\\five.bin|+five\\tail.txt"), Extract(), Status(kPassed),
                         ListCount(3, 0), WrittenLarge("five\\five.bin", "packed-5g\\five\\five.bin", kSummer),
                         Written("five\\tail.txt", "data:packed-5g\\five\\tail.txt", kSummer), Exit(kExitAll)});
  large.shape = Shape::Made;
  large.timeoutSeconds = 600;
  large.removeAfter = true;
  cases.push_back(large);
  return cases;
}

}  // namespace sfxdriver
