// The member-name decoder: which reading a name's bytes get, and the UTF-16
// each reading gives, over the native file layer's code-page tables (the
// OEM code page set as a Western or a Japanese system has it).
#include <gtest/gtest.h>

#include <string>

#include "shell/native_support.h"
#include "shell/sfx_shell.h"

namespace {

std::u16string Decoded(const std::string& stored, bool mayBeShiftJis, uint16_t oemCodePage = 437) {
  SetNativeOemCodePage(oemCodePage);
  stored.copy(gSfx.member.storedName, kStoredNameBytes - 1);
  gSfx.member.storedName[stored.size()] = 0;
  DecodeMemberName(mayBeShiftJis);
  SetNativeOemCodePage(437);
  return gSfx.member.name;
}

std::string Hex(const std::string& bytes) {
  std::string text;
  char part[4];
  for (unsigned char c : bytes) {
    snprintf(part, sizeof part, "%02x ", c);
    text += part;
  }
  return text;
}

struct NameCase {
  const char* bytes;
  uint16_t oemCodePage;
  const char16_t* arj;  // as an ARJ name
  const char16_t* lzh;  // as an LZH name
};

TEST(MemberName, EachNameGetsTheReadingItsMakerWrote) {
  const NameCase cases[] = {
      // ASCII reads the same every way, "\" and "~" included.
      {"plain\\dir/file~1.txt", 437, u"plain\\dir/file~1.txt", u"plain\\dir/file~1.txt"},
      // UTF-8, as arj and LZH archivers on Linux and the Mac write it.
      {"caf\xc3\xa9.txt", 437, u"caf\u00e9.txt", u"caf\u00e9.txt"},
      {"\xe8\xa1\xa8\xe7\xa4\xba/\xe3\x83\x9d.txt", 437, u"\u8868\u793a/\u30dd.txt", u"\u8868\u793a/\u30dd.txt"},
      {"\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac", 932,
       u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"},
      {"smile\xf0\x9f\x98\x80", 437, u"smile\U0001F600", u"smile\U0001F600"},
      // Code page 437 (DOS): "caf\x82", "Gr\x81n". "Gr\x81n" is valid
      // Shift-JIS ("Gr" and a full-width bracket) but holds no kana or kanji.
      {"caf\x82.txt", 437, u"caf\u00e9.txt", u"caf\u00e9.txt"},
      {"Gr\x81n.txt", 437, u"Gr\u00fcn.txt", u"Gr\u00fcn.txt"},
      {"\x9b.\xd5", 437, u"\u00a2.\u2552", u"\u00a2.\u2552"},
      // Code page 850 reads the same bytes its own way.
      {"caf\x82.txt", 850, u"caf\u00e9.txt", u"caf\u00e9.txt"},
      {"\x9b.\xd5", 850, u"\u00f8.\u0131", u"\u00f8.\u0131"},
      // Shift-JIS with a 0x5C trail byte (\u8868 is 95 5C) and a 0x7C one (\u30dd is 83 7C):
      // an LZH name, and on a Western system an ARJ name in the OEM code page.
      {"\x95\x5c\x8e\xa6.txt", 437, u"\u00f2\\\u00c4\u00aa.txt", u"\u8868\u793a.txt"},
      {"\x83\x7c\x81\x5b\x83\x67", 437, u"\u00e2|\u00fc[\u00e2g", u"\u30dd\u30fc\u30c8"},
      {"\x95\x5c\x8e\xa6\\\x83\x7c.txt", 437, u"\u00f2\\\u00c4\u00aa\\\u00e2|.txt", u"\u8868\u793a\\\u30dd.txt"},
      // A Japanese system's OEM code page is 932: ARJ names follow it.
      {"\x95\x5c\x8e\xa6.txt", 932, u"\u8868\u793a.txt", u"\u8868\u793a.txt"},
      // Half-width katakana (B1 B2) are not taken for Shift-JIS: 437's box characters.
      {"\xb1\xb2", 437, u"\u2592\u2593", u"\u2592\u2593"},
      {"\x95\x5c\xb1", 437, u"\u00f2\\\u2592", u"\u00f2\\\u2592"},
      // Double-byte characters that are neither kana nor kanji: full-width
      // letters (82 60), marks alone.
      {"\x95\x5c\x82\x60", 437, u"\u00f2\\\u00e9`", u"\u00f2\\\u00e9`"},
      {"\x81\x5b", 437, u"\u00fc[", u"\u00fc["},
      // A lead byte without its trail, a trail byte out of range.
      {"\x95", 437, u"\u00f2", u"\u00f2"},
      {"\x95\x20", 437, u"\u00f2 ", u"\u00f2 "},
      // Not UTF-8: overlong, a surrogate, beyond U+10FFFF, cut short, a lone
      // continuation byte. Each falls to the next reading: cut-short UTF-8
      // "E3 83" is a kanji in Shift-JIS.
      {"\xc0\xaf", 437, u"\u2514\u00bb", u"\u2514\u00bb"},
      {"\xed\xa0\x80", 437, u"\u03c6\u00e1\u00c7", u"\u03c6\u00e1\u00c7"},
      {"\xf4\x90\x80\x80", 437, u"\u2320\u00c9\u00c7\u00c7", u"\u2320\u00c9\u00c7\u00c7"},
      {"\xe3\x83", 437, u"\u03c0\u00e2", u"\u7e5d"},
      {"\x80", 437, u"\u00c7", u"\u00c7"},
      // Mixed: UTF-8 beside a code-page byte is no longer UTF-8.
      {"\xc3\xa9\x82", 437, u"\u251c\u2310\u00e9", u"\u251c\u2310\u00e9"},
      // Accented letters from 0x88 on with the Latin letter after them are
      // kanji or katakana; inside a word they stay code page 437:
      // K\u00f6ln, Cr\u00e8me, \u00c4rger, Gr\u00f6\u00dfe, Ch\u00e2teau, na\u00efve, \u00dcbersicht.
      {"K\x94ln.txt", 437, u"K\u00f6ln.txt", u"K\u00f6ln.txt"},
      {"Cr\x8ame.txt", 437, u"Cr\u00e8me.txt", u"Cr\u00e8me.txt"},
      {"\x8erger.txt", 437, u"\u00c4rger.txt", u"\u00c4rger.txt"},
      {"Gr\x94\xe1" "e.txt", 437, u"Gr\u00f6\u00dfe.txt", u"Gr\u00f6\u00dfe.txt"},
      {"Ch\x83teau", 437, u"Ch\u00e2teau", u"Ch\u00e2teau"},
      {"na\x8bve", 437, u"na\u00efve", u"na\u00efve"},
      {"\x9a" "bersicht", 437, u"\u00dcbersicht", u"\u00dcbersicht"},
      // A kanji beside Latin letters on one side only, or in a run, is
      // Japanese: Windows\u7248.txt, \u7248Windows, \u7b2c1\u7ae0.txt, \u753b\u50cfA.png.
      {"Windows\x94\xc5.txt", 437, u"Windows\u00f6\u253c.txt", u"Windows\u7248.txt"},
      {"\x94\xc5Windows", 437, u"\u00f6\u253cWindows", u"\u7248Windows"},
      {"\x91\xe6" "1\x8f\xcd.txt", 437, u"\u00e6\u00b51\u00c5\u2550.txt", u"\u7b2c1\u7ae0.txt"},
      {"\x89\xe6\x91\x9c" "A.png", 437, u"\u00eb\u00b5\u00e6\u00a3A.png", u"\u753b\u50cfA.png"},
      // The price of the rule: a lone kanji inside Latin letters, or one
      // whose trail byte is a letter before another, is not taken for
      // Shift-JIS (\u5c71Yama: 8E 52 59 ...).
      {"\x8e\x52Yama", 437, u"\u00c4RYama", u"\u00c4RYama"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Decoded(c.bytes, false, c.oemCodePage), c.arj) << "ARJ name " << Hex(c.bytes) << "cp " << c.oemCodePage;
    EXPECT_EQ(Decoded(c.bytes, true, c.oemCodePage), c.lzh) << "LZH name " << Hex(c.bytes) << "cp " << c.oemCodePage;
  }
}

TEST(MemberName, ShiftJisTest) {
  const std::pair<const char*, bool> cases[] = {
      {"\x82\xa0", true},           // hiragana
      {"\x83\x40\x83\x96", true},   // katakana, first and last
      {"\x88\x9f\xea\xa4", true},   // kanji of both levels, first and last
      {"\xed\x40\xfa\x5c", true},   // the IBM extensions' kanji
      {"\x83\x7c\x81\x5b", true},   // a mark beside kana
      {"\x81\x5b", false},          // a mark alone
      {"\x81\x40", false},          // the full-width space
      {"\xfa\x40", false},          // a Roman numeral of the extension
      {"\x83\x7f", false},          // 7F is never a trail byte
      {"\xa1", false},              // half-width
      {"\xfd\x40", false},          // no lead byte
      {"plain", false},
      {"K\x94ln", false},          // a kanji between Latin letters
      {"\x8erger", false},          // one whose trail byte is a letter, before another
      {"\x8e\x52\x8e\x52" "ab", true},  // a run of two before Latin letters
      {"\x95\x5c" "ab", true},      // a trail byte that is no letter
      {"a\x95\x5c", true},          // nothing after it
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadsAsJapaneseShiftJis(reinterpret_cast<const uint8_t*>(c.first), static_cast<int>(strlen(c.first))),
              c.second)
        << Hex(c.first);
}

TEST(MemberName, LongNamesComeWhole) {
  std::string utf8;
  std::u16string expected;
  for (int i = 0; i < 1000; ++i) {
    utf8 += "\xe8\xa1\xa8";
    expected += u'\u8868';
  }
  EXPECT_EQ(Decoded(utf8, true), expected);
  std::string dos(kStoredNameBytes - 1, '\x82');
  EXPECT_EQ(Decoded(dos, false), std::u16string(kStoredNameBytes - 1, u'\u00e9'));
}

TEST(MemberName, Utf8DecoderStopsAtTheCapacity) {
  char16_t units[2];
  const uint8_t bytes[] = {0xf0, 0x9f, 0x98, 0x80, 'a'};
  EXPECT_EQ(DecodeUtf8(bytes, 4, units, 2), 2);
  EXPECT_EQ(DecodeUtf8(bytes, 5, units, 2), -1);
  EXPECT_EQ(DecodeUtf8(bytes, 4, units, 1), -1);
}

}  // namespace
