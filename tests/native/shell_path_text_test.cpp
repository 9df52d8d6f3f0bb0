// The path text helpers: splitting paths into folder and name, the small
// text operations, and the guard against names that leave the destination.
#include <gtest/gtest.h>

#include <string>

#include "shell/sfx_shell.h"

namespace {

std::string FolderOf(const std::string& path) {
  char folder[kFolderBytes];
  FolderPart(path.c_str(), folder, sizeof folder);
  return folder;
}

std::string NameOf(const std::string& path) {
  char name[1024];
  NamePart(path.c_str(), name, sizeof name);
  return name;
}

std::string WithBackslash(const std::string& text) {
  char buffer[kFolderBytes];
  CopyText(text.c_str(), buffer, sizeof buffer);
  AppendBackslash(buffer, sizeof buffer);
  return buffer;
}

struct SplitCase {
  const char* path;
  const char* folder;
  const char* name;
};

TEST(PathTextTest, SplitsPathsIntoFolderAndName) {
  const SplitCase cases[] = {
      {"C:\\dir\\file.txt", "C:\\dir", "file.txt"},
      {"C:\\file.txt", "C:\\", "file.txt"},
      {"C:file.txt", "C:", "file.txt"},
      {"C:\\", "C:\\", ""},
      {"dir/sub/file", "dir/sub", "file"},
      {"ab\\c", "ab", "c"},
      {"\\file", "", "file"},
      {"file", "", "file"},
      {"C:\\x", "C:\\", "x"},
      {"", "", ""},
      // Three characters with a colon anywhere stay whole.
      {"a:b", "a:b", "b"},
      {"ab:", "ab:", ""},
      // The slash before the name goes; a colon stays with the folder.
      {"dir/", "dir", ""},
      {"x:y\\z", "x:y", "z"},
      {"a/b:c", "a/b:", "c"},
      {"D:/docs/", "D:/docs", ""},
      {"C:/file", "C:/", "file"},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << "FolderPart of " << c.path;
    EXPECT_EQ(NameOf(c.path), c.name) << "NamePart of " << c.path;
  }
}

TEST(PathTextTest, NamePartKeepsAtMost255Characters) {
  std::string plain(300, 'n');
  EXPECT_EQ(NameOf(plain), std::string(255, 'n'));
  EXPECT_EQ(FolderOf(plain), "");
  std::string exact(255, 'e');
  EXPECT_EQ(NameOf("dir\\" + exact), exact);
  // A small buffer is never overrun and still ends in a NUL.
  char small[4];
  NamePart("C:\\folder\\longname.txt", small, sizeof small);
  EXPECT_STREQ(small, "lon");
}

TEST(PathTextTest, AppendBackslashOnlyWhereOneIsMissing) {
  EXPECT_EQ(WithBackslash("C:"), "C:\\");
  EXPECT_EQ(WithBackslash(""), "");
  EXPECT_EQ(WithBackslash("C:\\"), "C:\\");
  EXPECT_EQ(WithBackslash("out\\dir"), "out\\dir\\");
  EXPECT_EQ(WithBackslash("out/"), "out/\\");
  // A full buffer is left as it is rather than overrun.
  char full[4] = {'a', 'b', 'c', 0};
  AppendBackslash(full, sizeof full);
  EXPECT_STREQ(full, "abc");
}

TEST(PathTextTest, SlashesToBackslashesWorksInPlace) {
  char text[] = "C:\\some/dir//x/";
  SlashesToBackslashes(text);
  EXPECT_STREQ(text, "C:\\some\\dir\\\\x\\");
  char empty[] = "";
  SlashesToBackslashes(empty);
  EXPECT_STREQ(empty, "");
}

TEST(PathTextTest, TextFromBufferStopsAtCountOrNul) {
  const uint8_t bytes[] = {'n', 'a', 'm', 'e', 0, 'x', 'y'};
  char text[16];
  TextFromBuffer(bytes, 7, text, sizeof text);
  EXPECT_STREQ(text, "name");
  TextFromBuffer(bytes, 3, text, sizeof text);
  EXPECT_STREQ(text, "nam");
  TextFromBuffer(bytes, 0, text, sizeof text);
  EXPECT_STREQ(text, "");
  const uint8_t noNul[] = {'a', 'b', 'c', 'd', 'e', 'f'};
  TextFromBuffer(noNul, 6, text, sizeof text);
  EXPECT_STREQ(text, "abcdef");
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
  EXPECT_EQ(ParseDecimal(" 12"), 0);
  EXPECT_EQ(ParseDecimal(""), 0);
  EXPECT_EQ(ParseDecimal("2147483647"), 2147483647);
  // Digits beyond what 32 bits hold do not wrap to a negative offset.
  EXPECT_GE(ParseDecimal("99999999999999"), 0);
}

TEST(PathTextTest, CopyAndAppendStayInsideTheirBuffers) {
  char buffer[8];
  CopyText("abcdefghij", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefg");
  CopyText("ab", buffer, sizeof buffer);
  AppendText("cdefghij", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefg");
}

struct LeaveCase {
  const char* name;
  bool leaves;
};

TEST(PathTextTest, PathLeavesFolderRefusesParentsAndDevices) {
  const LeaveCase cases[] = {
      {"file.txt", false},
      {"docs/readme.txt", false},
      {"docs\\deep\\notes.txt", false},
      {"..", true},
      {"../x.txt", true},
      {"..\\x.txt", true},
      {"a/../b", true},
      {"a\\b\\..", true},
      // Windows strips trailing dots and spaces, so these are the parent too.
      {".. \\z.txt", true},
      {"...\\y.txt", true},
      {". ./x", false},
      {"a/.. . /b", true},
      {"c:..", true},
      // Dots inside a name or a single dot are harmless.
      {".", false},
      {"./a.txt", false},
      {"a..b", false},
      {"..a", false},
      {".hidden", false},
      // DOS device names, any case, with or without an extension.
      {"con", true},
      {"CON", true},
      {"con.txt", true},
      {"Con .txt", true},
      {"sub/aux", true},
      {"prn.log", true},
      {"nul.tar.gz", true},
      {"x:nul", true},
      {"com1", true},
      {"COM9.bin", true},
      {"lpt1", true},
      {"Lpt9.txt", true},
      {"com0", false},
      {"lpt0.txt", false},
      {"com10", false},
      {"console", false},
      {"icon.txt", false},
      {"auxiliary.txt", false},
      {"nu", false},
      {"", false},
  };
  for (const LeaveCase& c : cases)
    EXPECT_EQ(PathLeavesFolder(c.name), c.leaves) << "name \"" << c.name << "\"";
}

}  // namespace
