// What the stubs make of the maker's options: the block found in the
// program's own file, the forms of a destination and the folders they
// give, the run check box's text and the member's command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/stub_options.h"

namespace {

std::string Shown(const std::u16string& text) {
  std::string shown;
  for (char16_t unit : text) shown += unit < 0x80 ? static_cast<char>(unit) : '?';
  return shown;
}

void PutLe16(std::string& bytes, uint32_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A block as the maker lays it out (maker_options.h).
std::string Block(const std::u16string (&texts)[kMakerOptionCount]) {
  std::string bytes;
  for (const std::u16string& text : texts)
    for (char16_t unit : text) PutLe16(bytes, unit);
  for (const std::u16string& text : texts) PutLe16(bytes, static_cast<uint32_t>(text.size()));
  uint32_t blockBytes = static_cast<uint32_t>(bytes.size() + 8);
  PutLe16(bytes, blockBytes & 0xFFFF);
  PutLe16(bytes, blockBytes >> 16);
  PutLe16(bytes, kMakerOptionsMagic & 0xFFFF);
  PutLe16(bytes, kMakerOptionsMagic >> 16);
  return bytes;
}

// The options read from a file of `front` (a stub's bytes and perhaps a
// block) followed by an archive's first bytes.
MakerOptions OptionsOfFile(const std::string& front) {
  char name[] = "/tmp/stub_options_XXXXXX";
  int descriptor = mkstemp(name);
  EXPECT_GE(descriptor, 0);
  std::string bytes = front + "\x60\xEA archive";
  EXPECT_EQ(write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(descriptor);
  std::u16string path(name, name + sizeof name - 1);
  SfxFile file = OpenForReading(path.c_str());
  EXPECT_NE(file, kInvalidFile);
  LoadMakerOptions(file, static_cast<int64_t>(front.size()));
  CloseFileHandle(file);
  std::remove(name);
  return gMakerOptions;
}

std::string Padding(size_t bytes) { return std::string(bytes, '\0'); }

TEST(StubOptions, BlockBeforeTheArchiveIsRead) {
  std::string block = Block({u"Setup of Tool", u"%TEMP%\\tool", u"tool\\setup.exe", u"/quiet \"x y\""});
  MakerOptions options = OptionsOfFile(Padding(4096) + block);
  EXPECT_EQ(std::u16string(options.text[OptionTitle]), u"Setup of Tool");
  EXPECT_EQ(std::u16string(options.text[OptionDestination]), u"%TEMP%\\tool");
  EXPECT_EQ(std::u16string(options.text[OptionRun]), u"tool\\setup.exe");
  EXPECT_EQ(std::u16string(options.text[OptionRunArguments]), u"/quiet \"x y\"");
}

// Whatever stands before the archive when it is no block, every option is
// empty: a stub put before an archive by hand, a trailer whose block would
// begin before the file, a file shorter than a trailer; and a block of the
// largest texts is read whole.
TEST(StubOptions, NoBlockGivesNoOptions) {
  struct Row {
    const char* what;
    std::string front;
    bool given;
  };
  std::string block = Block({u"T", u"C:\\x", u"", u""});
  std::u16string longest[kMakerOptionCount];
  for (int option = 0; option < kMakerOptionCount; ++option)
    longest[option] = std::u16string(kMakerOptionMaxUnits[option], u'a' + option);
  const Row rows[] = {
      {"a bare stub's padding", Padding(4096), false},
      {"a block that would begin before the file", block.substr(2), false},
      {"fewer bytes than a trailer", block.substr(block.size() - 10), false},
      {"the block's own bytes alone", block, true},
      {"the largest block", Padding(100) + Block(longest), true},
  };
  for (const Row& row : rows) {
    MakerOptions options = OptionsOfFile(row.front);
    EXPECT_EQ(options.text[OptionTitle][0] != 0, row.given) << row.what;
    for (int option = 1; option < kMakerOptionCount && !row.given; ++option)
      EXPECT_EQ(options.text[option][0], 0) << row.what;
  }
  MakerOptions options = OptionsOfFile(Padding(100) + Block(longest));
  EXPECT_EQ(std::u16string(options.text[OptionRunArguments]), longest[OptionRunArguments]);
}

TEST(StubOptions, DestinationForms) {
  struct Row {
    const char16_t* text;
    DestinationBase base;
    const char16_t* rest;
  };
  const Row rows[] = {
      {u"C:\\Program Data\\Tool", DestinationAsGiven, u"C:\\Program Data\\Tool"},
      {u"d:/tools", DestinationAsGiven, u"d:/tools"},
      {u"\\\\server\\share\\x", DestinationAsGiven, u"\\\\server\\share\\x"},
      {u"\\\\?\\C:\\x", DestinationAsGiven, u"\\\\?\\C:\\x"},
      {u"unpacked", DestinationBesideProgram, u"unpacked"},
      {u"..\\beside\\it", DestinationBesideProgram, u"..\\beside\\it"},
      {u"100%\\done", DestinationBesideProgram, u"100%\\done"},
      {u"%TEMP%", DestinationTemp, u""},
      {u"%temp%\\Tool\\1.0", DestinationTemp, u"Tool\\1.0"},
      {u"%Temp%//Tool", DestinationTemp, u"Tool"},
      {u"%LOCALAPPDATA%\\Tool", DestinationLocalAppData, u"Tool"},
      {u"%ProgramFiles%\\Tool", DestinationProgramFiles, u"Tool"},
      {u"%DESKTOP%", DestinationDesktop, u""},
      // Not known: nothing expanded, the current folder.
      {u"", DestinationUnknown, u""},
      {u"%PATH%\\x", DestinationUnknown, u"%PATH%\\x"},
      {u"%TEMP%x", DestinationUnknown, u"%TEMP%x"},
      {u"%TEMP", DestinationUnknown, u"%TEMP"},
      {u"%TEMPORARY%", DestinationUnknown, u"%TEMPORARY%"},
      {u"%%", DestinationUnknown, u"%%"},
      {u"\\on\\the\\root", DestinationUnknown, u"\\on\\the\\root"},
      {u"C:on-the-drive", DestinationUnknown, u"C:on-the-drive"},
  };
  for (const Row& row : rows) {
    DestinationForm form = ClassifyDestination(row.text);
    EXPECT_EQ(form.base, row.base) << Shown(row.text);
    EXPECT_EQ(std::u16string(form.rest), row.rest) << Shown(row.text);
  }
}

// The rest of a form below the folder the system names for it, as the
// stubs join them: the system's folders come with or without a trailing
// separator.
TEST(StubOptions, RestJoinsItsFolder) {
  struct Row {
    const char16_t* text;
    const char16_t* base;
    const char16_t* folder;
  };
  const Row rows[] = {
      {u"%TEMP%\\Tool\\1.0", u"C:\\users\\me\\Temp\\", u"C:\\users\\me\\Temp\\Tool\\1.0"},
      {u"%TEMP%", u"C:\\users\\me\\Temp\\", u"C:\\users\\me\\Temp"},
      {u"%LOCALAPPDATA%\\Tool", u"C:\\users\\me\\AppData\\Local", u"C:\\users\\me\\AppData\\Local\\Tool"},
      {u"unpacked/here", u"D:\\downloads\\", u"D:\\downloads\\unpacked\\here"},
      {u"..\\next", u"D:\\downloads\\", u"D:\\next"},
      {u"%DESKTOP%\\", u"C:\\users\\me\\Desktop", u"C:\\users\\me\\Desktop"},
      {u"beside", u"C:\\", u"C:\\beside"},
      {u"%TEMP%", u"C:\\", u"C:\\"},
      {u"%TEMP%\\..", u"\\\\server\\share\\temp\\", u"\\\\server\\share"},
  };
  for (const Row& row : rows) {
    DestinationForm form = ClassifyDestination(row.text);
    char16_t folder[128];
    std::u16string base = row.base;
    ASSERT_TRUE(FolderUnder(form.rest, &base[0], folder, 128)) << Shown(row.text);
    EXPECT_EQ(std::u16string(folder), row.folder) << Shown(row.text);
  }
}

// The maker names the member by the path the walk forms for it, which is
// what quorvex-sfx list shows: the stored name's separators, "." parts and
// trailing dots and spaces do not count, its case does.
TEST(StubOptions, RunMemberIsKnownByItsFormedPath) {
  struct Row {
    const char16_t* stored;
    const char16_t* run;
    bool same;
  };
  const Row rows[] = {
      {u"tool/setup.exe", u"tool\\setup.exe", true},
      {u"tool\\setup.exe", u"tool\\setup.exe", true},
      {u"./tool//setup.exe", u"tool\\setup.exe", true},
      {u"\\tool\\setup.exe. ", u"tool\\setup.exe", true},
      {u"setup.exe", u"setup.exe", true},
      {u"Setup.exe", u"setup.exe", false},
      {u"tool/setup.exe", u"setup.exe", false},
      {u"setup.exe", u"tool\\setup.exe", false},
      {u"setup.exe", u"setup.exe.bak", false},
      {u"setup.exe.bak", u"setup.exe", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsRunMember(row.stored, row.run), row.same) << Shown(row.stored);
}

TEST(StubOptions, RunBoxTextShowsTheMemberAsStored) {
  char16_t text[64];
  RunBoxText(u"tool/setup.exe", text, 64);
  EXPECT_EQ(std::u16string(text), u"&Run tool\\setup.exe");
  RunBoxText(u"Tom & Jerry.exe", text, 64);
  EXPECT_EQ(std::u16string(text), u"&Run Tom && Jerry.exe");
  // Cut where the box's text is full, never half an "&&".
  RunBoxText(u"a&b", text, 8);
  EXPECT_EQ(std::u16string(text), u"&Run a");
}

TEST(StubOptions, RunCommandLine) {
  char16_t line[64];
  ASSERT_TRUE(RunCommandLine(u"C:\\out dir\\setup.exe", u"/S  \"x\"", line, 64));
  EXPECT_EQ(std::u16string(line), u"\"C:\\out dir\\setup.exe\" /S  \"x\"");
  // Without arguments, the quoted path alone, as a program started from a
  // folder window has it.
  ASSERT_TRUE(RunCommandLine(u"C:\\setup.exe", u"", line, 64));
  EXPECT_EQ(std::u16string(line), u"\"C:\\setup.exe\"");
  EXPECT_FALSE(RunCommandLine(u"C:\\setup.exe", u"a long argument list", line, 20));
}

}  // namespace
