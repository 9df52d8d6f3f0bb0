// Where a copy from before a member's first byte reads: lhasa, the
// archiver's extractor on Debian, is asked first, and Poradex must read the
// same, whatever the member before left in the window it frees.
#include <gtest/gtest.h>

#include "bit_writer.h"
#include "lzh_builder.h"

namespace {

using namespace lzhtest;

Member LevelTwoMember(const std::string& method, const std::string& name, const Bytes& packed,
                      uint32_t originalSize) {
  Member m;
  m.method = method;
  m.level = 2;
  m.name = name;
  m.extended = {NameHeader(name)};
  m.packed = packed;
  m.originalSize = originalSize;
  return m;
}

// A static-Huffman member: 'A', then copies from 99 bytes back and from the
// farthest distance of the method's window, both before the first byte.
Member ReachingBackHuffman(const std::string& method, int positionCount, int countBits, unsigned farthest,
                           uint32_t originalSize) {
  StaticBlock block = FlatBlock(positionCount, countBits);
  BitWriter writer;
  PutBlockHeader(writer, 3, block);
  BlockWriter symbols(writer, block);
  symbols.Literal('A');
  symbols.Copy(4, 98);
  symbols.Copy(5, farthest);
  writer.Put(0, 16);
  return LevelTwoMember(method, "back.bin", writer.Bytes(), originalSize);
}

// A member of random literals that fills the window first, so that stale
// bytes would show in the member after it.
Member RandomLiterals(const std::string& method, int positionCount, int countBits, uint32_t count) {
  StaticBlock block = FlatBlock(positionCount, countBits);
  BitWriter writer;
  Bytes bytes;
  uint32_t seed = 5;
  for (uint32_t i = 0; i < count; ++i) {
    seed = seed * 69069u + 1;
    bytes.push_back(static_cast<uint8_t>(seed >> 24));
  }
  // A block counts at most 65535 symbols.
  BlockWriter symbols(writer, block);
  for (uint32_t from = 0; from < count; from += 60000) {
    uint32_t inBlock = count - from < 60000 ? count - from : 60000;
    PutBlockHeader(writer, inBlock, block);
    symbols.Literals(Bytes(bytes.begin() + from, bytes.begin() + from + inBlock));
  }
  writer.Put(0, 16);
  Member m = LevelTwoMember(method, "random.bin", writer.Bytes(), count);
  m.crc = BitwiseCrc16(bytes);
  m.crcGiven = true;
  return m;
}

TEST(LzhWindowStart, CopiesFromBeforeTheFirstByteReadWhatLhasaReads) {
  struct Row {
    const char* method;
    int positionCount;
    int countBits;
    unsigned farthest;  // a distance value inside the method's window
    uint32_t windowBytes;
  } rows[] = {
      {"-lh4-", 13, 4, 4000, 4096},     {"-lh5-", 14, 4, 8000, 8192},
      {"-lh6-", 16, 5, 32000, 32768},   {"-lh7-", 17, 5, 65000, 65536},
      {"-lhx-", 20, 5, 524000, 524288},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    Member back = ReachingBackHuffman(row.method, row.positionCount, row.countBits, row.farthest, 10);
    TempFile alone(ArchiveBytes({back}));
    Bytes lhasa = LhasaPrints(alone.path);
    ASSERT_EQ(lhasa.size(), 10u) << "lhasa printed nothing of the member";
    EXPECT_EQ(lhasa, FromText("A         "));  // spaces before the first byte
    back.crc = BitwiseCrc16(lhasa);
    back.crcGiven = true;

    Member before = RandomLiterals(row.method, row.positionCount, row.countBits, row.windowBytes);
    WalkResult walk = WalkBytes(ArchiveBytes({before, back}));
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_TRUE(walk.members[0].extracted);
    EXPECT_TRUE(walk.members[1].extracted);
    EXPECT_EQ(walk.members[1].output, lhasa);
  }
}

TEST(LzhWindowStart, Lh1CopiesFromBeforeTheFirstByteReadWhatLhasaReads) {
  Lh1Encoder encoder;
  encoder.Literal('A');
  encoder.Match(4, 99);
  encoder.Match(5, 4096);
  Member back = Lh1Member("back.bin", encoder, 10, 2);
  TempFile alone(ArchiveBytes({back}));
  Bytes lhasa = LhasaPrints(alone.path);
  EXPECT_EQ(lhasa, FromText("A         "));

  Lh1Encoder filler;
  uint32_t seed = 9;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 69069u + 1;
    filler.Literal(static_cast<uint8_t>(seed >> 24));
  }
  WalkResult walk = WalkBytes(ArchiveBytes({Lh1Member("random.bin", filler, 4096, 2), back}));
  ASSERT_EQ(walk.members.size(), 2u);
  EXPECT_TRUE(walk.members[0].extracted);
  EXPECT_TRUE(walk.members[1].extracted);
  EXPECT_EQ(walk.members[1].output, lhasa);
}

}  // namespace
