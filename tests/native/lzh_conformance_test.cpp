// Archives made by real LZH archivers (tests/data/make_lzh_archives.py):
// every member is extracted through the production walk and decoders and
// compared byte for byte with the file it was made from, and the member
// list is checked against what lhasa lists.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lzh_builder.h"

namespace {

using namespace lzhtest;

std::string DataDir() {
  const char* root = getenv("SFX_TEST_DATA");
  return std::string(root ? root : "test_data") + "/lzh";
}

// Named here rather than found on disk: the tests are listed at build
// time, before the archives are made.
std::vector<std::string> Archives() {
  std::vector<std::string> names;
  for (const char* method : {"lh0", "lh1", "lh4", "lh5", "lh6", "lh7", "lz4", "lz5", "lzs"})
    for (int level = 0; level <= 3; ++level)
      names.push_back(std::string("jlha-") + method + "-level" + std::to_string(level) + ".lzh");
  names.push_back("jlha-cli.lzh");  // `jlha a`: level 2, -lh5-
  return names;
}

// Every file and folder of the tree, folders with a trailing slash.
void CollectTree(const std::string& root, const std::string& prefix, std::set<std::string>& out) {
  DIR* dir = opendir((root + "/" + prefix).c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    std::string path = prefix + name;
    stat((root + "/" + path).c_str(), &info);
    if (S_ISDIR(info.st_mode)) {
      out.insert(path + "/");
      CollectTree(root, path + "/", out);
    } else {
      out.insert(path);
    }
  }
  closedir(dir);
}

std::string WithSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The names `lhasa l` prints: the last column between the two rules.
std::set<std::string> LhasaNames(const std::string& archive) {
  std::set<std::string> names;
  FILE* pipe = popen(("lhasa l '" + archive + "'").c_str(), "r");
  if (pipe == nullptr) return names;
  char line[4096];
  int rules = 0;
  while (fgets(line, sizeof line, pipe)) {
    std::string text = line;
    if (text.compare(0, 5, "-----") == 0) {
      ++rules;
      continue;
    }
    if (rules != 1) continue;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    names.insert(text.substr(text.rfind(' ') + 1));
  }
  pclose(pipe);
  return names;
}

class LzhConformance : public ::testing::TestWithParam<std::string> {};

TEST_P(LzhConformance, EveryMemberExtractsByteForByte) {
  std::string archive = DataDir() + "/" + GetParam();
  std::string tree = DataDir() + "/tree";
  ASSERT_FALSE(ReadWholeFile(archive).empty()) << archive;
  WalkResult walk = WalkArchive(archive);
  EXPECT_EQ(walk.outcome, WalkEnd);
  EXPECT_EQ(walk.messages, 0) << walk.lastMessage;

  std::set<std::string> listed;
  int files = 0;
  for (const Seen& member : walk.members) {
    std::string name = WithSlashes(member.storedName);
    SCOPED_TRACE(name);
    listed.insert(name);
    EXPECT_FALSE(member.isLink);
    struct stat info;
    bool exists = stat((tree + "/" + name).c_str(), &info) == 0;
    ASSERT_TRUE(exists);
    if (member.isFolder) {
      EXPECT_TRUE(S_ISDIR(info.st_mode));
      continue;
    }
    ++files;
    EXPECT_TRUE(member.extracted) << "method " << member.method;
    EXPECT_TRUE(member.output == ReadWholeFile(tree + "/" + name)) << "method " << member.method;
    if (member.hasUtcTime) EXPECT_EQ(member.utcFileTime, (1700000000ull + 11644473600ull) * 10000000ull);
  }
  EXPECT_GT(files, 10);

  std::set<std::string> inTree;
  CollectTree(tree, "", inTree);
  EXPECT_EQ(listed, inTree);
  EXPECT_EQ(listed, LhasaNames(archive));
}

INSTANTIATE_TEST_SUITE_P(RealArchivers, LzhConformance, ::testing::ValuesIn(Archives()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(0, info.param.size() - 4);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
