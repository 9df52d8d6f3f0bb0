// Every method and level of the packer over data that finds encoder
// faults, each member written with our header writers and read back by the
// stubs' own walk and decoders (tests/support/native_walk.h), byte-exact.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "arj/arj_header_writer.h"
#include "arj/crc32.h"
#include "encoders/pack_method.h"
#include "lzh/crc16.h"
#include "lzh/lzh_header_writer.h"
#include "programs/merovin/merovin_hooks.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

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

void WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  fclose(f);
}

uint16_t Crc16Of(const Bytes& data) {
  static Crc16Tables table;
  BuildCrc16Table(&table);
  return static_cast<uint16_t>(FoldCrc16(&table, 0, data.data(), static_cast<int32_t>(data.size())));
}

uint32_t Crc32Of(const Bytes& data) {
  static Crc32Tables table;
  BuildCrc32Table(&table);
  return ~FoldCrc32(&table, 0xFFFFFFFFu, data.data(), static_cast<int32_t>(data.size()));
}

Bytes ArchiveOf(const PackMethod& method, const Bytes& data, const Bytes& stream) {
  Bytes archive;
  if (method.format == PackLzh) {
    LzhMemberRecord member = {"dir/member.bin", false, method.methodCode, stream.size(), data.size(),
                              Crc16Of(data), 1700000000u, 0, 0, 0};
    archive = LzhLevel2Header(member);
    archive.insert(archive.end(), stream.begin(), stream.end());
    archive.push_back(kLzhArchiveEnd);
  } else {
    ArjMemberRecord member = {"dir/member.bin", false, method.methodCode, static_cast<uint32_t>(stream.size()),
                              static_cast<uint32_t>(data.size()), Crc32Of(data), 1700000000u, 1700000000u,
                              1700000000u, 0644};
    archive = ArjMainHeader("round.arj", 1700000000u);
    Bytes local = ArjLocalHeader(member);
    archive.insert(archive.end(), local.begin(), local.end());
    archive.insert(archive.end(), stream.begin(), stream.end());
    Bytes end = ArjEndMarker();
    archive.insert(archive.end(), end.begin(), end.end());
  }
  return archive;
}

// Packs `data`, walks the archive with the stub's hooks and extracts the
// member; returns what came out.
Bytes RoundTrip(const PackMethod& method, PackLevel level, const Bytes& data, const std::string& tag) {
  Bytes stream = EncodeMember(method, level, data.data(), data.size());
  std::string archivePath = TempPath(tag + ".arc");
  std::string outputPath = TempPath(tag + ".out");
  WriteFile(archivePath, ArchiveOf(method, data, stream));
  const FormatHooks* hooks = method.format == PackLzh ? &kPoradexHooks : &kMerovinHooks;
  EXPECT_TRUE(OpenNativeArchive(archivePath.c_str(), hooks));
  int members = 0;
  bool passed = false;
  WalkOutcome outcome = WalkNativeArchive([&]() {
    ++members;
    EXPECT_EQ(std::string(gSfx.member.storedName).find("member.bin") != std::string::npos, true);
    passed = ExtractCurrentMember(outputPath.c_str()).passed;
    return true;
  });
  CloseNativeArchive();
  EXPECT_EQ(outcome, WalkEnd);
  EXPECT_EQ(members, 1);
  EXPECT_TRUE(passed) << tag;
  Bytes out = ReadWholeFile(outputPath);
  remove(archivePath.c_str());
  remove(outputPath.c_str());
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
