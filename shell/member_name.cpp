// Member names as their makers wrote them: the stored bytes turned into
// UTF-16 once per member. Today's archivers on Linux and the Mac write
// UTF-8; DOS and Windows archivers wrote the OEM code page, and Japanese LZH
// archivers Shift-JIS. UTF-8 goes first: a name in an 8-bit code page or in
// Shift-JIS is hardly ever well-formed UTF-8 with non-ASCII characters in it.
#include "sfx_shell.h"

namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

bool HoldsNonAscii(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i)
    if (bytes[i] >= 0x80) return true;
  return false;
}

bool InRange(uint16_t code, uint16_t first, uint16_t last) { return code >= first && code <= last; }

bool IsKanaOrKanji(uint16_t code) {
  return InRange(code, 0x829F, 0x82F1) ||  // hiragana
         InRange(code, 0x8340, 0x8396) ||  // katakana
         InRange(code, 0x889F, 0x9872) ||  // kanji, first level
         InRange(code, 0x989F, 0xEAA4) ||  // kanji, second level
         InRange(code, 0xED40, 0xEEEC) ||  // kanji of the NEC-selected IBM extension
         InRange(code, 0xFA5C, 0xFC4B);    // kanji of the IBM extension
}

// Marks that Japanese names carry beside kana and kanji: the comma, the
// full stop, the middle dot, the iteration marks and the long-vowel mark.
bool IsJapaneseMark(uint16_t code) {
  return code == 0x8141 || code == 0x8142 || code == 0x8145 || InRange(code, 0x8152, 0x815B);
}

bool IsAsciiLetter(uint8_t byte) { return InRange(byte, 'A', 'Z') || InRange(byte, 'a', 'z'); }

bool IsShiftJisLead(uint8_t byte) { return InRange(byte, 0x81, 0x9F) || InRange(byte, 0xE0, 0xFC); }
bool IsShiftJisTrail(uint8_t byte) { return InRange(byte, 0x40, 0x7E) || InRange(byte, 0x80, 0xFC); }

void WidenBytes(const uint8_t* bytes, int count, char16_t* units) {
  for (int i = 0; i < count; ++i) units[i] = bytes[i];
}

}  // namespace

void DecodeMemberName(bool mayBeShiftJis) {
  MemberHeader& member = gSfx.member;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(member.storedName);
  int count = TextLength(member.storedName);
  char16_t* units = member.name;
  int decoded = count;
  if (!HoldsNonAscii(bytes, count)) {
    WidenBytes(bytes, count, units);
  } else {
    decoded = DecodeUtf8(bytes, count, units, kStoredNameBytes);
    if (decoded < 0 && mayBeShiftJis && ReadsAsJapaneseShiftJis(bytes, count))
      decoded = DecodeCodePage(kShiftJisCodePage, bytes, count, units, kStoredNameBytes);
    if (decoded < 0) decoded = DecodeCodePage(kOemCodePage, bytes, count, units, kStoredNameBytes);
    if (decoded < 0) {
      // No system decodes an 8-bit OEM code page with gaps; should one, the
      // bytes stand for themselves rather than the name being lost.
      WidenBytes(bytes, count, units);
      decoded = count;
    }
  }
  units[decoded] = 0;
}

int DecodeUtf8(const uint8_t* bytes, int count, char16_t* units, int capacity) {
  int written = 0;
  for (int i = 0; i < count;) {
    uint8_t lead = bytes[i];
    uint32_t value;
    int length;
    uint32_t smallest;
    if (lead < 0x80) {
      value = lead, length = 1, smallest = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      value = lead & 0x1Fu, length = 2, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      value = lead & 0x0Fu, length = 3, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      value = lead & 0x07u, length = 4, smallest = 0x10000;
    } else {
      return -1;
    }
    if (i + length > count) return -1;
    for (int k = 1; k < length; ++k) {
      if (!IsContinuation(bytes[i + k])) return -1;
      value = value << 6 | (bytes[i + k] & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
    i += length;
    if (value >= 0x10000) {
      if (written + 2 > capacity) return -1;
      value -= 0x10000;
      units[written++] = static_cast<char16_t>(0xD800 | (value >> 10));
      units[written++] = static_cast<char16_t>(0xDC00 | (value & 0x3FF));
    } else {
      if (written + 1 > capacity) return -1;
      units[written++] = static_cast<char16_t>(value);
    }
  }
  return written;
}

bool ReadsAsJapaneseShiftJis(const uint8_t* bytes, int count) {
  bool sawKanaOrKanji = false;
  bool afterDoubleByte = false;
  for (int i = 0; i < count; ++i) {
    if (bytes[i] < 0x80) {
      afterDoubleByte = false;
      continue;
    }
    // Half-width katakana (0xA1 to 0xDF) are where code-page-437 and -850
    // names keep their accented capitals and box characters; Japanese names
    // of today hardly use them.
    if (!IsShiftJisLead(bytes[i]) || i + 1 >= count || !IsShiftJisTrail(bytes[i + 1])) return false;
    // The accented letters of 437 and 850 from 0x88 on are kanji lead bytes,
    // and the letter after one a trail byte: "K\x94ln" (Koeln) is a kanji
    // between Latin letters. A lone double-byte character followed by a
    // Latin letter, and preceded by one or ending in one, is such a letter
    // inside a word; Japanese names seldom put one kanji there.
    bool followedByLetter = i + 2 < count && IsAsciiLetter(bytes[i + 2]);
    bool precededByLetter = i > 0 && !afterDoubleByte && IsAsciiLetter(bytes[i - 1]);
    if (followedByLetter && !afterDoubleByte && (precededByLetter || IsAsciiLetter(bytes[i + 1]))) return false;
    uint16_t code = static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]);
    ++i;
    afterDoubleByte = true;
    if (IsKanaOrKanji(code)) {
      sawKanaOrKanji = true;
    } else if (!IsJapaneseMark(code)) {
      return false;
    }
  }
  return sawKanaOrKanji;
}
