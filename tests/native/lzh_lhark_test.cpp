// LHARK's own -lh7- through the LZH walk and Poradex's dispatch, on
// hand-built streams (no reader at hand decodes it): copies at every
// length and position code's ends, the limits of a block and its tables,
// damage, and which headers are LHARK's at all.
#include <gtest/gtest.h>

#include <random>

#include "lhark_writer.h"
#include "lzh_builder.h"

namespace {

using namespace lzhtest;
using namespace lharktest;

const unsigned kBlockSymbols = 60000;
const unsigned kHistory = 65536;

Member LharkMember(const Bytes& packed, const Bytes& decoded, int level = 1, uint8_t osId = ' ') {
  Member m;
  m.method = "-lh7-";
  m.level = level;
  m.osId = osId;
  m.name = "lhark.bin";
  if (level >= 2) m.extended = {NameHeader(m.name)};
  m.packed = packed;
  m.originalSize = static_cast<int64_t>(decoded.size());
  m.crc = BitwiseCrc16(decoded);
  m.crcGiven = true;
  return m;
}

// `count` random literals in blocks of their own.
void PutLiterals(BitWriter& writer, const StaticBlock& block, Bytes& decoded, unsigned count, uint32_t seed) {
  std::mt19937 random(seed);
  LharkWriter out(writer, block, decoded);
  for (unsigned from = 0; from < count; from += kBlockSymbols) {
    unsigned n = std::min(kBlockSymbols, count - from);
    PutBlockHeader(writer, n, block);
    for (unsigned i = 0; i < n; ++i) out.Literal(static_cast<uint8_t>("lhark history"[random() % 13] + random() % 4));
  }
}

struct Copy {
  unsigned length;
  unsigned d;
  bool lastCode;
};

// A full history of literals, then the copies in one block.
Member CopiesMember(const std::vector<Copy>& copies, Bytes& decoded) {
  StaticBlock block = LharkBlock();
  BitWriter writer;
  decoded.clear();
  PutLiterals(writer, block, decoded, kHistory, 7);
  PutBlockHeader(writer, static_cast<unsigned>(copies.size()), block);
  LharkWriter out(writer, block, decoded);
  for (const Copy& copy : copies) out.Copy(copy.length, copy.d, copy.lastCode);
  writer.Put(0, 16);
  return LharkMember(writer.Bytes(), decoded);
}

void ExpectExtracted(const Member& m, const Bytes& decoded) {
  WalkResult walk = WalkBytes(ArchiveBytes({m, Stored("after.txt", "after", 1)}));
  ASSERT_EQ(walk.members.size(), 2u);
  EXPECT_EQ(walk.members[0].method, kLharkMethod);
  EXPECT_TRUE(walk.members[0].extracted);
  EXPECT_EQ(walk.members[0].output.size(), decoded.size());
  EXPECT_TRUE(walk.members[0].output == decoded);
  EXPECT_EQ(walk.members[1].output, FromText("after"));
}

std::vector<Copy> EveryLengthCodeAtBothEnds() {
  std::vector<Copy> copies;
  for (unsigned length = 3; length <= 10; ++length) copies.push_back({length, 100, false});
  for (unsigned code = 264; code <= 287; ++code) {
    unsigned n = (code - 260) / 4;
    unsigned base = ((4 + code % 4) << n) + 3;
    copies.push_back({base, 2000 + code, false});
    copies.push_back({base + (1u << n) - 1, 3000 + code, false});
  }
  return copies;
}

std::vector<Copy> EveryPositionCodeAtBothEnds() {
  std::vector<Copy> copies;
  for (unsigned c = 0; c < 32; ++c) {
    unsigned low = c < 4 ? c : (2 + c % 2) << ((c - 2) / 2);
    unsigned high = c < 4 ? c : low + (1u << ((c - 2) / 2)) - 1;
    copies.push_back({3 + c, low, false});
    copies.push_back({40 + c, high, false});
  }
  return copies;
}

TEST(LzhLhark, CopiesAtEveryCodeBoundary) {
  struct Case {
    const char* what;
    std::vector<Copy> copies;
  } cases[] = {
      {"every length code at its lowest and highest", EveryLengthCodeAtBothEnds()},
      {"every position code at its lowest and highest, up to the whole history", EveryPositionCodeAtBothEnds()},
      {"514 bytes as code 288 and as 287's highest, overlapping and far",
       {{514, 0, true}, {514, 0, false}, {514, 65535, true}, {514, 600, false}, {513, 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes decoded;
    Member m = CopiesMember(c.copies, decoded);
    ExpectExtracted(m, decoded);
  }
}

TEST(LzhLhark, LimitsOfABlockAndItsTables) {
  struct Case {
    const char* what;
    unsigned literals;         // before the block under test, in blocks of their own
    StaticBlock block;
    unsigned blockLiterals;    // the block under test: literals, then copies
    std::vector<Copy> copies;
  };
  StaticBlock allPositions = LharkBlock(true);
  StaticBlock singlePosition = LharkBlock();
  singlePosition.positionLengths.clear();
  singlePosition.singlePosition = 9;  // positions 24 to 31
  StaticBlock singleWidePosition = LharkBlock();
  singleWidePosition.positionLengths.clear();
  singleWidePosition.singlePosition = 62;  // read as 5 bits it would be 31, the stream shifted by one
  Case cases[] = {
      {"a block of 65535 symbols", 0, LharkBlock(), 65535 - 4, {{514, 1, true}, {3, 24, false}, {9, 65000, false}, {300, 0, false}}},
      {"all 63 position codes sent", kHistory, allPositions, 0, {{20, 65535, false}, {4, 0, false}, {5, 1234, false}}},
      {"a single position code, 9", 40, singlePosition, 0, {{3, 24, false}, {514, 31, true}, {17, 27, false}}},
      {"a single position code of 6 bits, 62, in a block of literals", 0, singleWidePosition, 5000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitWriter writer;
    Bytes decoded;
    PutLiterals(writer, LharkBlock(), decoded, c.literals, 11);
    PutBlockHeader(writer, c.blockLiterals + static_cast<unsigned>(c.copies.size()), c.block);
    LharkWriter out(writer, c.block, decoded);
    for (unsigned i = 0; i < c.blockLiterals; ++i) out.Literal(static_cast<uint8_t>('a' + i % 23));
    for (const Copy& copy : c.copies) out.Copy(copy.length, copy.d, copy.lastCode);
    writer.Put(0, 16);
    ExpectExtracted(LharkMember(writer.Bytes(), decoded), decoded);
  }
}

// Ten literals, then a copy of 5 bytes whose position is code 6 (8 to 11)
// with `d` - 8 in its 2 extra bits: d = 9 reaches the first byte, d = 10
// the byte before it.
Member CopyFromTheStart(unsigned d, Bytes& decoded) {
  StaticBlock block = LharkBlock();
  BitWriter writer;
  PutBlockHeader(writer, 11, block);
  LharkWriter out(writer, block, decoded);
  for (int i = 0; i < 10; ++i) out.Literal(static_cast<uint8_t>('A' + i));
  out.Symbol(LengthCode(5).code);
  out.RawPosition(6);
  writer.Put(d - 8, 2);
  writer.Put(0, 16);
  for (int k = 0; k < 5; ++k) decoded.push_back(d == 9 ? decoded[decoded.size() - 10] : '?');
  return LharkMember(writer.Bytes(), decoded);
}

// A whole history of literals, then a copy whose position is code 32: its
// values (65536 and up) lie beyond the 64 KiB history.
Member CopyBeyondTheHistory(Bytes& decoded) {
  StaticBlock block = LharkBlock(true);
  BitWriter writer;
  PutLiterals(writer, block, decoded, kHistory, 5);
  PutBlockHeader(writer, 1, block);
  LharkWriter out(writer, block, decoded);
  out.Symbol(LengthCode(5).code);
  out.RawPosition(32);
  writer.Put(0, 15);
  writer.Put(0, 16);
  decoded.resize(decoded.size() + 5, '?');
  return LharkMember(writer.Bytes(), decoded);
}

// A block whose tables break the format's limits: 290 symbol lengths (a
// complete code: 222 of 8 bits, 68 of 9), or the single position code 63.
Member TablesBeyondTheLimits(bool tooManySymbols, Bytes& decoded) {
  StaticBlock block = LharkBlock();
  if (tooManySymbols) {
    block.symbolLengths.assign(290, 9);
    for (int i = 0; i < 222; ++i) block.symbolLengths[i] = 8;
  } else {
    block.positionLengths.clear();
    block.singlePosition = 63;
  }
  BitWriter writer;
  PutBlockHeader(writer, 3, block);
  LharkWriter out(writer, block, decoded);
  for (int i = 0; i < 3; ++i) out.Literal('x');
  writer.Put(0, 16);
  return LharkMember(writer.Bytes(), decoded);
}

// What breaks a limit of the format is damage; the copy that reaches
// exactly the member's first byte is good.
TEST(LzhLhark, CopiesAndTablesBeyondTheLimitsAreDamage) {
  struct Case {
    const char* what;
    Member (*make)(Bytes& decoded);
    bool extracted;
  } cases[] = {
      {"a copy from the member's first byte", [](Bytes& d) { return CopyFromTheStart(9, d); }, true},
      {"a copy from before the member's first byte", [](Bytes& d) { return CopyFromTheStart(10, d); }, false},
      {"position code 32, beyond the 64 KiB history", CopyBeyondTheHistory, false},
      {"290 symbol lengths", [](Bytes& d) { return TablesBeyondTheLimits(true, d); }, false},
      {"a single position code of 63", [](Bytes& d) { return TablesBeyondTheLimits(false, d); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes decoded;
    Member m = c.make(decoded);
    WalkResult walk = WalkBytes(ArchiveBytes({m}));
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_EQ(walk.members[0].extracted, c.extracted);
    if (c.extracted) EXPECT_EQ(walk.members[0].output, decoded);
    else EXPECT_EQ(walk.members[0].status, DecodeDamaged);
  }
}

// An ordinary -lh7- stream of 17 position codes: what a member holds
// under that id in every header but LHARK's.
Member PlainLh7Member(int level, uint8_t osId, Bytes& decoded) {
  StaticBlock block = FlatBlock(17, 5);
  BitWriter writer;
  PutBlockHeader(writer, 6, block);
  BlockWriter out(writer, block);
  for (char c : std::string("plain")) {
    out.Literal(static_cast<uint8_t>(c));
    decoded.push_back(static_cast<uint8_t>(c));
  }
  out.Copy(256, 4);
  for (int k = 0; k < 256; ++k) decoded.push_back(decoded[decoded.size() - 5]);
  writer.Put(0, 16);
  return LharkMember(writer.Bytes(), decoded, level, osId);
}

// A short LHARK stream: literals and a copy of 514 bytes.
Member ShortLharkMember(int level, uint8_t osId, Bytes& decoded) {
  StaticBlock block = LharkBlock();
  BitWriter writer;
  PutBlockHeader(writer, 6, block);
  LharkWriter out(writer, block, decoded);
  for (char c : std::string("lhark")) out.Literal(static_cast<uint8_t>(c));
  out.Copy(514, 4, true);
  writer.Put(0, 16);
  return LharkMember(writer.Bytes(), decoded, level, osId);
}

TEST(LzhLhark, OnlyALevelOneHeaderWithASpaceForItsOsIsLhark) {
  struct Case {
    const char* what;
    int level;
    uint8_t osId;
    bool lhark;
  } cases[] = {
      {"level 1, OS id ' '", 1, ' ', true},
      {"level 1, OS id 'M'", 1, 'M', false},
      {"level 1, OS id 'U'", 1, 'U', false},
      {"level 0", 0, ' ', false},
      {"level 2, OS id ' '", 2, ' ', false},
      {"level 3, OS id ' '", 3, ' ', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes plain, lhark;
    WalkResult walk = WalkBytes(ArchiveBytes({PlainLh7Member(c.level, c.osId, plain),
                                              ShortLharkMember(c.level, c.osId, lhark)}));
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_EQ(walk.members[0].method, c.lhark ? kLharkMethod : '7');
    // Each stream decodes as what it is only under its own reading.
    EXPECT_EQ(walk.members[0].extracted, !c.lhark);
    EXPECT_EQ(walk.members[1].extracted, c.lhark);
    if (c.lhark) {
      EXPECT_EQ(walk.members[1].output, lhark);
      continue;
    }
    EXPECT_EQ(walk.members[0].output, plain);
    // lhasa's reading of the ordinary stream, alone in an archive.
    Bytes alone;
    TempFile file(ArchiveBytes({PlainLh7Member(c.level, c.osId, alone)}));
    EXPECT_EQ(LhasaPrints(file.path), plain);
  }
}

}  // namespace
