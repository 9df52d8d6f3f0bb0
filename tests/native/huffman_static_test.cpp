// The static-Huffman block decoder and window loop over hand-built streams,
// reached through DecodeMember as the driver reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bit_writer.h"
#include "huffman/bit_reader.h"
#include "huffman/static_huffman.h"
#include "huffman_member.h"

namespace {

const int kWindow = 26624;

// What a stream of literals and copies must produce, built alongside it.
class ExpectedOutput {
 public:
  void Literal(BlockWriter& writer, uint8_t byte) {
    writer.Literal(byte);
    bytes.push_back(byte);
  }
  void Literals(BlockWriter& writer, const std::vector<uint8_t>& more) {
    for (uint8_t byte : more) Literal(writer, byte);
  }
  void Copy(BlockWriter& writer, unsigned length, unsigned d) {
    writer.Copy(length, d);
    for (unsigned i = 0; i < length; ++i) bytes.push_back(bytes[bytes.size() - d - 1]);
  }
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

MemberRun RunArj(const BitWriter& writer, int32_t originalSize, const std::vector<uint8_t>& expected) {
  return RunMember(MerovinMethod(1), 1, writer.Bytes(), originalSize, expected);
}

MemberRun RunArj(const BitWriter& writer, const std::vector<uint8_t>& expected) {
  return RunArj(writer, static_cast<int32_t>(expected.size()), expected);
}

void ExpectExtracted(const MemberRun& run, const std::vector<uint8_t>& expected) {
  EXPECT_TRUE(run.passed);
  ASSERT_EQ(run.output.size(), expected.size());
  EXPECT_TRUE(run.output == expected);
}

// Random blocks of random literals and copies at every position code, over
// more than one window, for each method that uses the loop, with the largest
// distance each alphabet reaches inside the window.
TEST(StaticHuffmanTest, RandomBlocksRoundTripForEveryMethod) {
  struct Row {
    uint8_t method;
    int positionCount;
    int countBits;
    unsigned largestDistance;
  };
  const Row rows[] = {{1, 17, 5, 26623},   {2, 17, 5, 26623},   {3, 17, 5, 26623},
                      {'4', 13, 4, 4095},  {'5', 14, 4, 8191},  {'6', 16, 5, 32767},
                      {'7', 17, 5, 65535}, {'x', 20, 5, 524287}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    std::mt19937 random(row.method);
    BitWriter writer;
    ExpectedOutput expected;
    StaticBlock block = FlatBlock(row.positionCount, row.countBits);
    for (int b = 0; b < 6; ++b) {
      unsigned symbols = 1 + random() % 9000;
      PutBlockHeader(writer, symbols, block);
      BlockWriter symbolsOut(writer, block);
      for (unsigned i = 0; i < symbols; ++i) {
        size_t produced = expected.bytes.size();
        if (produced == 0 || random() % 3 == 0) {
          expected.Literal(symbolsOut, static_cast<uint8_t>(random()));
          continue;
        }
        unsigned limit = static_cast<unsigned>(std::min<size_t>(produced - 1, row.largestDistance));
        // Every position code: a random bit width, then a value of that width.
        unsigned width = random() % row.positionCount;
        unsigned d = width == 0 ? 0 : (1u << (width - 1)) + (random() & ((1u << (width - 1)) - 1));
        if (d > limit) d = random() % (limit + 1);
        if (i % 500 == 0) d = limit;
        expected.Copy(symbolsOut, 3 + random() % 254, d);
      }
    }
    MemberRun run = RunMember(StaticHuffmanMethod(row.method), row.method, writer.Bytes(),
                              static_cast<int32_t>(expected.bytes.size()), expected.bytes);
    ExpectExtracted(run, expected.bytes);
  }
}

// A copy from before the member's first byte reads what the archivers' own
// extractors start their windows with: zeros for ARJ, spaces for LZH. The
// member before leaves its bytes in the freed window, which must not show.
TEST(StaticHuffmanTest, CopiesFromBeforeTheFirstByteReadTheWindowFill) {
  struct Row {
    uint8_t method;
    int positionCount;
    int countBits;
    unsigned farthest;  // a distance value the alphabet can send
    uint8_t fill;
  } rows[] = {
      {1, 17, 5, 20000, 0}, {2, 17, 5, 20000, 0}, {3, 17, 5, 20000, 0},
      {'4', 13, 4, 4000, ' '}, {'5', 14, 4, 8000, ' '},
  };
  std::mt19937 random(11);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    StaticBlock block = FlatBlock(row.positionCount, row.countBits);
    BitWriter before;
    ExpectedOutput stale;
    PutBlockHeader(before, 26624, block);
    BlockWriter staleOut(before, block);
    stale.Literals(staleOut, RandomBytes(random, 26624));
    ASSERT_TRUE(RunMember(StaticHuffmanMethod(row.method), row.method, before.Bytes(), 26624, stale.bytes).passed);

    BitWriter writer;
    PutBlockHeader(writer, 3, block);
    BlockWriter symbols(writer, block);
    symbols.Literal('A');
    symbols.Copy(4, 98);
    symbols.Copy(5, row.farthest);
    std::vector<uint8_t> expected = {'A'};
    expected.resize(10, row.fill);
    MemberRun run = RunMember(StaticHuffmanMethod(row.method), row.method, writer.Bytes(), 10, expected);
    EXPECT_TRUE(run.passed);
    EXPECT_EQ(run.output, expected);
  }
}

TEST(StaticHuffmanTest, SingleLiteralSymbolConsumesNoBits) {
  BitWriter writer;
  StaticBlock single = FlatBlock();
  single.symbolLengths.clear();
  single.singleSymbol = 'A';
  PutBlockHeader(writer, 1000, single);
  // The next block header follows the position lengths directly.
  StaticBlock flat = FlatBlock();
  PutBlockHeader(writer, 3, flat);
  BlockWriter after(writer, flat);
  after.Literals({'x', 'y', 'z'});
  std::vector<uint8_t> expected(1000, 'A');
  expected.insert(expected.end(), {'x', 'y', 'z'});
  ExpectExtracted(RunArj(writer, expected), expected);
}

TEST(StaticHuffmanTest, SingleCopySymbolStillReadsPositions) {
  BitWriter writer;
  ExpectedOutput expected;
  StaticBlock flat = FlatBlock();
  PutBlockHeader(writer, 5, flat);
  BlockWriter first(writer, flat);
  expected.Literals(first, {'a', 'b', 'c', 'd', 'e'});
  StaticBlock copies = FlatBlock();
  copies.symbolLengths.clear();
  copies.singleSymbol = 256 + 2;  // copies of 5 bytes
  PutBlockHeader(writer, 4, copies);
  BlockWriter second(writer, copies);
  for (unsigned d : {0u, 4u, 1u, 7u}) expected.Copy(second, 5, d);
  ExpectExtracted(RunArj(writer, expected.bytes), expected.bytes);
}

TEST(StaticHuffmanTest, SinglePositionZeroRepeatsThePreviousByte) {
  BitWriter writer;
  ExpectedOutput expected;
  StaticBlock block = FlatBlock();
  block.positionLengths.clear();
  block.singlePosition = 0;
  PutBlockHeader(writer, 4, block);
  BlockWriter symbols(writer, block);
  expected.Literal(symbols, 'q');
  expected.Copy(symbols, 10, 0);
  expected.Literal(symbols, 'r');
  expected.Copy(symbols, 256, 0);
  EXPECT_EQ(expected.bytes, [] {
    std::vector<uint8_t> v(11, 'q');
    v.push_back('r');
    v.insert(v.end(), 256, 'r');
    return v;
  }());
  ExpectExtracted(RunArj(writer, expected.bytes), expected.bytes);
}

// Copies of 256 bytes starting at write positions around the fast-path limit
// and sources that wrap from the window's end: output and write pieces.
TEST(StaticHuffmanTest, CopiesAtTheWindowEdges) {
  struct Case {
    const char* what;
    int literals;
    unsigned length;
    unsigned d;
    std::vector<int32_t> pieces;
  };
  const Case cases[] = {
      {"fast path at 26366", 26366, 256, 100, {26622}},
      {"second path at 26367", 26367, 256, 100, {26623}},
      {"filling the window exactly", 26368, 256, 3000, {kWindow}},
      {"window filling inside the copy", 26500, 256, 0, {kWindow, 132}},
      {"source wraps from the end", kWindow + 5, 12, 9, {kWindow, 17}},
      {"source at the write position", kWindow + 40, 20, 26623, {kWindow, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 random(c.literals);
    BitWriter writer;
    ExpectedOutput expected;
    StaticBlock block = FlatBlock();
    PutBlockHeader(writer, c.literals + 1, block);
    BlockWriter symbols(writer, block);
    expected.Literals(symbols, RandomBytes(random, c.literals));
    expected.Copy(symbols, c.length, c.d);
    MemberRun run = RunArj(writer, expected.bytes);
    ExpectExtracted(run, expected.bytes);
    EXPECT_EQ(run.checksumCounts, c.pieces);
  }
}

// Copies move in pieces where the source allows: every distance from the
// previous byte up to 8 back, and from the oldest bytes of the window, whose
// source lies just ahead of the write position, at lengths around the piece
// sizes.
TEST(StaticHuffmanTest, CopiesAtEveryShortAndLongestDistance) {
  std::mt19937 random(11);
  BitWriter writer;
  ExpectedOutput expected;
  StaticBlock block = FlatBlock();
  std::vector<unsigned> distances;
  for (unsigned d = 0; d <= 9; ++d) distances.push_back(d);
  for (unsigned d = 26612; d <= 26623; ++d) distances.push_back(d);
  const unsigned lengths[] = {3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 100, 255, 256};
  // Fresh literals before each copy, so that no copy repeats a run.
  const int kFresh = 10;
  unsigned copies = static_cast<unsigned>(distances.size() * std::size(lengths));
  PutBlockHeader(writer, kWindow + copies * (kFresh + 1), block);
  BlockWriter symbolsOut(writer, block);
  expected.Literals(symbolsOut, RandomBytes(random, kWindow));
  for (unsigned d : distances) {
    for (unsigned length : lengths) {
      expected.Literals(symbolsOut, RandomBytes(random, kFresh));
      expected.Copy(symbolsOut, length, d);
    }
  }
  MemberRun run = RunArj(writer, expected.bytes);
  ExpectExtracted(run, expected.bytes);
}

TEST(StaticHuffmanTest, WritePieces) {
  struct Case {
    const char* what;
    int literals;
    int32_t originalSize;
    std::vector<int32_t> pieces;
  };
  const Case cases[] = {
      {"exactly one window", kWindow, kWindow, {kWindow}},
      {"one window and a byte", kWindow + 1, kWindow + 1, {kWindow, 1}},
      {"three windows", 3 * kWindow, 3 * kWindow, {kWindow, kWindow, kWindow}},
      {"the loop stops at the size mid-block", 500, 200, {200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 random(3);
    BitWriter writer;
    StaticBlock block = FlatBlock();
    std::vector<uint8_t> bytes = RandomBytes(random, c.literals);
    // A block holds at most 65535 symbols.
    for (size_t from = 0; from < bytes.size(); from += 40000) {
      size_t to = std::min(bytes.size(), from + 40000);
      PutBlockHeader(writer, static_cast<unsigned>(to - from), block);
      BlockWriter symbols(writer, block);
      for (size_t i = from; i < to; ++i) symbols.Literal(bytes[i]);
    }
    bytes.resize(c.originalSize);
    MemberRun run = RunArj(writer, c.originalSize, bytes);
    ExpectExtracted(run, bytes);
    EXPECT_EQ(run.checksumCounts, c.pieces);
  }
}

TEST(StaticHuffmanTest, OriginalSizeZeroWritesNothing) {
  BitWriter writer;
  StaticBlock block = FlatBlock();
  PutBlockHeader(writer, 3, block);
  BlockWriter(writer, block).Literals({1, 2, 3});
  MemberRun run = RunArj(writer, 0, {});
  EXPECT_TRUE(run.passed);
  EXPECT_TRUE(run.output.empty());
  EXPECT_TRUE(run.checksumCounts.empty());
}

TEST(StaticHuffmanTest, LastCopyOvershootsTheOriginalSize) {
  BitWriter writer;
  ExpectedOutput expected;
  StaticBlock block = FlatBlock();
  PutBlockHeader(writer, 9, block);
  BlockWriter symbols(writer, block);
  expected.Literals(symbols, {'1', '2', '3', '4', '5', '6', '7', '8'});
  expected.Copy(symbols, 3, 2);
  std::vector<uint8_t> first10(expected.bytes.begin(), expected.bytes.begin() + 10);
  MemberRun run = RunArj(writer, 10, first10);
  EXPECT_TRUE(run.passed) << "the copy is cut at the original size";
  EXPECT_EQ(run.output, first10);
}

// A block header of 0 before the original size ends the data early, which
// is damage; cut-short data runs out of input instead. Either fails.
TEST(StaticHuffmanTest, EndOfDataBeforeTheOriginalSize) {
  for (bool explicitEnd : {true, false}) {
    SCOPED_TRACE(explicitEnd);
    BitWriter writer;
    StaticBlock block = FlatBlock();
    PutBlockHeader(writer, 10, block);
    std::vector<uint8_t> bytes = {'h', 'e', 'l', 'l', 'o', ' ', 'e', 'n', 'd', '!'};
    BlockWriter(writer, block).Literals(bytes);
    if (explicitEnd) writer.Put(0, 16);
    MemberRun run = RunArj(writer, 100, bytes);
    EXPECT_EQ(run.routineStatus, explicitEnd ? DecodeDamaged : DecodeInputExhausted);
    EXPECT_FALSE(run.passed);
    EXPECT_EQ(run.output, bytes);
  }
}

// Once written, the member's original size of 1,000,000 bytes is owed in
// full: a header of 0 with a stored CRC of 0 (that of no bytes) no longer
// passes.
TEST(StaticHuffmanTest, ImmediateEndFailsWhateverTheStoredChecksum) {
  BitWriter writer;
  writer.Put(0, 16);
  MemberRun run = RunArj(writer, 1000000, {});
  EXPECT_EQ(run.routineStatus, DecodeDamaged);
  EXPECT_FALSE(run.passed);
  EXPECT_TRUE(run.output.empty());
}

TEST(StaticHuffmanTest, Lh4IgnoresAFourteenthPositionLength) {
  BitWriter writer;
  ExpectedOutput expected;
  StaticBlock block = FlatBlock(13, 4);
  block.positionLengths.push_back(7);
  PutBlockHeader(writer, 6, block);
  block.positionLengths.pop_back();
  BlockWriter symbols(writer, block);
  expected.Literals(symbols, {'l', 'h', '4', '!'});
  expected.Copy(symbols, 9, 1);
  expected.Copy(symbols, 4, 12);
  MemberRun run = RunMember(StaticHuffmanMethod('4'), '4', writer.Bytes(), static_cast<int32_t>(expected.bytes.size()),
                            expected.bytes);
  ExpectExtracted(run, expected.bytes);
}

// Streams that break a limit end the member as damaged: the routine reports
// it, whatever the checksum says.
struct Breach {
  const char* what;
  uint8_t method;
  void (*write)(BitWriter&);
};

void PutLengthCodes(BitWriter& writer) {
  writer.Put(100, 16);
  PutSmallLengthList(writer, LengthCodeLengths(), 5, true);
}

const Breach kBreaches[] = {
    {"20 length-code lengths", 1,
     [](BitWriter& w) {
       w.Put(100, 16);
       std::vector<uint8_t> lengths = LengthCodeLengths();
       lengths.push_back(0);
       PutSmallLengthList(w, lengths, 5, true);
     }},
    {"18 ARJ position lengths", 1,
     [](BitWriter& w) {
       StaticBlock block = FlatBlock();
       block.positionLengths.push_back(0);
       PutBlockHeader(w, 100, block);
     }},
    {"15 -lh5- position lengths", '5',
     [](BitWriter& w) {
       StaticBlock block = FlatBlock(14, 4);
       block.positionLengths.push_back(0);
       PutBlockHeader(w, 100, block);
     }},
    {"511 symbol lengths", 1,
     [](BitWriter& w) {
       PutLengthCodes(w);
       w.Put(511, 9);
     }},
    {"zero run past 510 lengths", 1,
     [](BitWriter& w) {
       PutLengthCodes(w);
       w.Put(510, 9);
       PrefixCode code = MakePrefixCode(LengthCodeLengths());
       for (int i = 0; i < 10; ++i) PutCode(w, code, 5);
       PutCode(w, code, 2);
       w.Put(481, 9);  // 501 zeros after 10 lengths
     }},
    {"single length code 19", 1,
     [](BitWriter& w) {
       w.Put(100, 16);
       w.Put(0, 5);
       w.Put(19, 5);
     }},
    {"single symbol 510", 1,
     [](BitWriter& w) {
       PutLengthCodes(w);
       w.Put(0, 9);
       w.Put(510, 9);
     }},
    {"single ARJ position 17", 1,
     [](BitWriter& w) {
       StaticBlock block = FlatBlock();
       block.positionLengths.clear();
       block.singlePosition = 17;
       PutBlockHeader(w, 100, block);
     }},
    {"single -lh4- position 13", '4',
     [](BitWriter& w) {
       StaticBlock block = FlatBlock(13, 4);
       block.positionLengths.clear();
       block.singlePosition = 13;
       PutBlockHeader(w, 100, block);
     }},
    {"incomplete length codes", 1,
     [](BitWriter& w) {
       w.Put(100, 16);
       std::vector<uint8_t> lengths = LengthCodeLengths();
       lengths[18] = 6;
       PutSmallLengthList(w, lengths, 5, true);
     }},
    {"oversubscribed symbol lengths", 1,
     [](BitWriter& w) {
       StaticBlock block = FlatBlock();
       block.symbolLengths[509] = 8;
       PutBlockHeader(w, 100, block);
     }},
    {"incomplete position lengths", 1,
     [](BitWriter& w) {
       StaticBlock block = FlatBlock();
       block.positionLengths[16] = 6;
       PutBlockHeader(w, 100, block);
     }},
    {"no position code at all", 1,
     [](BitWriter& w) {
       StaticBlock block = FlatBlock();
       block.positionLengths.assign(3, 0);
       PutBlockHeader(w, 100, block);
     }},
    {"distance 26624", 1,
     [](BitWriter& w) {
       StaticBlock block = FlatBlock();
       PutBlockHeader(w, 2, block);
       BlockWriter symbols(w, block);
       symbols.Literal('x');
       symbols.Copy(3, 26624);
     }},
    {"distance 65535", 1,
     [](BitWriter& w) {
       StaticBlock block = FlatBlock();
       PutBlockHeader(w, 2, block);
       BlockWriter symbols(w, block);
       symbols.Literal('x');
       symbols.Copy(3, 65535);
     }},
};

TEST(StaticHuffmanTest, BreachesEndTheMemberAsDamaged) {
  for (const Breach& breach : kBreaches) {
    SCOPED_TRACE(breach.what);
    BitWriter writer;
    breach.write(writer);
    const MethodEntry& entry = StaticHuffmanMethod(breach.method);
    // The checksum of an empty output would match what an empty file has.
    MemberRun run = RunMember(entry, breach.method, writer.Bytes(), 100, {});
    EXPECT_FALSE(run.completed);
    EXPECT_FALSE(run.passed);
    EXPECT_LE(run.output.size(), 1u);
  }
}

// A unary length above 16 stops the decoder before the length is consumed:
// the reader stands 21 bits in, with 16 bits in view and 3 of the fifth
// byte pending, so it has taken 5 bytes (7 had it consumed the length).
TEST(StaticHuffmanTest, UnaryLengthAboveSixteenIsNotConsumed) {
  for (unsigned length : {17u, 20u}) {
    SCOPED_TRACE(length);
    BitWriter writer;
    writer.Put(100, 16);
    writer.Put(19, 5);
    PutSmallLength(writer, length);
    writer.PutOnes(16);
    MemberRun run = RunMember(MerovinMethod(1), 1, writer.Bytes(), 100, {});
    EXPECT_FALSE(run.completed);
    EXPECT_EQ(writer.Bytes().size() - gSfx.archiveInput.remaining, 5u);
  }
}

TEST(StaticHuffmanTest, MethodWithoutPositionParametersFails) {
  BitWriter writer;
  StaticBlock block = FlatBlock();
  PutBlockHeader(writer, 1, block);
  BlockWriter(writer, block).Literal('x');
  MethodEntry entry = {'8', DecodeStaticHuffman, kStaticHuffmanWorkBytes, 65536, ' ', {0, 0, 0}};
  EXPECT_FALSE(RunMember(entry, '8', writer.Bytes(), 1, {'x'}).completed);
}

// A complete prefix code over `count` symbols with lengths up to 16: leaves
// split at random, so that some codes are longer than the lookup resolves.
std::vector<uint8_t> RandomCompleteLengths(std::mt19937& random, int count) {
  std::vector<uint8_t> lengths = {0};
  while (static_cast<int>(lengths.size()) < count) {
    size_t leaf = random() % lengths.size();
    if (lengths[leaf] == 16) continue;
    lengths.push_back(++lengths[leaf]);
  }
  std::shuffle(lengths.begin(), lengths.end(), random);
  return lengths;
}

// Codes of random lengths up to 16 (some through the table's trees) across
// the ends of the input chunks and over several windows, copies from the
// oldest bytes of the window among the others, and the longest copy cut by
// the original size with data behind it: most symbols are decoded in runs
// without the tests per code, so the bounds of those runs are what this
// exercises. Then a distance beyond the window amid a long block.
TEST(StaticHuffmanTest, DeepCodesAcrossChunkEndsAndWindows) {
  for (unsigned seed = 0; seed < 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    BitWriter writer;
    ExpectedOutput expected;
    for (int b = 0; b < 4; ++b) {
      StaticBlock block;
      block.symbolLengths = RandomCompleteLengths(random, 510);
      block.positionLengths = RandomCompleteLengths(random, 17);
      const unsigned symbols = 30000;
      PutBlockHeader(writer, symbols, block);
      BlockWriter symbolsOut(writer, block);
      for (unsigned i = 0; i < symbols; ++i) {
        size_t produced = expected.bytes.size();
        if (b == 3 && i == symbols - 200) {
          expected.Copy(symbolsOut, 256, static_cast<unsigned>(std::min<size_t>(produced - 1, 5000)));
          expected.bytes.resize(expected.bytes.size() - 1 - seed);
          for (; i < symbols; ++i) symbolsOut.Literal('z');
          break;
        }
        if (produced == 0 || random() % 2 == 0) {
          expected.Literal(symbolsOut, static_cast<uint8_t>(random()));
          continue;
        }
        unsigned limit = static_cast<unsigned>(std::min<size_t>(produced - 1, kWindow - 1));
        unsigned d = random() % 16 == 0 ? limit - random() % 9 : random() % (limit + 1);
        expected.Copy(symbolsOut, random() % 8 == 0 ? 3 + random() % 254 : 3 + random() % 14,
                      std::min(d, limit));
      }
    }
    ASSERT_GT(writer.Bytes().size(), 3u * kArchiveChunkBytes);
    ExpectExtracted(RunArj(writer, expected.bytes), expected.bytes);
  }

  BitWriter writer;
  StaticBlock block = FlatBlock();
  PutBlockHeader(writer, 5000, block);
  BlockWriter symbolsOut(writer, block);
  std::mt19937 random(9);
  std::vector<uint8_t> before = RandomBytes(random, 3000);
  symbolsOut.Literals(before);
  symbolsOut.Copy(3, kWindow);
  symbolsOut.Literals(RandomBytes(random, 1000));
  MemberRun run = RunArj(writer, 100000, {});
  EXPECT_EQ(run.routineStatus, DecodeDamaged);
  EXPECT_EQ(run.output, before) << "what came before the breach is written, nothing after it";
}

}  // namespace
