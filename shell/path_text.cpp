// Text helpers for paths: the 8-bit texts of the header walks, and the
// UTF-16 paths the driver builds, checks and hands to the file layer.
#include "sfx_shell.h"

namespace {

// Cuts the text to capacity - 1 characters so that the terminator fits. A capacity of 0 or less
// writes nothing, which AppendText can reach by passing what is left of its buffer.
void CopyCount(const char* from, int count, char* to, int capacity) {
  if (capacity <= 0) return;
  if (count > capacity - 1) count = capacity - 1;
  for (int i = 0; i < count; ++i) to[i] = from[i];
  to[count] = 0;
}

// The length Windows gives a component once it strips trailing dots and
// spaces.
int StrippedLength(const char16_t* component, int length) {
  while (length > 0 && (component[length - 1] == '.' || component[length - 1] == ' ')) --length;
  // Can be 0: "." and "   " strip to nothing, and AppendComponents then drops the component.
  return length;
}

// Two dots followed by nothing but dots and spaces: "..", "..." and ".. ." count, "..a" does not.
bool ReadsAsParentFolder(const char16_t* component, int length) {
  if (length < 2 || component[0] != '.' || component[1] != '.') return false;
  for (int i = 2; i < length; ++i)
    if (component[i] != '.' && component[i] != ' ') return false;
  return true;
}

// The superscript digits 1, 2 and 3 number a COM or LPT port just as the plain ones do. 0 is not
// taken, so "COM0" is an ordinary name.
bool IsDeviceDigit(char16_t c) {
  const char16_t kSuperscriptOne = 0x00B9, kSuperscriptTwo = 0x00B2, kSuperscriptThree = 0x00B3;
  return (c >= '1' && c <= '9') || c == kSuperscriptOne || c == kSuperscriptTwo || c == kSuperscriptThree;
}

// Windows opens the device whatever extension follows the name, and after
// stripping the spaces before the extension. The length of the device name,
// or 0 when the component names none.
int DeviceNameLength(const char16_t* component, int length) {
  // For "nul .txt" the first loop stops at the dot with base 4 and the second drops the space,
  // leaving 3 units to compare with the device names.
  int base = 0;
  while (base < length && component[base] != '.') ++base;
  while (base > 0 && component[base - 1] == ' ') --base;
  bool device = false;
  if (base == 3) {
    static const char kDevices[4][4] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* name : kDevices)
      if (SameLetters(component, name, 3)) device = true;
  } else if (base == 4 && IsDeviceDigit(component[3])) {
    device = SameLetters(component, "COM", 3) || SameLetters(component, "LPT", 3);
  } else if (base == 6) {
    device = SameLetters(component, "CONIN$", 6);
  } else if (base == 7) {
    device = SameLetters(component, "CONOUT$", 7);
  }
  return device ? base : 0;
}

// Separators are accepted here, since FindLeavingPart splits the name at them before it asks about
// a character.
NameRule RuleForCharacter(char16_t c) {
  if (c < 0x20) return NameHoldsControl;
  if (c == ':') return NameHoldsColon;
  for (const char* at = "<>\"|?*"; *at != 0; ++at)
    if (c == static_cast<char16_t>(*at)) return NameHoldsReserved;
  return NameAccepted;
}

// All or nothing: when the units and the terminator do not fit, the text stays as it was. The text
// must already be terminated, as its length is measured first.
bool AppendUnits(const char16_t* from, int count, char16_t* text, int capacity) {
  int length = WideLength(text);
  if (length + count + 1 > capacity) return false;
  for (int i = 0; i < count; ++i) text[length + i] = from[i];
  text[length + count] = 0;
  return true;
}

bool EndsInSeparator(const char16_t* text) {
  int length = WideLength(text);
  return length > 0 && text[length - 1] == '\\';
}

// Appends the components of `rest` to `path`, which ends in its root: "."
// and empty components go, ".." takes the last component off but never the
// root, and trailing dots and spaces are stripped as Windows strips them.
bool AppendComponents(const char16_t* rest, char16_t* path, int rootLength, int capacity) {
  while (*rest != 0) {
    while (IsPathSeparator(*rest)) ++rest;
    int length = 0;
    while (rest[length] != 0 && !IsPathSeparator(rest[length])) ++length;
    const char16_t* component = rest;
    rest += length;
    // Asked before stripping, because StrippedLength would reduce ".." to nothing and the step up
    // would be lost.
    if (ReadsAsParentFolder(component, length)) {
      // With root "C:", "C:\a\b" is cut back to "C:\a\" and then loses the separator, giving
      // "C:\a". A further ".." gives "C:", and one more changes nothing. Only a backslash is
      // looked for, so the path must hold no "/"; CopyWide sees to that for AbsoluteFolder.
      int end = WideLength(path);
      while (end > rootLength && path[end - 1] != '\\') --end;
      if (end > rootLength) --end;
      path[end] = 0;
      continue;
    }
    length = StrippedLength(component, length);
    if (length == 0) continue;
    // On failure the path may already hold some of the components, or a separator with nothing
    // after it. AppendMemberPath cuts them off again.
    if (!EndsInSeparator(path) && !AppendUnits(u"\\", 1, path, capacity)) return false;
    if (!AppendUnits(component, length, path, capacity)) return false;
  }
  return true;
}

// A text shorter than the prefix fails at its own terminator, so nothing beyond it is read.
bool StartsWith(const char16_t* text, const char* prefix) {
  for (; *prefix != 0; ++prefix, ++text)
    if (*text != static_cast<char16_t>(*prefix)) return false;
  return true;
}

bool IsDriveLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The units of a path's root: "C:" (2), "\\\\server\\share", "\\\\?\\C:",
// "\\\\?\\UNC\\server\\share"; 0 when it has none.
int RootLength(const char16_t* path) {
  int at = 0;
  int components = 0;  // the components after the leading "\\\\" that belong to the root
  // Tested before the server form, since a long-form path begins with two separators as well.
  if (IsLongForm(path)) {
    at = 4;
    if (IsDriveLetter(path[4]) && path[5] == ':') return 6;
    // After "\\?\" a share's root is "UNC", the server and the share; other long forms have a root
    // of one component.
    components = StartsWith(path + 4, "UNC\\") ? 3 : 1;
  } else if (IsDriveLetter(path[0]) && path[1] == ':') {
    return 2;
  } else if (IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    at = 2;
    components = 2;
  }
  for (int i = 0; i < components; ++i) {
    while (path[at] != 0 && !IsPathSeparator(path[at])) ++at;
    // Steps over the separators inside the root but not the one after it: "\\server\share\x" gives
    // 14, the length of "\\server\share". A path that ends early stops at its terminator.
    if (i + 1 < components && path[at] != 0) ++at;
  }
  return at;
}

// Turns each "/" into a backslash as it copies. When the text does not fit, the destination is
// left untouched.
bool CopyWide(const char16_t* from, int count, char16_t* to, int capacity) {
  if (count + 1 > capacity) return false;
  for (int i = 0; i < count; ++i) to[i] = IsPathSeparator(from[i]) ? u'\\' : from[i];
  to[count] = 0;
  return true;
}

}  // namespace

char16_t UpperAscii(char16_t c) { return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c; }

// `upper` must be in capitals, as only `text` is raised before the comparison.
bool SameLetters(const char16_t* text, const char* upper, int count) {
  for (int i = 0; i < count; ++i)
    if (UpperAscii(text[i]) != static_cast<char16_t>(upper[i])) return false;
  return true;
}

bool IsLongForm(const char16_t* path) { return StartsWith(path, "\\\\?\\") || StartsWith(path, "\\\\.\\"); }

int TextLength(const char* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// The bytes need no terminator: the text ends at the first zero byte or after `count` bytes, and
// is cut if the capacity is smaller.
void TextFromBuffer(const uint8_t* bytes, uint16_t count, char* text, int capacity) {
  int length = 0;
  while (length < count && bytes[length] != 0) ++length;
  CopyCount(reinterpret_cast<const char*>(bytes), length, text, capacity);
}

// An empty text stays empty, because a lone backslash would turn "no folder" into a root. Without
// room for the backslash and terminator nothing changes either.
void AppendBackslash(char* text, int capacity) {
  int length = TextLength(text);
  if (length == 0 || text[length - 1] == '\\' || length + 1 >= capacity) return;
  text[length] = '\\';
  text[length + 1] = 0;
}

// Cuts a tail that does not fit, where the UTF-16 appends refuse it whole.
void AppendText(const char* tail, char* text, int capacity) {
  int length = TextLength(text);
  CopyCount(tail, TextLength(tail), text + length, capacity - length);
}

// Stops at the first character that is no digit; a text that starts with none gives 0.
int32_t ParseDecimal(const char* text) {
  int32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    int32_t digit = *text - '0';
    // At 214748364 a next digit 7 still passes, giving 2147483647, while 8 makes the limit
    // 214748363 and returns 214748364 as it stands.
    if (value > (0x7FFFFFFF - digit) / 10) return value;  // this digit would overflow
    value = value * 10 + digit;
  }
  return value;
}

int WideLength(const char16_t* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

bool AppendWide(const char16_t* tail, char16_t* text, int capacity) {
  return AppendUnits(tail, WideLength(tail), text, capacity);
}

bool AppendAsciiToWide(const char* tail, char16_t* text, int capacity) {
  int length = WideLength(text);
  int count = TextLength(tail);
  if (length + count + 1 > capacity) return false;
  // Runs to `count` inclusive, so the terminator is copied too. The cast keeps a byte above 127
  // from being sign-extended.
  for (int i = 0; i <= count; ++i) text[length + i] = static_cast<uint8_t>(tail[i]);
  return true;
}

bool IsPathSeparator(char16_t c) { return c == '\\' || c == '/'; }

namespace {

bool IsBidiControl(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

}  // namespace

bool HoldsBidiControl(const char16_t* text) {
  for (; *text != 0; ++text)
    if (IsBidiControl(*text)) return true;
  return false;
}

// Each control becomes a visible eight-unit mark, so it cannot reorder the text around it. The
// capacity must be at least 1 for the terminator.
void MarkBidiControls(const char16_t* text, char16_t* shown, int capacity) {
  int length = 0;
  for (; *text != 0; ++text) {
    char mark[] = "<U+0000>";
    int units = IsBidiControl(*text) ? 8 : 1;
    // Ends the text before a mark that would not fit whole, so no half mark is shown.
    if (length + units + 1 > capacity) break;
    if (units == 1) {
      shown[length++] = *text;
      continue;
    }
    // Takes the four hex digits from the top down into the zeros after "<U+": 0x202E becomes
    // "<U+202E>".
    for (int digit = 0; digit < 4; ++digit) mark[3 + digit] = "0123456789ABCDEF"[(*text >> (12 - 4 * digit)) & 15];
    for (int i = 0; i < units; ++i) shown[length++] = static_cast<uint8_t>(mark[i]);
  }
  shown[length] = 0;
}

// Compares unit by unit, so letters in different case differ.
bool SameWide(const char16_t* one, const char16_t* other) {
  for (; *one == *other; ++one, ++other)
    if (*one == 0) return true;
  return false;
}

// Points into `path` and copies nothing. A path ending in a separator gives an empty name.
const char16_t* NamePart(const char16_t* path) {
  const char16_t* name = path;
  for (; *path != 0; ++path)
    if (IsPathSeparator(*path)) name = path + 1;
  return name;
}

bool AppendDecimal(uint32_t value, char16_t* text, int capacity) {
  // Room for the ten digits of 4294967295 and the terminator. They are filled in from the end, as
  // the remainders come lowest digit first.
  char digits[11];
  int first = 10;
  digits[first] = 0;
  do {
    digits[--first] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return AppendAsciiToWide(digits + first, text, capacity);
}

// Reports the first offence met, with its start and length: "a/NUL.txt" gives NameNamesDevice at
// 2, length 3. Characters are judged as they are passed and a component at its end, so in "a?/.."
// the "?" is reported.
NameRefusal FindLeavingPart(const char16_t* name) {
  int start = 0;
  for (int i = 0;; ++i) {
    if (name[i] == 0 || IsPathSeparator(name[i])) {
      const char16_t* component = name + start;
      int length = i - start;
      if (ReadsAsParentFolder(component, length)) return {NameLeadsUp, start, length};
      int device = DeviceNameLength(component, length);
      if (device > 0) return {NameNamesDevice, start, device};
      if (name[i] == 0) return {NameAccepted, 0, 0};
      start = i + 1;
    } else {
      NameRule rule = RuleForCharacter(name[i]);
      if (rule != NameAccepted) return {rule, i, 1};
    }
  }
}

NameRefusal FindOverlongPart(const char16_t* name) {
  // What every Windows file system takes; Wine on Linux cuts a longer name
  // to 255 bytes rather than refusing it.
  const int kLongestNameUnits = 255;
  int start = 0;
  for (int i = 0;; ++i) {
    if (name[i] == 0 || IsPathSeparator(name[i])) {
      // Measured as Windows would store it: 255 letters and a trailing dot pass. The refusal
      // covers the component as written, dots included.
      if (StrippedLength(name + start, i - start) > kLongestNameUnits) return {NameOverlongPart, start, i - start};
      if (name[i] == 0) return {NameAccepted, 0, 0};
      start = i + 1;
    }
  }
}

// True for an empty name as well as "/", "." and "..\..": no component would leave a folder name
// behind.
bool NamesNoFolder(const char16_t* name) {
  for (; *name != 0; ++name)
    if (!IsPathSeparator(*name) && *name != '.' && *name != ' ') return false;
  return true;
}

bool AppendMemberPath(const char16_t* name, char16_t* path, int capacity) {
  // The whole folder counts as the root, so ".." in a member's name cannot climb out of it.
  int length = WideLength(path);
  // A name that adds nothing, such as "." or "a/..", fails like one that does not fit. Either way
  // the folder is restored.
  if (!AppendComponents(name, path, length, capacity) || WideLength(path) == length) {
    path[length] = 0;
    return false;
  }
  return true;
}

bool AbsoluteFolder(const char16_t* typed, const char16_t* current, char16_t* folder, int capacity) {
  // Long forms are taken literally: "." and ".." are not resolved, only separators are unified.
  if (IsLongForm(typed)) return CopyWide(typed, WideLength(typed), folder, capacity);
  int typedRoot = RootLength(typed);
  const char16_t* base = current;
  int baseLength = WideLength(current);
  if (typedRoot == 0) {
    if (IsPathSeparator(typed[0])) baseLength = RootLength(current);  // "\\x": on the current folder's root
  } else if (typedRoot == 2 && !IsPathSeparator(typed[2]) && current[1] == ':' &&
             UpperAscii(typed[0]) == UpperAscii(current[0])) {
    typed += 2;  // "D:x" below the current folder, which is on D:
  } else {
    // "D:x" for another drive than the current folder's goes below D:'s root.
    base = typed;
    baseLength = typedRoot;
    typed += typedRoot;
  }
  // `folder` is overwritten here while `typed` is still to be read, so the two must not share a
  // buffer.
  if (!CopyWide(base, baseLength, folder, capacity)) return false;
  int rootLength = RootLength(folder);
  if (!AppendComponents(typed, folder, rootLength, capacity)) return false;
  // A bare "C:" means the current folder on that drive, so the root needs its backslash back.
  if (WideLength(folder) == 2 && folder[1] == ':') return AppendUnits(u"\\", 1, folder, capacity);
  return true;
}

bool LongPathForm(const char16_t* path, char16_t* out, int capacity) {
  out[0] = 0;
  if (IsLongForm(path)) return AppendWide(path, out, capacity);
  // The long form takes "\\" alone as a separator.
  const char* prefix = "";
  // "C:x" gets no prefix: it depends on the drive's current folder, which the long form does not
  // consult.
  if (IsDriveLetter(path[0]) && path[1] == ':' && IsPathSeparator(path[2])) {
    prefix = "\\\\?\\";
  } else if (IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    prefix = "\\\\?\\UNC";
    ++path;  // \\server becomes \\?\UNC\server
  }
  if (!AppendAsciiToWide(prefix, out, capacity)) return false;
  int length = WideLength(out);
  return CopyWide(path, WideLength(path), out + length, capacity - length);
}
