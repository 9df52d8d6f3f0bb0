// The -lh1- decoder on streams made by the test encoder: the ring's start,
// overlapping and crossing matches, every position code, model rebuilds and
// the 10240-byte output blocks.
#include <gtest/gtest.h>

#include "lzh/crc16.h"
#include "lzh_builder.h"

namespace {

using namespace lzhtest;

// The sizes of the pieces the decoder hands to the output, seen through the
// checksum hook that every write feeds.
std::vector<int32_t> gWrites;
uint32_t CountingFold(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  gWrites.push_back(count);
  return FoldCrc16(table, running, bytes, count);
}
FormatHooks CountingHooks() {
  FormatHooks hooks = kPoradexHooks;
  hooks.FoldChecksum = CountingFold;
  return hooks;
}

WalkResult WalkCounting(const Bytes& archive) {
  static FormatHooks hooks = CountingHooks();
  gWrites.clear();
  TempFile file(archive);
  return WalkArchive(file.path, true, &hooks);
}

uint32_t NextRandom(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 16;
}

struct Op {
  int length;    // 0: a literal
  int distance;  // or the literal's byte
};
Op L(int byte) { return {0, byte}; }
Op M(int length, int distance) { return {length, distance}; }

Lh1Encoder Encode(const std::vector<Op>& ops) {
  Lh1Encoder encoder;
  for (const Op& op : ops) {
    if (op.length == 0) encoder.Literal(static_cast<uint8_t>(op.distance));
    else encoder.Match(op.length, op.distance);
  }
  return encoder;
}

TEST(Lh1, SmallStreams) {
  struct Case {
    const char* what;
    std::vector<Op> ops;
    int target;
    std::string expected;
  } cases[] = {
      {"a match at the start copies the prefilled spaces", {M(10, 5), L('a')}, 11,
       std::string(10, ' ') + "a"},
      {"the ring's last 60 bytes start as spaces too", {M(60, 4096), L('b')}, 61,
       std::string(60, ' ') + "b"},
      {"distance 1 repeats the previous byte", {L('x'), M(60, 1)}, 61, std::string(61, 'x')},
      {"an overlapping match repeats what it copies", {L('a'), L('b'), M(7, 2)}, 9, "ababababa"},
      {"the last match is cut at the target", {L('1'), L('2'), L('3'), M(60, 3)}, 5, "12312"},
      {"literals only", {L('L'), L('Z'), L('H'), L(0), L(255)}, 5, std::string("LZH\0\xFF", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lh1Encoder encoder = Encode(c.ops);
    Bytes decoded = encoder.Decoded();
    decoded.resize(static_cast<size_t>(c.target));
    ASSERT_EQ(decoded, FromText(c.expected));
    for (int level = 0; level <= 1; ++level) {
      WalkResult walk = WalkBytes(ArchiveBytes({Lh1Member("m.bin", encoder, c.target, level)}));
      ASSERT_EQ(walk.members.size(), 1u);
      EXPECT_EQ(walk.members[0].output, FromText(c.expected));
      EXPECT_TRUE(walk.members[0].extracted);
    }
  }
}

TEST(Lh1, EveryPositionCodeLength) {
  uint32_t seed = 7;
  std::vector<Op> ops;
  for (int i = 0; i < 4096; ++i) ops.push_back(L(NextRandom(seed) & 0xFF));
  // The first distance of each upper range, its last, and the longest.
  for (int upper : {0, 1, 3, 4, 11, 12, 23, 24, 47, 48, 63})
    for (int low : {0, 63}) ops.push_back(M(3 + (upper + low) % 58, upper * 64 + low + 1));
  Lh1Encoder encoder = Encode(ops);
  int32_t size = static_cast<int32_t>(encoder.Decoded().size());
  WalkResult walk = WalkBytes(ArchiveBytes({Lh1Member("positions.bin", encoder, size, 2)}));
  ASSERT_EQ(walk.members.size(), 1u);
  EXPECT_EQ(walk.members[0].output, encoder.Decoded());
  EXPECT_TRUE(walk.members[0].extracted);
}

// The root reaches 0x8000 after 32454 symbols; from then on the tree is
// rebuilt, more than once in a long member.
TEST(Lh1, LongMemberRebuildsTheModel) {
  uint32_t seed = 99;
  std::vector<Op> ops;
  while (ops.size() < 100000) {
    uint32_t pick = NextRandom(seed);
    if (pick % 5 == 0 && ops.size() > 100)
      ops.push_back(M(3 + pick % 58, 1 + NextRandom(seed) % 100));
    else
      ops.push_back(L("etaoin shrdlu"[pick % 13] + (pick % 97 == 0 ? 128 : 0)));
  }
  Lh1Encoder encoder = Encode(ops);
  EXPECT_GE(encoder.Rebuilds(), 2);
  int32_t size = static_cast<int32_t>(encoder.Decoded().size());
  WalkResult walk = WalkBytes(ArchiveBytes({Lh1Member("long.txt", encoder, size, 1)}));
  ASSERT_EQ(walk.members.size(), 1u);
  EXPECT_EQ(walk.members[0].output.size(), encoder.Decoded().size());
  EXPECT_EQ(walk.members[0].output, encoder.Decoded());
  EXPECT_TRUE(walk.members[0].extracted);
}

TEST(Lh1, OutputLeavesInBlocksOf10240) {
  struct Case {
    int size;
    std::vector<int32_t> writes;
  } cases[] = {
      {10240, {10240}},
      {10241, {10240, 1}},
      {10239, {10239}},
      {30720, {10240, 10240, 10240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    uint32_t seed = c.size;
    Lh1Encoder encoder;
    while (encoder.Decoded().size() < static_cast<size_t>(c.size)) {
      int left = c.size - static_cast<int>(encoder.Decoded().size());
      if (left >= 3 && encoder.Decoded().size() > 10 && NextRandom(seed) % 3 == 0)
        encoder.Match(3 + NextRandom(seed) % (left < 58 ? left - 2 : 58), 1 + NextRandom(seed) % 10);
      else
        encoder.Literal(static_cast<uint8_t>(NextRandom(seed)));
    }
    ASSERT_EQ(encoder.Decoded().size(), static_cast<size_t>(c.size));
    WalkResult walk = WalkCounting(ArchiveBytes({Lh1Member("block.bin", encoder, c.size)}));
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_TRUE(walk.members[0].extracted);
    EXPECT_EQ(gWrites, c.writes);
  }
}

TEST(Lh1, SizeZeroWritesNothing) {
  Lh1Encoder encoder = Encode({L('n'), L('o')});
  Member m = Lh1Member("empty.bin", encoder, 0);
  m.crc = 0;
  WalkResult walk = WalkCounting(ArchiveBytes({m}));
  ASSERT_EQ(walk.members.size(), 1u);
  EXPECT_TRUE(walk.members[0].extracted);
  EXPECT_TRUE(walk.members[0].output.empty());
  EXPECT_TRUE(gWrites.empty());
}

// The decoder reads ahead of its member's data; the walk finds the next
// header by its arithmetic, and a last member that ends the file decodes.
TEST(Lh1, MembersBackToBackAndAtTheEndOfTheFile) {
  Lh1Encoder first = Encode({L('o'), L('n'), L('e'), M(30, 3)});
  Lh1Encoder second = Encode({M(5, 1), L('t'), L('w'), L('o'), M(12, 3)});
  for (bool closing : {true, false}) {
    SCOPED_TRACE(closing);
    WalkResult walk = WalkBytes(ArchiveBytes(
        {Lh1Member("one", first, 33), Lh1Member("two", second, 20, 2), Lh1Member("three", second, 20)},
        closing));
    ASSERT_EQ(walk.members.size(), 3u);
    EXPECT_EQ(walk.members[0].output, first.Decoded());
    EXPECT_EQ(walk.members[1].storedName, "two");
    EXPECT_EQ(walk.members[1].output, second.Decoded());
    EXPECT_EQ(walk.members[2].output, second.Decoded());
    for (const Seen& seen : walk.members) EXPECT_TRUE(seen.extracted) << seen.storedName;
  }
}

// A stream cut short reads as zero bytes once the file ends, but only for
// the bit buffer's look-ahead: then the member has run out of input and
// fails, with no more output than its bytes gave.
TEST(Lh1, StreamCutShortStopsAndFails) {
  uint32_t seed = 5;
  Lh1Encoder encoder;
  for (int i = 0; i < 3000; ++i) encoder.Literal(static_cast<uint8_t>(NextRandom(seed)));
  Member m = Lh1Member("cut.bin", encoder, 3000);
  m.packed.resize(m.packed.size() / 2);
  WalkResult walk = WalkBytes(ArchiveBytes({m}, false));
  ASSERT_EQ(walk.members.size(), 1u);
  const Bytes& output = walk.members[0].output;
  EXPECT_FALSE(walk.members[0].extracted);
  EXPECT_GE(output.size(), 1000u);
  EXPECT_LT(output.size(), 2000u) << "about half the literals are left";
  size_t sound = output.size() - 8;  // the last few may come from the zeros read ahead
  EXPECT_EQ(Bytes(output.begin(), output.begin() + sound), Bytes(encoder.Decoded().begin(), encoder.Decoded().begin() + sound));
}

}  // namespace
