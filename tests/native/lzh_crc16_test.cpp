// CRC-16 as Poradex verifies members with it.
#include <gtest/gtest.h>

#include "lzh/crc16.h"
#include "lzh_builder.h"

namespace {

struct Crc16Table {
  Crc16Tables tables;
  // Points into this object's own tables, so a copied Crc16Table would still point at the
  // source's. The constructor body fills the values afterwards.
  const uint16_t* entries = tables.steps[0];
  Crc16Table() { BuildCrc16Table(&tables); }
};

// Pass an earlier result as running to continue a checksum; 0 starts a new one.
uint32_t Fold(const Crc16Table& table, const std::string& text, uint32_t running = 0) {
  return FoldCrc16(&table.tables, running, reinterpret_cast<const uint8_t*>(text.data()),
                   static_cast<int32_t>(text.size()));
}

TEST(Crc16, CatalogueValues) {
  Crc16Table table;
  EXPECT_EQ(Fold(table, "123456789"), 0xBB3Du);
  EXPECT_EQ(Fold(table, "abc"), 0x9738u);
  EXPECT_EQ(Fold(table, ""), 0u);
}

TEST(Crc16, TableIsTheReflectedPolynomial) {
  Crc16Table table;
  EXPECT_EQ(table.entries[0], 0x0000);
  EXPECT_EQ(table.entries[1], 0xC0C1);
  // Index 128 is 0x80: seven right shifts bring its bit down to 1, and the eighth shifts it out,
  // leaving the polynomial 0xA001 itself.
  EXPECT_EQ(table.entries[128], 0xA001);
  EXPECT_EQ(table.entries[255], 0x4040);
}

TEST(Crc16, OneCallOrSeveralAgreeAndStayBelow65536) {
  Crc16Table table;
  std::string text;
  for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char>((i * 131) ^ (i >> 3)));
  uint32_t whole = Fold(table, text);
  uint32_t pieces = 0;
  // 5000 is no multiple of 777, so the seventh and last piece has only 338 bytes.
  for (size_t at = 0; at < text.size(); at += 777) pieces = Fold(table, text.substr(at, 777), pieces);
  EXPECT_EQ(whole, pieces);
  EXPECT_LT(whole, 65536u);
  EXPECT_EQ(whole, lzhtest::BitwiseCrc16(lzhtest::Bytes(text.begin(), text.end())));
  uint32_t byByte = 0;
  for (char c : text) byByte = UpdateCrc16(table.entries, byByte, static_cast<uint8_t>(c));
  EXPECT_EQ(whole, byByte);
}

TEST(Crc16, ComparisonWidensWithZeros) {
  EXPECT_TRUE(Crc16Matches(0xBB3D, 0xBB3D));
  EXPECT_FALSE(Crc16Matches(0xBB3D, 0x3DBB));
  EXPECT_FALSE(Crc16Matches(0xBB3D, 0x44C2));  // no complement
  // Cutting the first value to 16 bits would wrongly make these equal.
  EXPECT_FALSE(Crc16Matches(0x1BB3D, 0xBB3D));
}

}  // namespace
