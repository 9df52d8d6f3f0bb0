// The options block between a stub and its archive, as the stubs read it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/maker_options.h"

namespace {

// Appends the low 16 bits of `value`, low byte first, and drops the rest: 0x1234 becomes 34 12.
void PutLe16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLe32(std::vector<uint8_t>& bytes, uint32_t value) {
  // The low half goes first, so the four bytes come out little-endian whatever the byte order of
  // the machine running the test.
  PutLe16(bytes, value & 0xFFFF);
  PutLe16(bytes, value >> 16);
}

// A block laid out by hand from its texts; `blockBytes` and `magic`, when
// given, replace what the trailer should say.
std::vector<uint8_t> Block(const std::u16string (&texts)[kMakerOptionCount], uint32_t blockBytes = 0,
                           uint32_t magic = kMakerOptionsMagic) {
  std::vector<uint8_t> bytes;
  for (const std::u16string& text : texts)
    for (char16_t unit : text) PutLe16(bytes, unit);
  // The lengths follow after all the texts and count UTF-16 units, not bytes. The texts are stored
  // without terminators, so these counts are what separates one text from the next.
  for (const std::u16string& text : texts) PutLe16(bytes, static_cast<uint32_t>(text.size()));
  // The 8 covers the length and the magic, which are still to be appended, so the recorded length
  // includes its own trailer: 16 bytes so far give 24. A `blockBytes` of 0 asks for this computed
  // value and therefore cannot be used to forge a zero length.
  PutLe32(bytes, blockBytes ? blockBytes : static_cast<uint32_t>(bytes.size() + 8));
  PutLe32(bytes, magic);
  return bytes;
}

uint32_t BlockBytesOfTrailer(const std::vector<uint8_t>& block) {
  uint8_t trailer[kMakerOptionsTrailerBytes];
  // Copies the trailer from the end of the block, as it sits directly before the archive. The
  // block must be at least `kMakerOptionsTrailerBytes` long, or the subtraction would point before
  // its start.
  std::memcpy(trailer, block.data() + block.size() - sizeof trailer, sizeof trailer);
  return MakerOptionsBlockBytes(trailer);
}

TEST(MakerOptions, TextsComeBackInTheirSlots) {
  const std::u16string texts[kMakerOptionCount] = {u"Ünïcode Setup 日本語", u"%PROGRAMFILES%\\My App",
                                                   u"MyApp\\setup.exe", u"/quiet \"C:\\x y\""};
  std::vector<uint8_t> block = Block(texts);
  ASSERT_EQ(BlockBytesOfTrailer(block), block.size());
  // The stub's buffer is exactly as large as it is told.
  std::vector<char16_t> units(MakerOptionsTextUnits(static_cast<uint32_t>(block.size())), u'#');
  MakerOptions options;
  ASSERT_TRUE(ReadMakerOptions(block.data(), static_cast<uint32_t>(block.size()), units.data(), options));
  // Building a string from the bare pointer reads up to a zero unit. With the buffer prefilled
  // with '#', a text left without its terminator would run on into the filler and differ.
  for (int option = 0; option < kMakerOptionCount; ++option) EXPECT_EQ(std::u16string(options.text[option]), texts[option]);
}

TEST(MakerOptions, OptionsNotGivenAreEmpty) {
  const std::u16string texts[kMakerOptionCount] = {u"", u"", u"setup.exe", u""};
  std::vector<uint8_t> block = Block(texts);
  ASSERT_EQ(BlockBytesOfTrailer(block), block.size());
  std::vector<char16_t> units(MakerOptionsTextUnits(static_cast<uint32_t>(block.size())));
  MakerOptions options;
  ASSERT_TRUE(ReadMakerOptions(block.data(), static_cast<uint32_t>(block.size()), units.data(), options));
  EXPECT_EQ(std::u16string(options.text[OptionTitle]), u"");
  EXPECT_EQ(std::u16string(options.text[OptionRun]), u"setup.exe");
  EXPECT_EQ(std::u16string(options.text[OptionRunArguments]), u"");
}

TEST(MakerOptions, ANulEndsItsTextOnly) {
  // The explicit length of 12 (5 + 1 + 6) keeps the NUL and what follows it. Built from the
  // pointer alone, the string would stop after "Title".
  const std::u16string texts[kMakerOptionCount] = {std::u16string(u"Title\0hidden", 12), u"dest", u"", u""};
  std::vector<uint8_t> block = Block(texts);
  std::vector<char16_t> units(MakerOptionsTextUnits(static_cast<uint32_t>(block.size())));
  MakerOptions options;
  ASSERT_TRUE(ReadMakerOptions(block.data(), static_cast<uint32_t>(block.size()), units.data(), options));
  EXPECT_EQ(std::u16string(options.text[OptionTitle]), u"Title");
  // The second text must be found by the recorded 12 units. A reader that went on from the NUL
  // would start it at "hidden".
  EXPECT_EQ(std::u16string(options.text[OptionDestination]), u"dest");
}

TEST(MakerOptions, BytesThatAreNoTrailerGiveNoBlock) {
  const std::u16string texts[kMakerOptionCount] = {u"T", u"D", u"R", u"A"};
  std::vector<uint8_t> good = Block(texts);
  // The zero padding that ends a bare stub.
  EXPECT_EQ(BlockBytesOfTrailer(std::vector<uint8_t>(64, 0)), 0u);
  // Layout and length are right here, so the magic is the sole reason to refuse the block.
  EXPECT_EQ(BlockBytesOfTrailer(Block(texts, 0, 0x4F584654)), 0u);
  // A length that disagrees with the units.
  EXPECT_EQ(BlockBytesOfTrailer(Block(texts, static_cast<uint32_t>(good.size() + 2))), 0u);
  // One unit too few, after one too many above. Both lengths stay even, so a check for whole units
  // would not be enough to refuse them.
  EXPECT_EQ(BlockBytesOfTrailer(Block(texts, static_cast<uint32_t>(good.size() - 2))), 0u);
  // A text over its option's limit, though the length agrees.
  const std::u16string longTitle[kMakerOptionCount] = {std::u16string(kMakerOptionMaxUnits[OptionTitle] + 1, u'x'), u"",
                                                       u"", u""};
  EXPECT_EQ(BlockBytesOfTrailer(Block(longTitle)), 0u);
  // The limit itself is allowed: the same title with one unit less than the refused one gives a
  // block again.
  const std::u16string longestTitle[kMakerOptionCount] = {std::u16string(kMakerOptionMaxUnits[OptionTitle], u'x'),
                                                          u"", u"", u""};
  std::vector<uint8_t> longest = Block(longestTitle);
  EXPECT_EQ(BlockBytesOfTrailer(longest), longest.size());
  // A block read whole but shorter than its trailer says.
  std::vector<char16_t> units(64);
  MakerOptions options;
  // Skipping two bytes drops the text "T" and leaves the trailer whole, so it still claims two
  // bytes more than the reader is given.
  EXPECT_FALSE(ReadMakerOptions(good.data() + 2, static_cast<uint32_t>(good.size() - 2), units.data(), options));
  // Four bytes cannot even hold the length and the magic, which take eight.
  EXPECT_FALSE(ReadMakerOptions(good.data(), 4, units.data(), options));
}

}  // namespace
