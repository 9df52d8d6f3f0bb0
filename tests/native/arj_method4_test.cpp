// ARJ method 4 over hand-built streams, reached through DecodeMember with
// the buffers the driver obtains for it.
#include <gtest/gtest.h>

#include <random>

#include "bit_writer.h"
#include "huffman_member.h"

namespace {

const int kWindow = 26624;

class Method4Stream {
 public:
  void Literal(uint8_t byte) {
    PutMethod4Literal(writer, byte);
    bytes.push_back(byte);
  }
  void Literals(const std::vector<uint8_t>& more) {
    for (uint8_t byte : more) Literal(byte);
  }
  void Match(unsigned length, unsigned distance) {
    PutMethod4Match(writer, length, distance);
    for (unsigned i = 0; i < length; ++i) bytes.push_back(bytes[bytes.size() - distance]);
  }
  MemberRun Run() const { return Run(static_cast<int32_t>(bytes.size())); }
  MemberRun Run(int32_t originalSize) const {
    return RunMember(MerovinMethod(4), 4, writer.Bytes(), originalSize, bytes);
  }
  BitWriter writer;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

void ExpectExtracted(const MemberRun& run, const std::vector<uint8_t>& expected) {
  EXPECT_TRUE(run.completed);
  EXPECT_TRUE(run.passed);
  ASSERT_EQ(run.output.size(), expected.size());
  EXPECT_TRUE(run.output == expected);
}

// The lowest and highest length and position of every prefix width, each
// length beside each position.
TEST(ArjMethod4Test, EveryPrefixWidthOfLengthsAndPositions) {
  std::vector<unsigned> lengths;
  for (unsigned width = 1; width <= 7; ++width) {
    lengths.push_back((1u << width) - 1 + 2);  // lowest code of the width, plus 2
    lengths.push_back((1u << (width + 1)) - 2 + 2);
  }
  const unsigned distances[] = {1, 512, 513, 1536, 1537, 3584, 3585, 7680, 7681, 15872};
  std::mt19937 random(4);
  Method4Stream stream;
  stream.Literals(RandomBytes(random, 16000));
  for (unsigned length : lengths)
    for (unsigned distance : distances) stream.Match(length, distance);
  ExpectExtracted(stream.Run(), stream.bytes);
}

TEST(ArjMethod4Test, RandomLiteralsAndMatchesOverManyWindows) {
  std::mt19937 random(44);
  Method4Stream stream;
  while (stream.bytes.size() < 5 * kWindow + 77) {
    if (stream.bytes.empty() || random() % 3 == 0) {
      stream.Literal(static_cast<uint8_t>(random()));
      continue;
    }
    unsigned limit = static_cast<unsigned>(std::min<size_t>(stream.bytes.size(), 15872));
    stream.Match(3 + random() % 254, 1 + random() % limit);
  }
  ExpectExtracted(stream.Run(), stream.bytes);
}

TEST(ArjMethod4Test, DistanceOneMatchOf256) {
  Method4Stream stream;
  stream.Literal('Q');
  stream.Match(256, 1);
  EXPECT_EQ(stream.bytes, std::vector<uint8_t>(257, 'Q'));
  ExpectExtracted(stream.Run(), stream.bytes);
}

// Matches that wrap on the write side and on the copy side, and the write
// pieces: whole windows and one final part.
TEST(ArjMethod4Test, WindowEdgesAndWritePieces) {
  struct Case {
    const char* what;
    int literals;
    std::vector<std::pair<unsigned, unsigned>> matches;
    std::vector<int32_t> pieces;
  };
  const Case cases[] = {
      {"exactly one window", kWindow, {}, {kWindow}},
      {"one window and a byte", kWindow + 1, {}, {kWindow, 1}},
      {"write side wraps", kWindow - 4, {{10, 1}}, {kWindow, 6}},
      {"copy side wraps", kWindow + 6, {{10, 10}}, {kWindow, 16}},
      {"fast path edge", 26366, {{256, 300}, {256, 7}}, {kWindow, 254}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 random(c.literals);
    Method4Stream stream;
    stream.Literals(RandomBytes(random, c.literals));
    for (const auto& match : c.matches) stream.Match(match.first, match.second);
    MemberRun run = stream.Run();
    ExpectExtracted(run, stream.bytes);
    EXPECT_EQ(run.checksumCounts, c.pieces);
  }
}

TEST(ArjMethod4Test, OriginalSizeZeroWritesNothing) {
  Method4Stream stream;
  stream.Literal('x');
  MemberRun run = RunMember(MerovinMethod(4), 4, stream.writer.Bytes(), 0, {});
  EXPECT_TRUE(run.passed);
  EXPECT_TRUE(run.output.empty());
  EXPECT_TRUE(run.checksumCounts.empty());
}

TEST(ArjMethod4Test, LastMatchOvershootsTheOriginalSize) {
  Method4Stream stream;
  stream.Literals({'a', 'b'});
  stream.Match(256, 2);
  std::vector<uint8_t> original(stream.bytes.begin(), stream.bytes.begin() + 5);
  MemberRun run = RunMember(MerovinMethod(4), 4, stream.writer.Bytes(), 5, original);
  EXPECT_TRUE(run.passed) << "the match is cut at the original size";
  EXPECT_EQ(run.output, original);
}

// Behind the last compressed byte the decoder reads zero bits, each 9 of
// them a literal zero byte, but only for the bit reader's look-ahead: then
// the member has run out of input. The file's bytes after the member (0xFF)
// are never read.
TEST(ArjMethod4Test, CutShortDataRunsOutOfInput) {
  Method4Stream stream;
  stream.Literals({'c', 'u', 't'});  // 27 bits: the last byte has 5 zero bits of padding
  std::vector<uint8_t> expected = {'c', 'u', 't'};
  expected.resize(40, 0);
  MemberRun run = RunMember(MerovinMethod(4), 4, stream.writer.Bytes(), 40, expected);
  EXPECT_EQ(run.routineStatus, DecodeInputExhausted);
  EXPECT_FALSE(run.passed);
  ASSERT_GE(run.output.size(), 3u);
  EXPECT_LE(run.output.size(), 3u + (5 + 8 * kBitReaderLookAheadBytes) / 9);
  EXPECT_EQ(run.output, std::vector<uint8_t>(expected.begin(), expected.begin() + run.output.size()));
}

// Each member decodes from its own first bit, whatever the one before left
// in the bit reader: method 4 after a method-1 member stopped mid-block, and
// two method-4 members in a row.
TEST(ArjMethod4Test, MembersInARowStartFresh) {
  BitWriter method1;
  StaticBlock block = FlatBlock();
  PutBlockHeader(method1, 50, block);
  BlockWriter symbols(method1, block);
  std::vector<uint8_t> first;
  for (int i = 0; i < 50; ++i) {
    symbols.Literal(static_cast<uint8_t>(0xF0 + i % 16));
    first.push_back(static_cast<uint8_t>(0xF0 + i % 16));
  }
  first.resize(20);
  ASSERT_TRUE(RunMember(MerovinMethod(1), 1, method1.Bytes(), 20, first).passed);

  Method4Stream second;
  second.Literals({'n', 'e', 'x', 't'});
  second.Match(9, 3);
  ExpectExtracted(second.Run(), second.bytes);

  Method4Stream third;
  third.Literals({'t', 'h', 'i', 'r', 'd'});
  third.Match(20, 1);
  ExpectExtracted(third.Run(), third.bytes);
}

// A match from before the member's first byte reads zeros, as the
// archiver's own extractor has it; never what the member before left in the
// freed window.
TEST(ArjMethod4Test, MatchesFromBeforeTheFirstByteReadZeros) {
  std::mt19937 random(12);
  Method4Stream before;
  before.Literals(RandomBytes(random, 26624));
  ASSERT_TRUE(before.Run().passed);

  BitWriter writer;
  PutMethod4Literal(writer, 'A');
  PutMethod4Match(writer, 4, 100);
  PutMethod4Match(writer, 5, 15872);
  std::vector<uint8_t> expected = {'A'};
  expected.resize(10, 0);
  ExpectExtracted(RunMember(MerovinMethod(4), 4, writer.Bytes(), 10, expected), expected);
}

// Codes of every width across the ends of the input chunks, at the bit
// offsets a random mix gives them, matches from before the first byte amid
// a long member, and a last match cut by the original size: most symbols
// are decoded in runs without the tests per code, so the bounds of those
// runs are what this exercises.
TEST(ArjMethod4Test, CodesAcrossChunkEndsAndZerosAmidTheMember) {
  // The lowest distance of each position code width, and one past the last.
  const unsigned kWidthBase[] = {1, 513, 1537, 3585, 7681, 15873};
  for (unsigned seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    BitWriter writer;
    std::vector<uint8_t> bytes;
    for (int symbol = 0; symbol < 60000 + static_cast<int>(seed) * 7; ++symbol) {
      if (bytes.empty() || random() % 2 == 0) {
        uint8_t byte = static_cast<uint8_t>(random());
        PutMethod4Literal(writer, byte);
        bytes.push_back(byte);
        continue;
      }
      unsigned length = random() % 8 == 0 ? 3 + random() % 254 : 3 + random() % 14;
      unsigned width = random() % 5;
      unsigned distance = kWidthBase[width] + random() % (kWidthBase[width + 1] - kWidthBase[width]);
      PutMethod4Match(writer, length, distance);
      // A distance beyond the bytes produced so far (only possible before
      // the window comes round) reads the zeros it started with.
      for (unsigned i = 0; i < length; ++i)
        bytes.push_back(bytes.size() >= distance ? bytes[bytes.size() - distance] : 0);
    }
    // The longest match cut short by the original size, with more data
    // behind it: a run must end before a symbol that wants more than the
    // member has left.
    PutMethod4Match(writer, 256, 3000);
    for (int i = 0; i < 256; ++i) bytes.push_back(bytes[bytes.size() - 3000]);
    bytes.resize(bytes.size() - 1 - seed);
    for (int i = 0; i < 200; ++i) PutMethod4Literal(writer, 'z');
    ASSERT_GT(writer.Bytes().size(), 3u * kArchiveChunkBytes);
    ExpectExtracted(RunMember(MerovinMethod(4), 4, writer.Bytes(), static_cast<int32_t>(bytes.size()), bytes),
                    bytes);
  }
}

}  // namespace
