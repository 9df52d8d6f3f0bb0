// LArc's methods on hand-built streams, each read by lhasa as well:
// -lz5-'s flag bytes and its ring's starting pattern, -lzs-'s bit stream
// over a ring of spaces, matches that overlap or cross the ring's end, the
// last match cut at the original size, and streams that end before it;
// -lz4- is stored.
#include <gtest/gtest.h>

#include "bit_writer.h"
#include "lzh_builder.h"

namespace {

using namespace lzhtest;

Member LarcMember(const char* method, const Bytes& packed, const Bytes& expected, int level = 1) {
  Member m;
  m.method = method;
  m.level = level;
  m.name = "larc.bin";
  if (level >= 2) m.extended = {NameHeader(m.name)};
  m.packed = packed;
  m.originalSize = static_cast<int64_t>(expected.size());
  m.crc = BitwiseCrc16(expected);
  m.crcGiven = true;
  return m;
}

// Writes -lz5- items: a flag byte before every eight.
class Lz5Writer {
 public:
  void Literal(uint8_t byte) { Item(true, {byte}); }
  void Match(uint32_t ringPosition, uint32_t length) {
    Item(false, {static_cast<uint8_t>(ringPosition & 0xFF),
                 static_cast<uint8_t>(((ringPosition >> 4) & 0xF0) | (length - 3))});
  }
  void Literals(const std::string& text) {
    for (char c : text) Literal(static_cast<uint8_t>(c));
  }
  const Bytes& Packed() const { return bytes_; }

 private:
  void Item(bool literal, const Bytes& item) {
    if (items_ % 8 == 0) {
      flagAt_ = bytes_.size();
      bytes_.push_back(0);
    }
    if (literal) bytes_[flagAt_] |= static_cast<uint8_t>(1 << (items_ % 8));
    ++items_;
    bytes_.insert(bytes_.end(), item.begin(), item.end());
  }
  Bytes bytes_;
  size_t flagAt_ = 0;
  int items_ = 0;
};

void LzsLiteral(BitWriter& w, uint8_t byte) {
  w.Put(1, 1);
  w.Put(byte, 8);
}
void LzsMatch(BitWriter& w, uint32_t ringPosition, uint32_t length) {
  w.Put(0, 1);
  w.Put(ringPosition, 11);
  w.Put(length - 2, 4);
}

Bytes Text(const std::string& text) { return FromText(text); }

Bytes Numbered(int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>('A' + i));
  return bytes;
}

struct LarcCase {
  const char* what;
  Bytes packed;
  Bytes expected;
};

// Each case is first read by lhasa, the second opinion on what the stream
// holds (the rings' starting patterns above all), then by Poradex at every
// header level.
void ExpectEveryCaseExtracts(const char* method, const std::vector<LarcCase>& cases) {
  for (const LarcCase& c : cases) {
    {
      SCOPED_TRACE(std::string(c.what) + ", read by lhasa");
      TempFile alone(ArchiveBytes({LarcMember(method, c.packed, c.expected)}));
      EXPECT_EQ(LhasaPrints(alone.path), c.expected);
    }
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level));
      Member m = LarcMember(method, c.packed, c.expected, level);
      WalkResult walk = WalkBytes(ArchiveBytes({m, Stored("after.txt", "after", level)}));
      ASSERT_EQ(walk.members.size(), 2u);
      EXPECT_EQ(walk.members[0].method, method[3] | kLarcMethodBit);
      EXPECT_EQ(walk.members[0].status, DecodeIntact);
      EXPECT_EQ(walk.members[0].output, c.expected);
      EXPECT_EQ(walk.members[1].output, Text("after"));
    }
  }
}

std::vector<LarcCase> Lz5Cases() {
  std::vector<LarcCase> cases;
  {
    Lz5Writer w;
    w.Literals("nine byte");  // a second flag byte after eight items
    cases.push_back({"literals", w.Packed(), Text("nine byte")});
  }
  {
    // The starting ring: 13 copies of each value, the values rising, then
    // falling, 128 zeros, 110 spaces, 18 zeros.
    Lz5Writer w;
    w.Match(13 * 'A', 13);
    w.Match(3328 + 'a', 3);
    w.Match(3584 + 255 - 'z', 3);
    w.Match(3840, 4);
    w.Match(3968, 5);
    // The last two spaces, then where writing started: the first bytes
    // written have replaced the zeros there.
    w.Match(3968 + 108, 4);
    Bytes expected = Text(std::string(13, 'A') + "abczyx");
    expected.insert(expected.end(), 4, 0);
    Bytes tail = Text(std::string(5, ' ') + "  AA");
    expected.insert(expected.end(), tail.begin(), tail.end());
    cases.push_back({"matches into the starting ring", w.Packed(), expected});
  }
  {
    Lz5Writer w;
    w.Literals("ab");
    w.Match(4078, 6);
    cases.push_back({"overlapping match repeats its own bytes", w.Packed(), Text("abababab")});
  }
  {
    // Writing starts at 4078: the 19th byte goes to ring position 0.
    Lz5Writer w;
    Bytes expected = Numbered(20);
    for (uint8_t b : expected) w.Literal(b);
    w.Match(4090, 8);
    for (int i = 12; i < 20; ++i) expected.push_back(expected[i]);
    cases.push_back({"match across the ring's end", w.Packed(), expected});
  }
  {
    // More than a ring of output: positions wrap more than once.
    Lz5Writer w;
    Bytes expected;
    for (int i = 0; i < 10000; ++i) {
      if (i % 7 == 0 && expected.size() > 4096) {
        uint32_t at = static_cast<uint32_t>((4078 + expected.size() - 4000) % 4096);
        w.Match(at, 18);
        size_t from = expected.size() - 4000;
        for (int k = 0; k < 18; ++k) expected.push_back(expected[from + k]);
        continue;
      }
      uint8_t b = static_cast<uint8_t>(i * 37 + (i >> 8));
      w.Literal(b);
      expected.push_back(b);
    }
    cases.push_back({"many rings", w.Packed(), expected});
  }
  {
    Lz5Writer w;
    w.Literals("cut");
    w.Match(13 * 'z', 18);
    cases.push_back({"last match cut at the original size", w.Packed(), Text("cutzzzz")});
  }
  return cases;
}

TEST(LarcMethods, Lz5) { ExpectEveryCaseExtracts("-lz5-", Lz5Cases()); }

std::vector<LarcCase> LzsCases() {
  std::vector<LarcCase> cases;
  {
    BitWriter w;
    for (char c : std::string("hello")) LzsLiteral(w, static_cast<uint8_t>(c));
    cases.push_back({"literals", w.Bytes(), Text("hello")});
  }
  {
    BitWriter w;
    LzsMatch(w, 0, 17);
    LzsLiteral(w, '.');
    cases.push_back({"match into the ring of spaces", w.Bytes(), Text(std::string(17, ' ') + ".")});
  }
  {
    BitWriter w;
    LzsLiteral(w, 'x');
    LzsLiteral(w, 'y');
    LzsMatch(w, 2031, 7);
    cases.push_back({"overlapping match repeats its own bytes", w.Bytes(), Text("xyxyxyxyx")});
  }
  {
    // Writing starts at 2031: the 18th byte goes to ring position 0.
    BitWriter w;
    Bytes expected = Numbered(20);
    for (uint8_t b : expected) LzsLiteral(w, b);
    LzsMatch(w, 2045, 6);
    for (int i = 14; i < 20; ++i) expected.push_back(expected[i]);
    cases.push_back({"match across the ring's end", w.Bytes(), expected});
  }
  {
    BitWriter w;
    Bytes expected;
    for (int i = 0; i < 6000; ++i) {
      if (i % 5 == 0 && expected.size() > 2048) {
        uint32_t at = static_cast<uint32_t>((2031 + expected.size() - 2000) % 2048);
        LzsMatch(w, at, 17);
        size_t from = expected.size() - 2000;
        for (int k = 0; k < 17; ++k) expected.push_back(expected[from + k]);
        continue;
      }
      uint8_t b = static_cast<uint8_t>(i * 53 + (i >> 7));
      LzsLiteral(w, b);
      expected.push_back(b);
    }
    cases.push_back({"many rings", w.Bytes(), expected});
  }
  {
    BitWriter w;
    LzsLiteral(w, 'q');
    LzsMatch(w, 2031, 9);
    cases.push_back({"last match cut at the original size", w.Bytes(), Text("qqqq")});
  }
  return cases;
}

TEST(LarcMethods, Lzs) { ExpectEveryCaseExtracts("-lzs-", LzsCases()); }

TEST(LarcMethods, Lz4IsStored) {
  Member m = LarcMember("-lz4-", Text("stored as it is"), Text("stored as it is"));
  WalkResult walk = WalkBytes(ArchiveBytes({m}));
  ASSERT_EQ(walk.members.size(), 1u);
  EXPECT_EQ(walk.members[0].status, DecodeIntact);
  EXPECT_EQ(walk.members[0].output, Text("stored as it is"));
}

// A stream that ends before the original size fails as exhausted input,
// having written only what it decoded.
TEST(LarcMethods, StreamsEndingShortAreExhausted) {
  Lz5Writer lz5;
  lz5.Literals("abc");
  Bytes lz5Cut = lz5.Packed();
  Bytes lz5Half = lz5Cut;
  lz5.Match(13 * 'a', 3);
  Bytes withMatch = lz5.Packed();
  lz5Half = Bytes(withMatch.begin(), withMatch.end() - 1);  // a match's second byte missing
  BitWriter lzs;
  LzsLiteral(lzs, 'a');
  LzsLiteral(lzs, 'b');  // then 6 bits of padding: a match flag and too few bits
  struct Case {
    const char* what;
    const char* method;
    Bytes packed;
    size_t decoded;
  } cases[] = {
      {"-lz5- without its next flag byte", "-lz5-", lz5Cut, 3},
      {"-lz5- without a match's second byte", "-lz5-", lz5Half, 3},
      {"-lzs- with a match cut in the padding", "-lzs-", lzs.Bytes(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Member m = LarcMember(c.method, c.packed, Text("abcdefghij"));
    WalkResult walk = WalkBytes(ArchiveBytes({m, Stored("after.txt", "after", 1)}));
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_EQ(walk.members[0].status, DecodeInputExhausted);
    EXPECT_EQ(walk.members[0].output.size(), c.decoded);
    EXPECT_EQ(walk.members[1].output, Text("after"));
  }
}

}  // namespace
