// A stop asked for while a member is written: every method routine returns
// at its next chunk of output, the member fails as stopped, and the members
// after it decode as usual once the request is gone. Over the real
// archivers' archives of the conformance tests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ostream>
#include <set>
#include <string>

#include "lzh/lzh_format.h"
#include "programs/merovin/merovin_hooks.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

namespace {

struct StopCase {
  const char* archive;  // under the test data folder
  const FormatHooks* hooks;
  std::set<int> methods;  // each must have a member long enough to stop
  // The largest piece its routines hand to the output at once: the stored
  // copy's chunk, or a window written whole when it fills.
  uint64_t longestStep = kArchiveChunkBytes;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.archive; }

std::string DataPath(const char* relative) {
  const char* root = getenv("SFX_TEST_DATA");
  return std::string(root ? root : "test_data") + "/" + relative;
}

// What a window copy may add behind the piece a routine writes at once.
const uint64_t kCopySlack = 256;

class StopDuringMember : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopDuringMember, EveryRoutineReturnsAtItsNextChunk) {
  const StopCase& c = GetParam();
  std::string archive = DataPath(c.archive);
  if (access(archive.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << archive;
  ASSERT_TRUE(OpenNativeArchive(archive.c_str(), c.hooks));
  std::string output = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/sfx_stop_" +
                       std::to_string(getpid());
  std::set<int> stopped;
  int passed = 0;
  WalkNativeArchive([&] {
    if (gSfx.member.isFolder || gSfx.member.isLink) return true;
    SCOPED_TRACE(gSfx.member.storedName);
    const uint64_t longestStep = c.longestStep + kCopySlack;
    bool stop = gSfx.member.originalSize > 3 * longestStep;
    gSfx.progress.stopRequested = stop;
    NativeExtraction result = ExtractCurrentMember(output.c_str());
    gSfx.progress.stopRequested = false;
    if (!stop) {
      EXPECT_TRUE(result.passed);
      passed += result.passed;
      return true;
    }
    EXPECT_EQ(result.status, DecodeStopped);
    EXPECT_LE(ReadWholeFile(output).size(), longestStep);
    EXPECT_LE(gSfx.progress.written, longestStep);
    stopped.insert(gSfx.member.method);
    return true;
  });
  CloseNativeArchive();
  unlink(output.c_str());
  for (int method : c.methods) EXPECT_TRUE(stopped.count(method)) << "no member of method " << method << " stopped";
  EXPECT_GT(passed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, StopDuringMember,
    ::testing::Values(StopCase{"arj_methods/m1.arj", &kMerovinHooks, {0, 1}},
                      StopCase{"arj_methods/m2.arj", &kMerovinHooks, {2}},
                      StopCase{"arj_methods/m3.arj", &kMerovinHooks, {3}},
                      StopCase{"arj_methods/m4.arj", &kMerovinHooks, {4}},
                      StopCase{"lzh/jlha-lh0-level1.lzh", &kPoradexHooks, {'0'}},
                      StopCase{"lzh/jlha-lh1-level2.lzh", &kPoradexHooks, {'1'}},
                      StopCase{"lzh/jlha-lh4-level0.lzh", &kPoradexHooks, {'4'}},
                      StopCase{"lzh/jlha-lh5-level2.lzh", &kPoradexHooks, {'5'}},
                      StopCase{"lzh/jlha-lh6-level1.lzh", &kPoradexHooks, {'6'}},
                      StopCase{"lzh/jlha-lh7-level0.lzh", &kPoradexHooks, {'7'}, kLh7WindowBytes},
                      StopCase{"lzh/jlha-lz5-level3.lzh", &kPoradexHooks, {'5' | kLarcMethodBit}},
                      StopCase{"lzh/jlha-lzs-level1.lzh", &kPoradexHooks, {'s' | kLarcMethodBit}}),
    [](const ::testing::TestParamInfo<StopCase>& info) {
      std::string name = info.param.archive;
      name = name.substr(name.find('/') + 1);
      name = name.substr(0, name.find('.'));
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

}  // namespace
