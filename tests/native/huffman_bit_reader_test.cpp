// The bit reader and the table builder, driven directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bit_writer.h"
#include "huffman/bit_reader.h"
#include "huffman/decode_table.h"
#include "huffman_member.h"

namespace {

class BitReaderTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseMemberStream(); }
  // Starts the reader on `bytes` as the member's data.
  void Start(const std::vector<uint8_t>& bytes) { ResetBitReader(reader_, OpenMemberStream(bytes)); }
  BitReader reader_ = {0, 0, 0, nullptr};
};

TEST_F(BitReaderTest, ResetTakesTheFirstTwoBytes) {
  reader_.bitBuffer = 0x1234;
  reader_.pendingBits = 5;
  Start({0xA5, 0x3C, 0x99});
  EXPECT_EQ(reader_.bitBuffer, 0xA53C);
  EXPECT_EQ(reader_.pendingBits, 0);
}

TEST_F(BitReaderTest, ZeroAndSixteenBits) {
  Start({0xA5, 0x3C, 0x99, 0x17, 0x42});
  FillBits(reader_, 0);
  EXPECT_EQ(reader_.bitBuffer, 0xA53C);
  EXPECT_EQ(GetBits(reader_, 0), 0u);
  EXPECT_EQ(reader_.bitBuffer, 0xA53C);
  EXPECT_EQ(GetBits(reader_, 16), 0xA53Cu);
  EXPECT_EQ(reader_.bitBuffer, 0x9917);
  EXPECT_EQ(GetBits(reader_, 3), 4u);  // 100
  EXPECT_EQ(GetBits(reader_, 16), 0xC8BAu);  // 1 1001 0001 0111 010, then 0x42's top bits
}

// Random widths from 0 to 16 over a random stream read back exactly what
// the writer put, and zero bits once the member's bytes are used up, though
// the file goes on with 0xFF bytes.
TEST_F(BitReaderTest, MixedWidthsAndZerosAfterTheEnd) {
  std::mt19937 random(7);
  BitWriter writer;
  std::vector<std::pair<int, uint32_t>> fields;
  while (writer.BitCount() < 8 * 70000) {
    int width = static_cast<int>(random() % 17);
    uint32_t value = width == 0 ? 0 : random() & ((1u << width) - 1);
    writer.Put(value, width);
    fields.push_back({width, value});
  }
  std::vector<uint8_t> bytes = writer.Bytes();
  Start(bytes);
  for (const auto& field : fields) ASSERT_EQ(GetBits(reader_, field.first), field.second);
  for (size_t padding = writer.BitCount(); padding < bytes.size() * 8; ++padding)
    ASSERT_EQ(GetBits(reader_, 1), 0u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(GetBits(reader_, 16), 0u);
  EXPECT_EQ(gSfx.archiveInput.remaining, 0);
}

class DecodeTableTest : public BitReaderTest {
 protected:
  void SetUp() override {
    trees_.leftChild = left_;
    trees_.rightChild = right_;
    std::fill(std::begin(left_), std::end(left_), 0xBEEF);
    std::fill(std::begin(right_), std::end(right_), 0xBEEF);
  }
  uint16_t left_[kTreeNodes];
  uint16_t right_[kTreeNodes];
  TreeStore trees_;
};

TEST_F(DecodeTableTest, TheNineBitExample) {
  std::vector<uint8_t> lengths(19, 0);
  for (int s = 0; s < 10; ++s) lengths[s] = static_cast<uint8_t>(s < 9 ? s + 1 : 9);
  uint16_t table[256];
  std::fill(std::begin(table), std::end(table), 0x5555);
  ASSERT_TRUE(BuildDecodeTable(trees_, 19, lengths.data(), 8, table));
  const int firstEntry[] = {0, 128, 192, 224, 240, 248, 252, 254, 255};
  for (int s = 0; s < 8; ++s)
    for (int i = firstEntry[s]; i < firstEntry[s + 1]; ++i) ASSERT_EQ(table[i], s) << i;
  EXPECT_EQ(table[255], 19);
  EXPECT_EQ(left_[19], 8);
  EXPECT_EQ(right_[19], 9);

  BitWriter writer;
  writer.Put(0x1FE, 9);  // 111111110
  writer.Put(0x1FF, 9);  // 111111111
  writer.Put(0x5, 3);
  Start(writer.Bytes());
  EXPECT_EQ(DecodeWithTable(reader_, trees_, table, 8, 19, lengths.data()), 8u);
  EXPECT_EQ(DecodeWithTable(reader_, trees_, table, 8, 19, lengths.data()), 9u);
  EXPECT_EQ(GetBits(reader_, 3), 5u);
}

TEST_F(DecodeTableTest, ShortCodesThatFillTheSpaceWriteEveryEntry) {
  std::vector<uint8_t> lengths = {2, 2, 3, 3, 3, 4, 5, 5};
  uint16_t table[256];
  std::fill(std::begin(table), std::end(table), 0x5555);
  ASSERT_TRUE(BuildDecodeTable(trees_, 8, lengths.data(), 8, table));
  for (uint16_t entry : table) ASSERT_LT(entry, 8);
}

// Splits random leaves of a complete code until it has `leaves` of them, each
// at most 16 long, and spreads them over the alphabet.
std::vector<uint8_t> RandomCompleteLengths(std::mt19937& random, int n, int leaves) {
  std::vector<uint8_t> code = {1, 1};
  while (static_cast<int>(code.size()) < leaves) {
    size_t pick = random() % code.size();
    if (code[pick] >= 16) continue;
    ++code[pick];
    code.push_back(code[pick]);
  }
  code.resize(n, 0);
  std::shuffle(code.begin(), code.end(), random);
  return code;
}

// Opens a stream of up to 3,000 random symbols of the code `lengths` with a
// 12-bit mark 0xABC behind them; returns the symbols sent.
std::vector<unsigned> OpenRandomSymbolStream(BitReader& reader, std::mt19937& random, int n,
                                             const std::vector<uint8_t>& lengths) {
  PrefixCode code = MakePrefixCode(lengths);
  BitWriter writer;
  std::vector<unsigned> sent;
  for (int i = 0; i < 3000; ++i) {
    unsigned s = random() % n;
    if (lengths[s] == 0) continue;
    PutCode(writer, code, s);
    sent.push_back(s);
  }
  writer.Put(0xABC, 12);
  ResetBitReader(reader, OpenMemberStream(writer.Bytes()));
  return sent;
}

// Every symbol of random complete codes, long codes included, decodes to
// itself with its own length consumed, over tables and trees left dirty by
// the build before.
TEST_F(DecodeTableTest, RandomCompleteCodesRoundTrip) {
  std::mt19937 random(11);
  std::vector<uint16_t> table(4096, 0);
  for (int round = 0; round < 60; ++round) {
    bool big = round % 2 == 0;
    int n = big ? 510 : 19;
    int bits = big ? 12 : 8;
    int leaves = 2 + static_cast<int>(random() % (n - 1));
    std::vector<uint8_t> lengths = RandomCompleteLengths(random, n, leaves);
    ASSERT_TRUE(BuildDecodeTable(trees_, n, lengths.data(), bits, table.data()));
    std::vector<unsigned> sent = OpenRandomSymbolStream(reader_, random, n, lengths);
    for (unsigned s : sent) ASSERT_EQ(DecodeWithTable(reader_, trees_, table.data(), bits, n, lengths.data()), s);
    ASSERT_EQ(GetBits(reader_, 12), 0xABCu);
    CloseMemberStream();
  }
}

// With a lookup, a short code resolves from the lookup alone and the table
// keeps only tree roots: whatever an earlier build left in the table's other
// entries (symbols, node numbers) is never reached. Decoded as the window
// loop decodes: the lookup first, the table and its trees for an entry the
// lookup does not resolve. Both sizes the loop builds: 510 symbols over 12
// bits and a position alphabet over 8.
TEST_F(DecodeTableTest, LookupResolvesShortCodesOverAStaleTable) {
  std::mt19937 random(23);
  std::vector<uint16_t> table(4096);
  std::vector<uint16_t> lookup(4096);
  for (int round = 0; round < 60; ++round) {
    bool big = round % 2 == 0;
    int n = big ? 510 : 20;
    int bits = big ? 12 : 8;
    for (uint16_t& entry : table) entry = static_cast<uint16_t>(random() % (2 * n));
    int leaves = 2 + static_cast<int>(random() % (n - 1));
    std::vector<uint8_t> lengths = RandomCompleteLengths(random, n, leaves);
    ASSERT_TRUE(BuildDecodeTable(trees_, n, lengths.data(), bits, table.data(), lookup.data()));
    std::vector<unsigned> sent = OpenRandomSymbolStream(reader_, random, n, lengths);
    for (unsigned s : sent) {
      unsigned entry = lookup[reader_.bitBuffer >> (16 - bits)];
      unsigned got;
      if (entry >= kLookupLengthUnit) {
        got = entry % kLookupLengthUnit;
        ASSERT_EQ(entry / kLookupLengthUnit, lengths[s]);
        FillBits(reader_, static_cast<int>(entry / kLookupLengthUnit));
      } else {
        got = DecodeWithTable(reader_, trees_, table.data(), bits, n, lengths.data());
      }
      ASSERT_EQ(got, s);
    }
    ASSERT_EQ(GetBits(reader_, 12), 0xABCu);
    CloseMemberStream();
  }
}

TEST_F(DecodeTableTest, RejectsLengthsThatAreNotACompleteCode) {
  struct Case {
    const char* what;
    std::vector<uint8_t> lengths;
  };
  std::vector<uint8_t> wrapping(19, 1);  // 19 halves of the code space
  std::vector<uint8_t> exactDouble(4, 1);  // two full code spaces: 2^17 wraps to 0
  std::vector<uint8_t> seventeen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 17};
  const Case cases[] = {
      {"no symbol", std::vector<uint8_t>(19, 0)},
      {"one symbol", {0, 1, 0}},
      {"incomplete", {1, 2, 3, 3, 0, 4}},
      {"oversubscribed", {1, 2, 2, 2}},
      {"oversubscribed many times", wrapping},
      {"oversubscribed to twice the space", exactDouble},
      {"a length above 16", seventeen},
  };
  uint16_t table[256];
  for (const Case& c : cases) {
    EXPECT_FALSE(BuildDecodeTable(trees_, static_cast<int>(c.lengths.size()), c.lengths.data(), 8, table))
        << c.what;
  }
}

}  // namespace
