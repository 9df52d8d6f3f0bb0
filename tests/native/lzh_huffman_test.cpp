// -lh4- to -lh7- and -lhx- members through the shared static-Huffman
// window loop, reached through the LZH walk and Poradex's dispatch; a
// test-only -lhx- writer (no real archiver here writes it), with lhasa's
// second opinion.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bit_writer.h"
#include "lzh_builder.h"

namespace {

using namespace lzhtest;

// One block of literals and copies whose distances reach the top of the
// method's position alphabet; returns the member and fills `expected`.
Member HuffmanMember(const std::string& method, std::vector<uint8_t> positionLengths,
                     unsigned longestDistance, Bytes& expected, int level, int countBits = 4) {
  StaticBlock block = FlatBlock(static_cast<int>(positionLengths.size()), countBits);
  block.positionLengths = positionLengths;
  expected.clear();
  uint32_t seed = 3;
  for (unsigned i = 0; i <= longestDistance + 1; ++i) {
    seed = seed * 69069u + 1;
    expected.push_back(static_cast<uint8_t>(seed >> 24));
  }
  struct Copy {
    unsigned length;
    unsigned d;
  };
  std::vector<Copy> copies = {{3, 0}, {256, 1}, {10, 4095}, {17, longestDistance}, {5, 300}};
  // A block counts at most 65535 symbols: the literals go in blocks of
  // their own, the copies in the last.
  const size_t kBlockSymbols = 60000;
  BitWriter writer;
  BlockWriter symbolsOut(writer, block);
  for (size_t from = 0; from < expected.size(); from += kBlockSymbols) {
    size_t count = std::min(kBlockSymbols, expected.size() - from);
    PutBlockHeader(writer, static_cast<unsigned>(count), block);
    symbolsOut.Literals(Bytes(expected.begin() + from, expected.begin() + from + count));
  }
  PutBlockHeader(writer, static_cast<unsigned>(copies.size()), block);
  for (const Copy& copy : copies) {
    symbolsOut.Copy(copy.length, copy.d);
    for (unsigned k = 0; k < copy.length; ++k) expected.push_back(expected[expected.size() - copy.d - 1]);
  }
  writer.Put(0, 16);  // end of data
  Member m;
  m.method = method;
  m.level = level;
  m.name = method + ".bin";
  if (level >= 2) m.extended = {NameHeader(m.name)};
  m.packed = writer.Bytes();
  m.originalSize = static_cast<int64_t>(expected.size());
  m.crc = BitwiseCrc16(expected);
  m.crcGiven = true;
  return m;
}

std::vector<uint8_t> Lengths(int count, bool extraZero) {
  std::vector<uint8_t> lengths = FlatBlock(count, count > 14 ? 5 : 4).positionLengths;
  if (extraZero) lengths.push_back(0);
  return lengths;
}

TEST(LzhHuffman, PositionAlphabetsAndWindowsOfEveryMethod) {
  struct Case {
    const char* what;
    std::string method;
    std::vector<uint8_t> positionLengths;
    unsigned longestDistance;
    int countBits;
  } cases[] = {
      {"-lh4- with its 13 position lengths", "-lh4-", Lengths(13, false), 4095, 4},
      // Encoders that share one writer for both methods send -lh5-'s 14.
      {"-lh4- sent 14 position lengths: the 14th is ignored", "-lh4-", Lengths(13, true), 4095, 4},
      {"-lh5- with 14 position lengths", "-lh5-", Lengths(14, false), 8191, 4},
      {"-lh6- with 16 position lengths", "-lh6-", Lengths(16, false), 32767, 5},
      {"-lh7- with 17 position lengths", "-lh7-", Lengths(17, false), 65535, 5},
      {"-lhx- with 20 position lengths", "-lhx-", Lengths(20, false), 524287, 5},
  };
  for (const Case& c : cases) {
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level));
      Bytes expected;
      Member m = HuffmanMember(c.method, c.positionLengths, c.longestDistance, expected, level,
                               c.countBits);
      WalkResult walk = WalkBytes(ArchiveBytes({m, Stored("after.txt", "after", level)}));
      ASSERT_EQ(walk.members.size(), 2u);
      EXPECT_EQ(walk.members[0].method, c.method[3]);
      EXPECT_TRUE(walk.members[0].extracted);
      EXPECT_EQ(walk.members[0].output, expected);
      EXPECT_EQ(walk.members[1].output, FromText("after"));
    }
  }
}

// -lh6- takes no 17th position length: its window would end below the
// distances such a code sends.
TEST(LzhHuffman, Lh6RefusesASeventeenthPositionCode) {
  for (const char* method : {"-lh6-"}) {
    // Sent with 17 position codes: -lh6- reads 16 of them, so the 17th
    // length stands beyond what it accepts.
    StaticBlock block = FlatBlock(17, 5);
    BitWriter writer;
    PutBlockHeader(writer, 2, block);
    BlockWriter symbols(writer, block);
    symbols.Literal('x');
    symbols.Copy(3, method[3] == '6' ? 32768 : 65535);
    Member m;
    m.method = method;
    m.name = "far.bin";
    m.packed = writer.Bytes();
    m.originalSize = 4;
    m.crc = BitwiseCrc16(Bytes(4, 'x'));
    m.crcGiven = true;
    WalkResult walk = WalkBytes(ArchiveBytes({m}));
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_FALSE(walk.members[0].extracted);
  }
}

// -lhx- over several blocks and megabytes: copies from 64 KiB to the whole
// 512 KiB back, checked against lhasa's reading of the same archive.
TEST(LzhHuffman, LhxReachesBackHalfAMegabyteAsLhasaReadsIt) {
  std::mt19937 random(19);
  StaticBlock block = FlatBlock(20, 5);
  BitWriter writer;
  Bytes expected;
  // 600,000 literals fill the window, then copies go all the way back.
  for (int b = 0; b < 14; ++b) {
    unsigned symbols = 60000;
    PutBlockHeader(writer, symbols, block);
    BlockWriter out(writer, block);
    for (unsigned i = 0; i < symbols; ++i) {
      if (expected.size() < 600000 || random() % 4 == 0) {
        uint8_t byte = static_cast<uint8_t>("lhx window "[random() % 11] + (random() % 3));
        out.Literal(byte);
        expected.push_back(byte);
        continue;
      }
      unsigned d = 65536 + random() % (524288 - 65536);
      if (i % 97 == 0) d = 524287;
      unsigned length = i % 10 == 0 ? 256 : 3 + random() % 60;
      out.Copy(length, d);
      for (unsigned k = 0; k < length; ++k) expected.push_back(expected[expected.size() - d - 1]);
    }
  }
  writer.Put(0, 16);
  Member m;
  m.method = "-lhx-";
  m.level = 3;
  m.extended = {NameHeader("far.bin")};
  m.packed = writer.Bytes();
  m.originalSize = static_cast<int64_t>(expected.size());
  m.crc = BitwiseCrc16(expected);
  m.crcGiven = true;
  TempFile archive(ArchiveBytes({m}));
  WalkResult walk = WalkArchive(archive.path);
  ASSERT_EQ(walk.members.size(), 1u);
  EXPECT_TRUE(walk.members[0].extracted);
  EXPECT_TRUE(walk.members[0].output == expected);

  Bytes lhasa = LhasaPrints(archive.path);
  EXPECT_TRUE(lhasa == expected) << "lhasa gave " << lhasa.size() << " bytes of " << expected.size();
}

}  // namespace
