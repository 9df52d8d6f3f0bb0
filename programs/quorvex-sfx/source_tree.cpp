/*
 * Turns input paths into one sorted list of members, each checked against what the self-extractor
 * accepts. GatherSources names each input and hands it to Gatherer, whose Add recurses through
 * folders and appends to the one SourceTree they share. The first failure writes the message and
 * unwinds every level with false, leaving the tree partly filled. Sorting must come after all
 * inputs are gathered, because the check for duplicates compares only neighbours.
 */
#include "source_tree.h"

#include <algorithm>

#include "../../shell/sfx_shell.h"

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  if (c == '\\') return true;
#endif
  return c == '/';
}

// The last component of an input path, without the separators after it;
// empty for a root, "." and "..", whose contents are named from the top.
std::string OwnName(const std::string& path) {
  // For "a/b/" the first loop brings end to 3 and the second brings start to 2, which gives "b";
  // for "/" both reach 0 and the name is empty.
  size_t end = path.size();
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  size_t start = end;
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  std::string name = path.substr(start, end - start);
#ifdef _WIN32
  // A drive root such as "C:\" has lost its separator by now, and "C:" cannot be part of a member
  // name.
  if (name.size() == 2 && name[1] == ':') return "";
#endif
  if (name == "." || name == "..") return "";
  return name;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return IsSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

const char* KindWhy(SourceKind kind) {
  return kind == SourceLink ? "skipped: a symbolic link (--follow packs what it points to)"
                            : "skipped: not a file or folder (a device, socket or pipe)";
}

struct Gatherer {
  bool follow;
  SourceTree* tree;
  std::string* failure;

  // Always false, so a caller can record the message and give up in one return.
  bool Fail(const std::string& path, const std::string& why) {
    *failure = path + ": " + why;
    return false;
  }

  // `followThis` governs this path alone; what lies below it obeys `follow`. Skipped paths return
  // true, so they do not stop the pack.
  bool Add(const std::string& diskPath, const std::string& memberPath, int depth, bool followThis) {
    SourceStat stat;
    if (!StatSource(diskPath, followThis, &stat)) return Fail(diskPath, "cannot be read");
    if (stat.kind == SourceLink || stat.kind == SourceOther) {
      tree->skipped.push_back(diskPath + ": " + KindWhy(stat.kind));
      return true;
    }
    // A link followed back into a folder above it would never end.
    const int kDeepestFolder = 256;
    if (depth > kDeepestFolder) return Fail(diskPath, "folders nest deeper than 256 levels (a link loop?)");
    // An empty member path is a folder named from the top: it gets no entry of its own, only its
    // contents do. Other folders are entered before their contents, so an empty one is still
    // packed.
    if (!memberPath.empty()) {
      if (const char* why = RefusedMemberPath(memberPath)) return Fail(diskPath, why);
      tree->entries.push_back({memberPath, diskPath, stat});
      tree->fileBytes += stat.size;
    }
    if (stat.kind != SourceFolder) return true;
    std::vector<std::string> names;
    if (!ListFolder(diskPath, &names)) return Fail(diskPath, "cannot be read");
    for (const std::string& name : names)
      if (!Add(Joined(diskPath, name), memberPath.empty() ? name : memberPath + "/" + name, depth + 1, follow))
        return false;
    return true;
  }
};

}  // namespace

const char* RefusedMemberPath(const std::string& memberPath) {
  if (memberPath.find('\\') != std::string::npos)
    return "its name holds \\, which the self-extractor reads as a folder separator";
  // UTF-16 never needs more units than UTF-8 has bytes, so the byte count is room enough; the
  // extra unit holds the terminator.
  std::vector<char16_t> units(memberPath.size() + 1);
  int count = DecodeUtf8(reinterpret_cast<const uint8_t*>(memberPath.data()), static_cast<int>(memberPath.size()),
                         units.data(), static_cast<int>(memberPath.size()));
  if (count < 0) return "its name is not UTF-8, so the self-extractor would write it garbled";
  units[static_cast<size_t>(count)] = 0;
  if (PathLeavesFolder(units.data()))
    return "the self-extractor refuses its name: it names a device, holds one of : < > \" | ? * or a control "
           "character, or leaves the destination folder";
  if (HoldsOverlongName(units.data())) return "the self-extractor refuses its name: a part of it is over 255 characters";
  if (units.size() > static_cast<size_t>(kStoredNameBytes) / 2) return "its path is too long for the self-extractor";
  return nullptr;
}

bool GatherSources(const std::vector<std::string>& inputs, bool follow, SourceTree* tree, std::string* failure) {
  Gatherer gatherer = {follow, tree, failure};
  for (const std::string& input : inputs) {
    SourceStat stat;
    // A link given by name is what the user means: it is followed.
    if (!StatSource(input, true, &stat)) return gatherer.Fail(input, "cannot be read");
    std::string name = OwnName(input);
    if (name.empty() && stat.kind != SourceFolder) return gatherer.Fail(input, "names no file");
    if (!gatherer.Add(input, name, 0, true)) return false;
  }
  // A folder sorts before its contents because its path is their prefix, though others may fall
  // between: "a", "a-b", "a/x".
  std::sort(tree->entries.begin(), tree->entries.end(),
            [](const SourceEntry& a, const SourceEntry& b) { return a.memberPath < b.memberPath; });
  // Inputs "x/n.txt" and "y/n.txt" both become "n.txt" and collide here. The comparison is by
  // exact bytes, so names differing only in case pass.
  for (size_t i = 1; i < tree->entries.size(); ++i) {
    if (tree->entries[i].memberPath == tree->entries[i - 1].memberPath)
      return gatherer.Fail(tree->entries[i].diskPath, "its member name " + tree->entries[i].memberPath +
                                                          " is taken by " + tree->entries[i - 1].diskPath);
  }
  return true;
}
