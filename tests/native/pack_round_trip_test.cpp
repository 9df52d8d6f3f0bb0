// Every method and level of the packer over data that finds encoder
// faults, each member written with our header writers and read back by the
// stubs' own walk and decoders (tests/support/native_walk.h), byte-exact.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "encoders/pack_method.h"
#include "tests/support/packed_member.h"

namespace {

typedef std::vector<uint8_t> Bytes;

uint32_t Lcg(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 16;
}

Bytes RandomBytes(size_t count, uint32_t seed) {
  Bytes out(count);
  for (uint8_t& b : out) b = static_cast<uint8_t>(Lcg(seed));
  return out;
}

// Words of a small vocabulary: text with many short and long matches.
Bytes Text(size_t count) {
  static const char* const kWords[] = {"the ", "window ", "of ", "static ", "Huffman ", "blocks ", "and ",
                                       "matches ", "reach ", "back\n", "into ", "history, ", "literal "};
  Bytes out;
  uint32_t seed = 7;
  while (out.size() < count) {
    const char* w = kWords[Lcg(seed) % 13];
    out.insert(out.end(), w, w + strlen(w));
  }
  out.resize(count);
  return out;
}

// `window` random bytes, then their first bytes again: the only match
// reaches back exactly the window.
Bytes WindowCopy(size_t window, size_t again) {
  Bytes out = RandomBytes(window, 11);
  out.insert(out.end(), out.begin(), out.begin() + static_cast<long>(again));
  return out;
}

struct DataCase {
  const char* name;
  Bytes bytes;
};

std::string TempPath(const std::string& tag) {
  return ::testing::TempDir() + "pack_round_trip_" + std::to_string(getpid()) + "_" + tag;
}

// Packs `data` and reads it back through the stub's walk and decoders.
Bytes RoundTrip(const PackMethod& method, PackLevel level, const Bytes& data, const std::string& tag) {
  Bytes out;
  EXPECT_TRUE(PackAndExtract(method, level, data, TempPath(tag).c_str(), &out)) << tag;
  return out;
}

const char* const kMethods[] = {"lh5", "lh6", "lh7", "lhx", "arj1", "arj4"};
const char* const kLevels[] = {"fast", "normal", "best"};

const PackMethod& Method(const char* option) {
  const PackMethod* method = FindPackMethod(option, option[0] == 'a' ? PackArj : PackLzh);
  return *method;
}

std::vector<DataCase> FaultFindingData(const PackMethod& method) {
  size_t window = method.farthest;
  Bytes runs(70000, 'a');
  runs.insert(runs.end(), 300, 'b');
  Bytes longest = RandomBytes(600, 5);
  longest.insert(longest.end(), longest.begin(), longest.begin() + 300);  // one match of 256 and one of 44
  return {
      {"empty", {}},
      {"one_byte", {0x5A}},
      {"runs", runs},
      {"text", Text(150000)},
      {"random", RandomBytes(100000, 3)},
      {"window_sized", RandomBytes(window, 9)},
      {"window_plus_one", WindowCopy(window, 1)},
      {"copy_back_exactly_the_window", WindowCopy(window, 400)},
      {"copy_back_window_plus_one", [&] { Bytes b = RandomBytes(window + 1, 13); b.insert(b.end(), b.begin(), b.begin() + 300); return b; }()},
      {"longest_match", longest},
      // Literals only: every block holds the largest count of codes.
      {"largest_blocks", RandomBytes(3 * 65535 + 17, 21)},
  };
}

TEST(PackRoundTrip, EveryMethodAndLevelOverFaultFindingData) {
  for (const char* option : kMethods) {
    const PackMethod& method = Method(option);
    for (const DataCase& data : FaultFindingData(method)) {
      for (const char* levelName : kLevels) {
        PackLevel level;
        ASSERT_TRUE(FindPackLevel(levelName, &level));
        std::string tag = std::string(option) + "_" + levelName + "_" + data.name;
        Bytes out = RoundTrip(method, level, data.bytes, tag);
        ASSERT_EQ(out.size(), data.bytes.size()) << tag;
        EXPECT_TRUE(out == data.bytes) << tag;
      }
    }
  }
}

// A member of more than one chunk: the second chunk's matches reach into
// the first, and the two streams are joined bit for bit.
TEST(PackRoundTrip, MembersOfSeveralChunks) {
  Bytes data = Text(kChunkBytes - 1000);
  Bytes tail = RandomBytes(5000, 17);
  data.insert(data.end(), tail.begin(), tail.end());
  data.insert(data.end(), tail.begin(), tail.end());  // a copy across the chunk boundary
  for (const char* option : kMethods) {
    Bytes out = RoundTrip(Method(option), LevelFast, data, std::string(option) + "_chunks");
    EXPECT_TRUE(out == data) << option;
  }
}

TEST(PackRoundTrip, TextShrinksAndRandomDataDoesNot) {
  Bytes text = Text(100000);
  Bytes random = RandomBytes(100000, 4);
  for (const char* option : kMethods) {
    Bytes packedText = EncodeMember(Method(option), LevelNormal, text.data(), text.size());
    EXPECT_LT(packedText.size(), text.size() / 4) << option;
    Bytes packedRandom = EncodeMember(Method(option), LevelNormal, random.data(), random.size());
    EXPECT_GE(packedRandom.size(), random.size()) << option;
  }
}

}  // namespace
