// Every member that Debian's arj packs at -m1 to -m4 extracts byte for byte
// through the production header walk and decoders.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "programs/merovin/merovin_hooks.h"
#include "tests/support/native_walk.h"

namespace {

std::string DataFolder() {
  const char* root = getenv("SFX_TEST_DATA");
  return std::string(root ? root : "test_data") + "/arj_methods";
}

// The process id keeps test processes running at the same time from overwriting each other's
// extracted member.
std::string OutputPath() {
  const char* base = getenv("TMPDIR");
  return std::string(base ? base : "/tmp") + "/sfx_arj_method_" + std::to_string(getpid());
}

struct ArchiveCase {
  const char* archive;
  int members;  // how many the archive holds
  std::vector<int> methods;  // methods seen, in order (empty: any)
};

void PrintTo(const ArchiveCase& c, std::ostream* out) { *out << c.archive; }

class ArjMethodConformance : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArjMethodConformance, EveryMemberExtractsByteForByte) {
  const ArchiveCase& c = GetParam();
  std::string archive = DataFolder() + "/" + c.archive;
  // A missing or unreadable archive skips the case instead of failing it, so a wrong SFX_TEST_DATA
  // shows up as skips.
  if (access(archive.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << archive;
  ASSERT_TRUE(OpenNativeArchive(archive.c_str(), &kMerovinHooks));
  std::string output = OutputPath();
  int members = 0;
  std::vector<int> methods;
  WalkNativeArchive([&] {
    ++members;
    methods.push_back(gSfx.member.method);
    std::string name = gSfx.member.storedName;
    SCOPED_TRACE(name);
    // Members of one archive share this output path, so each must be read back before the next is
    // extracted.
    NativeExtraction result = ExtractCurrentMember(output.c_str());
    EXPECT_TRUE(result.supported);
    EXPECT_TRUE(result.passed);
    // The corpus is looked up by bare name: "a/b.txt" gives "b.txt". Without a separator
    // find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string corpusName = name.substr(name.find_last_of("/\\") + 1);
    std::vector<uint8_t> expected = ReadWholeFile(DataFolder() + "/corpus/" + corpusName);
    std::vector<uint8_t> got = ReadWholeFile(output);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    return true;
  });
  CloseNativeArchive();
  unlink(output.c_str());
  // The checks in the callback say nothing about members the walk did not reach; this count
  // catches a walk that ends early.
  EXPECT_EQ(members, c.members);
  if (!c.methods.empty()) EXPECT_EQ(methods, c.methods);
}

// The corpus has 12 files; arj stores the ones it cannot shrink (method 0).
INSTANTIATE_TEST_SUITE_P(
    Archives, ArjMethodConformance,
    ::testing::Values(ArchiveCase{"m1.arj", 12, {}}, ArchiveCase{"m2.arj", 12, {}},
                      ArchiveCase{"m3.arj", 12, {}}, ArchiveCase{"m4.arj", 12, {}},
                      ArchiveCase{"mixed.arj", 5, {1, 4, 2, 4, 3}}),
    [](const ::testing::TestParamInfo<ArchiveCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so the dot
      // must go: "m1.arj" becomes "m1".
      std::string name = info.param.archive;
      return name.substr(0, name.find('.'));
    });

}  // namespace
