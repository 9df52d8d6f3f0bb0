// The path text helpers: the 8-bit texts of the header walks, and the
// UTF-16 paths of the driver: splitting, the guard against names that leave
// the destination, member paths, typed folders and the long form.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "shell/sfx_shell.h"

namespace {

// Runs the path text helpers on written-out inputs and compares the texts, flags and refused parts
// they give with the expected ones. The helpers that write take a buffer and its capacity, which
// counts the ending NUL, so many cases sit exactly at a limit or one unit past it. The 8-bit
// AppendText cuts what does not fit, while the wide appends and AppendMemberPath refuse it and
// leave the text as it was. The guards on names and the forming of member paths are tested apart:
// no member path case holds a ".." part. No test relies on the state another one leaves.
std::string WithBackslash(const std::string& text) {
  char buffer[256] = {};
  // std::string::copy writes no NUL, so the zeroed buffer and the byte held back end the text.
  text.copy(buffer, sizeof buffer - 1);
  AppendBackslash(buffer, sizeof buffer);
  return buffer;
}

// UTF-16 shown as UTF-8 in failure messages (BMP only, as the cases are).
std::string Shown(const std::u16string& text) {
  std::string shown;
  for (char16_t c : text) {
    if (c < 0x80) {
      shown += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes: the upper bits go behind 0xC0, the low six behind 0x80. U+00E9 gives 0xC3 0xA9.
      shown += static_cast<char>(0xC0 | c >> 6);
      shown += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes of 4, 6 and 6 bits: U+8868 gives 0xE8 0xA1 0xA8. Half of a surrogate pair
      // would also land here and come out as invalid UTF-8.
      shown += static_cast<char>(0xE0 | c >> 12);
      shown += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      shown += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return shown;
}

TEST(PathTextTest, AppendBackslashOnlyWhereOneIsMissing) {
  EXPECT_EQ(WithBackslash("C:"), "C:\\");
  // An empty text must stay empty, since a lone backslash would name the root of the current
  // drive.
  EXPECT_EQ(WithBackslash(""), "");
  EXPECT_EQ(WithBackslash("C:\\"), "C:\\");
  EXPECT_EQ(WithBackslash("out\\dir"), "out\\dir\\");
  // A forward slash does not count as the ending separator here, so both stand in the result.
  EXPECT_EQ(WithBackslash("out/"), "out/\\");
  // A full buffer is left as it is rather than overrun.
  char full[4] = {'a', 'b', 'c', 0};
  AppendBackslash(full, sizeof full);
  EXPECT_STREQ(full, "abc");
}

TEST(PathTextTest, TextFromBufferStopsAtCountOrNul) {
  const uint8_t bytes[] = {'n', 'a', 'm', 'e', 0, 'x', 'y'};
  char text[16];
  // The count of 7 covers the bytes behind the NUL too; the copy ends at the NUL at index 4.
  TextFromBuffer(bytes, 7, text, sizeof text);
  EXPECT_STREQ(text, "name");
  TextFromBuffer(bytes, 3, text, sizeof text);
  EXPECT_STREQ(text, "nam");
  // The buffer still holds "nam" from the call before, so a count of 0 has to write the NUL
  // itself.
  TextFromBuffer(bytes, 0, text, sizeof text);
  EXPECT_STREQ(text, "");
  const uint8_t noNul[] = {'a', 'b', 'c', 'd', 'e', 'f'};
  TextFromBuffer(noNul, 6, text, sizeof text);
  EXPECT_STREQ(text, "abcdef");
  // Here the buffer is the limit: 4 bytes hold three characters and the NUL, although six are on
  // offer.
  TextFromBuffer(noNul, 6, text, 4);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(TextLength("abc"), 3);
  EXPECT_EQ(TextLength(""), 0);
}

TEST(PathTextTest, ParseDecimalReadsLeadingDigits) {
  EXPECT_EQ(ParseDecimal("27136"), 27136);
  EXPECT_EQ(ParseDecimal("29184"), 29184);
  EXPECT_EQ(ParseDecimal("12abc"), 12);
  EXPECT_EQ(ParseDecimal("007"), 7);
  EXPECT_EQ(ParseDecimal("abc"), 0);
  // Leading blanks are not skipped as atoi would skip them; the first character is no digit, so
  // the value is 0.
  EXPECT_EQ(ParseDecimal(" 12"), 0);
  EXPECT_EQ(ParseDecimal(""), 0);
  EXPECT_EQ(ParseDecimal("2147483647"), 2147483647);
  // Digits beyond what 32 bits hold do not wrap to a negative offset.
  EXPECT_GE(ParseDecimal("99999999999999"), 0);
}

TEST(PathTextTest, AppendDecimalWritesEveryDigit) {
  struct {
    uint32_t value;
    const char16_t* text;
  } cases[] = {{0, u"x0"}, {7, u"x7"}, {10, u"x10"}, {37, u"x37"}, {100, u"x100"}, {4294967295u, u"x4294967295"}};
  for (const auto& c : cases) {
    char16_t text[16] = u"x";
    // The longest case, 4294967295, takes 12 of the 16 units: the "x", ten digits and the NUL.
    EXPECT_TRUE(AppendDecimal(c.value, text, 16));
    EXPECT_EQ(std::u16string(text), c.text);
  }
  // Digits that do not fit leave the text as it was.
  char16_t small[4] = u"ab";
  // Two letters, five digits and the NUL would need 8 units, and there are 4.
  EXPECT_FALSE(AppendDecimal(12345, small, 4));
  EXPECT_EQ(std::u16string(small), u"ab");
  // One digit takes the last free unit, which also shows that the refused call above left the end
  // of the text in place.
  EXPECT_TRUE(AppendDecimal(7, small, 4));
  EXPECT_EQ(std::u16string(small), u"ab7");
}

TEST(PathTextTest, AppendTextStaysInsideItsBuffer) {
  char buffer[8] = "ab";
  // The 8 bytes hold seven characters and the NUL, so "ab" gains "cdefg" and the rest is dropped.
  AppendText("cdefghij", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefg");
}

TEST(PathTextTest, WideAppendsRefuseWhatDoesNotFit) {
  char16_t buffer[6] = u"ab";
  EXPECT_TRUE(AppendWide(u"cd", buffer, 6));
  // "abcd" and its NUL fill 5 of the 6 units. The "e" alone would fit, as the next append shows,
  // but a piece goes in whole or not at all.
  EXPECT_FALSE(AppendWide(u"ef", buffer, 6));
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  EXPECT_TRUE(AppendAsciiToWide("e", buffer, 6));
  EXPECT_FALSE(AppendAsciiToWide("f", buffer, 6));
  EXPECT_EQ(std::u16string(buffer), u"abcde");
}

TEST(PathTextTest, SameWideComparesEveryUnitAndTheLength) {
  EXPECT_TRUE(SameWide(u"", u""));
  EXPECT_TRUE(SameWide(u"C:\\out\\a", u"C:\\out\\a"));
  // Case counts here, although Windows file systems usually ignore it.
  EXPECT_FALSE(SameWide(u"C:\\out\\a", u"C:\\out\\A"));
  EXPECT_FALSE(SameWide(u"C:\\out", u"C:\\out\\a"));
  EXPECT_FALSE(SameWide(u"C:\\out\\a", u"C:\\out"));
  // The two units differ in their lowest bit alone, so a comparison that dropped part of a unit
  // would fail here.
  EXPECT_FALSE(SameWide(u"\u8868", u"\u8869"));
}

TEST(PathTextTest, NamePartSplitsOnSlashesOnly) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"C:\\dir\\file.txt", u"file.txt"}, {u"dir/sub/file", u"file"}, {u"file", u"file"},
      {u"dir/", u""},                      {u"", u""},                 {u"C:x", u"C:x"},
      {u"\u8868\u793a.txt", u"\u8868\u793a.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::u16string(NamePart(c.first)), c.second) << Shown(c.first);
  // No length limit: a 300-unit name comes whole.
  std::u16string longName(300, u'n');
  // The joined path is a temporary that lives to the end of this statement; the result is copied
  // into a string before then, so it may point into it.
  EXPECT_EQ(std::u16string(NamePart((u"dir\\" + longName).c_str())), longName);
}

struct LeaveCase {
  const char16_t* name;
  // True for whatever the guard refuses: besides names that lead up, also devices, colons, control
  // characters and reserved characters.
  bool leaves;
};

// Two rules are easy to break. In these cases a component of dots and spaces leads up when it
// begins with two dots, so "..." and ".. . " are refused, while ". ." counts as a single dot. A
// device is known by the text before the first dot, less trailing spaces: "Con .txt" and
// "nul.tar.gz" are refused, "icon.txt" is not. The superscripts one to three count as port digits,
// the superscript four and 0 do not.
TEST(PathTextTest, PathLeavesFolderRefusesParentsDevicesColonsAndReservedCharacters) {
  const LeaveCase cases[] = {
      {u"file.txt", false},
      {u"docs/readme.txt", false},
      {u"docs\\deep\\notes.txt", false},
      {u"\u8868\u793a/\u30dd\u30fc\u30c8.txt", false},
      {u"caf\u00e9.txt", false},
      {u"..", true},
      {u"../x.txt", true},
      {u"..\\x.txt", true},
      {u"a/../b", true},
      {u"a\\b\\..", true},
      // Windows strips trailing dots and spaces, so these are the parent too.
      {u".. \\z.txt", true},
      {u"...\\y.txt", true},
      {u". ./x", false},
      {u"a/.. . /b", true},
      // Dots inside a name or a single dot are harmless.
      {u".", false},
      {u"./a.txt", false},
      {u"a..b", false},
      {u"..a", false},
      {u".hidden", false},
      // Leading separators are dropped when the path is formed, not refused.
      {u"\\abs\\x", false},
      {u"/abs/x", false},
      {u"\\\\server\\share\\x", false},
      // Any colon: drives, drive-relative forms, streams, the long form.
      {u"C:\\x", true},
      {u"C:x", true},
      {u"x:stream", true},
      {u"sub\\x:y", true},
      {u"C:", true},
      {u"\\\\?\\C:\\x", true},
      {u"c:..", true},
      // Control characters and the characters Windows reserves.
      {u"a\u0001b", true},
      {u"tab\there", true},
      {u"line\u001f", true},
      {u"a<b", true},
      {u"a>b", true},
      {u"say\"hi\"", true},
      {u"a|b", true},
      {u"what?", true},
      {u"*.txt", true},
      {u"ok\u007f", false},
      {u"space inside.txt", false},
      // DOS device names, any case, with or without an extension.
      {u"con", true},
      {u"CON", true},
      {u"con.txt", true},
      {u"Con .txt", true},
      {u"sub/aux", true},
      {u"prn.log", true},
      {u"nul.tar.gz", true},
      {u"com1", true},
      {u"COM9.bin", true},
      {u"lpt1", true},
      {u"Lpt9.txt", true},
      {u"conin$", true},
      {u"CONOUT$.txt", true},
      {u"sub/CONIN$", true},
      {u"COM\u00b9", true},
      {u"lpt\u00b2.txt", true},
      {u"com\u00b3", true},
      {u"com\u2074", false},
      {u"com0", false},
      {u"lpt0.txt", false},
      {u"com10", false},
      {u"console", false},
      {u"conin", false},
      {u"conout$x", false},
      {u"icon.txt", false},
      {u"auxiliary.txt", false},
      {u"nu", false},
      {u"", false},
  };
  for (const LeaveCase& c : cases) EXPECT_EQ(PathLeavesFolder(c.name), c.leaves) << "name \"" << Shown(c.name) << "\"";
}

// An accepted name goes with an empty part, so its refusal must have length 0.
struct RefusalCase {
  const char16_t* name;
  NameRule rule;
  const char16_t* part;  // the units the rule refuses
};

// The first part that leads out is the one named, wherever it stands.
TEST(PathTextTest, RefusalNamesTheRuleAndThePart) {
  const RefusalCase cases[] = {
      {u"docs/readme.txt", NameAccepted, u""},
      {u"a/../b", NameLeadsUp, u".."},
      {u"a/.. . /b", NameLeadsUp, u".. . "},
      {u"sub/Con .txt", NameNamesDevice, u"Con"},
      {u"lpt\u00b2.txt", NameNamesDevice, u"lpt\u00b2"},
      {u"x/CONOUT$", NameNamesDevice, u"CONOUT$"},
      {u"C:\\x", NameHoldsColon, u":"},
      {u"dir/what?", NameHoldsReserved, u"?"},
      {u"say\"hi\"", NameHoldsReserved, u"\""},
      {u"line\u001f", NameHoldsControl, u"\u001f"},
      // A component is judged when it ends, a character where it stands.
      {u"con/a?b", NameNamesDevice, u"con"},
      {u"a?b/con", NameHoldsReserved, u"?"},
      {u"../a:b", NameLeadsUp, u".."},
  };
  for (const RefusalCase& c : cases) {
    NameRefusal refusal = FindLeavingPart(c.name);
    EXPECT_EQ(refusal.rule, c.rule) << Shown(c.name);
    // Start and length count UTF-16 units from the beginning of the whole name. For "sub/Con .txt"
    // they are 4 and 3: the space and the extension are no part of the device name. For "a/.. .
    // /b" they are 2 and 5, trailing space included.
    EXPECT_EQ(std::u16string(c.name).substr(refusal.start, refusal.length), c.part) << Shown(c.name);
  }
  const std::u16string n256(256, u'n');
  // The component is too long even without its trailing dot and space, but the part named includes
  // them: it starts behind "dir/" at 4 and has 256 + 2 units.
  NameRefusal overlong = FindOverlongPart((u"dir/" + n256 + u". \\x").c_str());
  EXPECT_EQ(overlong.rule, NameOverlongPart);
  EXPECT_EQ(overlong.start, 4);
  EXPECT_EQ(overlong.length, 258);
  EXPECT_EQ(FindOverlongPart(u"short/name").rule, NameAccepted);
}

// The folder is also the expected text of a refused name, since a refusal must leave the buffer
// unchanged.
struct MemberPathCase {
  const char16_t* folder;
  const char16_t* name;
  const char16_t* path;  // null: refused
};

TEST(PathTextTest, MemberPathsStayInsideTheFolder) {
  const MemberPathCase cases[] = {
      {u"C:\\out", u"a.txt", u"C:\\out\\a.txt"},
      {u"C:\\out", u"docs/readme.txt", u"C:\\out\\docs\\readme.txt"},
      {u"C:\\", u"a.txt", u"C:\\a.txt"},
      {u"\\\\srv\\share", u"a.txt", u"\\\\srv\\share\\a.txt"},
      // Leading and doubled separators go, so the rest stays inside.
      {u"C:\\out", u"\\abs\\escaped.txt", u"C:\\out\\abs\\escaped.txt"},
      {u"C:\\out", u"/abs/x", u"C:\\out\\abs\\x"},
      {u"C:\\out", u"\\\\server\\share\\x", u"C:\\out\\server\\share\\x"},
      {u"C:\\out", u"a//b", u"C:\\out\\a\\b"},
      // "." components and the trailing dots and spaces Windows strips.
      {u"C:\\out", u"./a/./b.txt", u"C:\\out\\a\\b.txt"},
      {u"C:\\out", u"name. . ", u"C:\\out\\name"},
      {u"C:\\out", u"dir. /x", u"C:\\out\\dir\\x"},
      {u"C:\\out", u"docs\\", u"C:\\out\\docs"},
      {u"C:\\out", u"\u8868\u793a\\\u30dd.txt", u"C:\\out\\\u8868\u793a\\\u30dd.txt"},
      // Nothing left of the name.
      {u"C:\\out", u"", nullptr},
      {u"C:\\out", u"\\", nullptr},
      {u"C:\\out", u". /.", nullptr},
  };
  for (const MemberPathCase& c : cases) {
    char16_t path[64] = {};
    // The buffer holds the folder going in and the whole path coming out. The copy writes no NUL;
    // the zeroed array supplies it, and 63 units leave room for it.
    std::u16string(c.folder).copy(path, 63);
    bool formed = AppendMemberPath(c.name, path, 64);
    EXPECT_EQ(formed, c.path != nullptr) << Shown(c.name);
    EXPECT_EQ(std::u16string(path), c.path != nullptr ? c.path : c.folder) << Shown(c.name);
  }
}

TEST(PathTextTest, MemberPathThatDoesNotFitIsRefusedWhole) {
  char16_t path[16] = u"C:\\out";
  // The folder's 6 units, a separator, ten letters and the NUL make 18, two more than the buffer
  // has. With eight letters, below, the sum is exactly 16.
  EXPECT_FALSE(AppendMemberPath(u"abcdefghij", path, 16));
  EXPECT_EQ(std::u16string(path), u"C:\\out");
  EXPECT_TRUE(AppendMemberPath(u"abcdefgh", path, 16));
  EXPECT_EQ(std::u16string(path), u"C:\\out\\abcdefgh");
}

TEST(PathTextTest, NamesLongerThanAFileSystemTakes) {
  // The limit is 255 units for each component, not for the whole name: three components of 255
  // pass together. Trailing dots and spaces are not counted, so 255 letters with ". . " behind
  // them pass as well.
  const std::u16string n255(255, u'n'), n256(256, u'n'), kanji256(256, u'\u8868');
  const std::pair<std::u16string, bool> cases[] = {
      {n255, false},
      {n256, true},
      {n255 + u". . ", false},  // as Windows strips it
      {u"dir\\" + n256 + u"\\x.txt", true},
      {u"dir/" + n256, true},
      {kanji256, true},
      {n255 + u"\\" + n255 + u"/" + n255, false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HoldsOverlongName(c.first.c_str()), c.second) << c.first.size();
}

struct FolderCase {
  const char16_t* typed;
  // The folder that relative forms start from; a typed path with its own root ignores it.
  const char16_t* current;
  const char16_t* folder;
};

TEST(PathTextTest, TypedFoldersBecomeAbsoluteAndNormalised) {
  const FolderCase cases[] = {
      {u"C:\\out", u"D:\\work", u"C:\\out"},
      {u"C:/out/deeper/", u"D:\\work", u"C:\\out\\deeper"},
      {u"", u"D:\\work", u"D:\\work"},
      {u"sub", u"D:\\work", u"D:\\work\\sub"},
      {u"sub/./deeper", u"D:\\work", u"D:\\work\\sub\\deeper"},
      {u"..\\other", u"D:\\work\\here", u"D:\\work\\other"},
      {u"..\\..\\..\\up", u"D:\\work", u"D:\\up"},
      {u"\\top", u"D:\\work\\here", u"D:\\top"},
      {u"d:rel", u"D:\\work", u"D:\\work\\rel"},
      {u"C:rel", u"D:\\work", u"C:\\rel"},
      {u"C:", u"D:\\work", u"C:\\"},
      {u"C:\\", u"D:\\work", u"C:\\"},
      {u"C:\\..", u"D:\\work", u"C:\\"},
      {u"C:\\a\\\\b", u"D:\\work", u"C:\\a\\b"},
      {u"C:\\a. \\b", u"D:\\work", u"C:\\a\\b"},
      {u"\\\\srv\\share\\x\\..\\y", u"D:\\work", u"\\\\srv\\share\\y"},
      {u"\\\\srv\\share\\..", u"D:\\work", u"\\\\srv\\share"},
      {u"sub", u"\\\\srv\\share\\work", u"\\\\srv\\share\\work\\sub"},
      {u"\\top", u"\\\\srv\\share\\work", u"\\\\srv\\share\\top"},
      {u"\\\\?\\C:\\as\\typed", u"D:\\work", u"\\\\?\\C:\\as\\typed"},
      {u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", u"D:\\work", u"D:\\work\\\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"},
  };
  for (const FolderCase& c : cases) {
    char16_t folder[64];
    // The buffer is not initialised, so a failure has to end the test before the text is read.
    ASSERT_TRUE(AbsoluteFolder(c.typed, c.current, folder, 64)) << Shown(c.typed);
    EXPECT_EQ(std::u16string(folder), c.folder) << "typed \"" << Shown(c.typed) << "\" in " << Shown(c.current);
  }
}

TEST(PathTextTest, TypedFolderOfAnyLength) {
  std::u16string typed = u"C:";
  // Adds 200 components of a separator and 150 letters, 30202 units with the drive. The letter
  // changes from one to the next, so a lost or repeated component would show.
  for (int i = 0; i < 200; ++i) typed += u"\\" + std::u16string(150, static_cast<char16_t>(u'a' + i % 26));
  // Static, to keep a buffer of this size off the stack.
  static char16_t folder[kPathUnits];
  ASSERT_TRUE(AbsoluteFolder(typed.c_str(), u"D:\\", folder, kPathUnits));
  EXPECT_EQ(std::u16string(folder), typed);
  // One unit beyond what the system takes is refused, never cut.
  std::u16string tooLong = u"C:\\" + std::u16string(kPathUnits, u'x');
  EXPECT_FALSE(AbsoluteFolder(tooLong.c_str(), u"D:\\", folder, kPathUnits));
}

// Windows takes a path in the long form without normalising it, so forward slashes must become
// backslashes here. A network path trades its two leading backslashes for the prefix and "UNC\".
// Paths that already have a "\\?\" or "\\.\" prefix, and relative ones, stay as they are.
TEST(PathTextTest, LongPathForms) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"C:\\out\\a.txt", u"\\\\?\\C:\\out\\a.txt"},
      {u"C:\\", u"\\\\?\\C:\\"},
      {u"\\\\srv\\share\\a", u"\\\\?\\UNC\\srv\\share\\a"},
      {u"\\\\?\\C:\\x", u"\\\\?\\C:\\x"},
      {u"\\\\.\\pipe\\x", u"\\\\.\\pipe\\x"},
      {u"relative\\x", u"relative\\x"},
      {u"C:/out/a", u"\\\\?\\C:\\out\\a"},
      {u"//srv/share", u"\\\\?\\UNC\\srv\\share"},
  };
  for (const auto& c : cases) {
    char16_t out[64];
    ASSERT_TRUE(LongPathForm(c.first, out, 64));
    EXPECT_EQ(std::u16string(out), c.second) << Shown(c.first);
  }
  char16_t small[8];
  // The prefix, the nine units of the path and the NUL would need 14 units.
  EXPECT_FALSE(LongPathForm(u"C:\\abcdef", small, 8));
}

}  // namespace

namespace {

std::u16string Marked(const std::u16string& text, int capacity = 64) {
  // Filled with a visible character instead of zeros, so that the end of the text must come from
  // MarkBidiControls and a missing NUL is not hidden.
  std::vector<char16_t> shown(static_cast<size_t>(capacity), u'#');
  MarkBidiControls(text.c_str(), shown.data(), capacity);
  return shown.data();
}

}  // namespace

// Every control that reorders text, and none of its neighbours, becomes a
// visible mark; a mark that does not fit is left out whole.
TEST(PathTextTest, BidiControlsShowAsMarks) {
  // Two runs of code points, U+202A to U+202E and U+2066 to U+2069; the neighbours tested below
  // include the units just outside both.
  const char16_t controls[] = {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069};
  for (char16_t control : controls) {
    SCOPED_TRACE(static_cast<int>(control));
    std::u16string name = u"invoice" + std::u16string(1, control) + u"txt.exe";
    EXPECT_TRUE(HoldsBidiControl(name.c_str()));
    char hex[8];
    snprintf(hex, sizeof hex, "%04X", control);
    // Built from the four hex digits without their NUL, each widened to a UTF-16 unit: U+202E
    // becomes "<U+202E>".
    std::u16string mark = u"<U+" + std::u16string(hex, hex + 4) + u">";
    EXPECT_EQ(Marked(name), u"invoice" + mark + u"txt.exe");
  }
  // U+200F also affects text direction, but it is a mark of its own outside both runs and passes
  // unchanged.
  for (char16_t neighbour : {char16_t{0x2029}, char16_t{0x202F}, char16_t{0x2065}, char16_t{0x206A},
                             char16_t{0x200F}, char16_t{0x00E9}}) {
    std::u16string name = u"a" + std::u16string(1, neighbour) + u"b";
    EXPECT_FALSE(HoldsBidiControl(name.c_str()));
    EXPECT_EQ(Marked(name), name);
  }
  // The output ends at the mark that does not fit. The "cd" behind it would have had room, but
  // showing it would hide that something was left out.
  EXPECT_EQ(Marked(u"ab\u202Ecd", 10), u"ab");            // the mark needs 8 units and the NUL
  // Two letters, the mark's 8 units and the NUL fill the 11 units exactly, so "cd" is cut.
  EXPECT_EQ(Marked(u"ab\u202Ecd", 11), u"ab<U+202E>");
  // Two marks of 8 units and the NUL make 17, the smallest buffer that shows both.
  EXPECT_EQ(Marked(u"\u2066\u2069", 17), u"<U+2066><U+2069>");
}
