// -lh4- and -lh5- members through the shared static-Huffman window loop,
// reached through the LZH walk and Poradex's dispatch.
#include <gtest/gtest.h>

#include "bit_writer.h"
#include "lzh_builder.h"

namespace {

using namespace lzhtest;

// One block of literals and copies whose distances reach the top of the
// method's position alphabet; returns the member and fills `expected`.
Member HuffmanMember(const std::string& method, std::vector<uint8_t> positionLengths,
                     unsigned longestDistance, Bytes& expected, int level) {
  StaticBlock block = FlatBlock(static_cast<int>(positionLengths.size()), 4);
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
  unsigned symbols = static_cast<unsigned>(expected.size() + copies.size());
  BitWriter writer;
  PutBlockHeader(writer, symbols, block);
  BlockWriter symbolsOut(writer, block);
  symbolsOut.Literals(expected);
  for (const Copy& copy : copies) {
    symbolsOut.Copy(copy.length, copy.d);
    for (unsigned k = 0; k < copy.length; ++k) expected.push_back(expected[expected.size() - copy.d - 1]);
  }
  writer.Put(0, 16);  // end of data
  Member m;
  m.method = method;
  m.level = level;
  m.name = method + ".bin";
  if (level == 2) m.extended = {NameHeader(m.name)};
  m.packed = writer.Bytes();
  m.originalSize = static_cast<int64_t>(expected.size());
  m.crc = BitwiseCrc16(expected);
  m.crcGiven = true;
  return m;
}

std::vector<uint8_t> Lengths(int count, bool extraZero) {
  std::vector<uint8_t> lengths = FlatBlock(count, 4).positionLengths;
  if (extraZero) lengths.push_back(0);
  return lengths;
}

TEST(LzhHuffman, PositionAlphabetsOfLh4AndLh5) {
  struct Case {
    const char* what;
    std::string method;
    std::vector<uint8_t> positionLengths;
    unsigned longestDistance;
  } cases[] = {
      {"-lh4- with its 13 position lengths", "-lh4-", Lengths(13, false), 4095},
      // Encoders that share one writer for both methods send -lh5-'s 14.
      {"-lh4- sent 14 position lengths: the 14th is ignored", "-lh4-", Lengths(13, true), 4095},
      {"-lh5- with 14 position lengths", "-lh5-", Lengths(14, false), 8191},
  };
  for (const Case& c : cases) {
    for (int level = 0; level <= 2; ++level) {
      SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level));
      Bytes expected;
      Member m = HuffmanMember(c.method, c.positionLengths, c.longestDistance, expected, level);
      WalkResult walk = WalkBytes(ArchiveBytes({m, Stored("after.txt", "after", level)}));
      ASSERT_EQ(walk.members.size(), 2u);
      EXPECT_EQ(walk.members[0].method, c.method[3]);
      EXPECT_TRUE(walk.members[0].extracted);
      EXPECT_EQ(walk.members[0].output, expected);
      EXPECT_EQ(walk.members[1].output, FromText("after"));
    }
  }
}

}  // namespace
