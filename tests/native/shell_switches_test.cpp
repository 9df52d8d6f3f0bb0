// Unattended mode's switches as the stubs read them from the command line.
#include <gtest/gtest.h>

#include <string>

#include "shell/switches.h"

namespace {

struct SwitchCase {
  const char16_t* commandLine;
  bool valid;
  bool silent, overwrite, noRun;
  const char16_t* folder;   // null: no /D=
  const char16_t* unknown;  // null: none
};

const SwitchCase kCases[] = {
    {u"sfx.exe", true, false, false, false, nullptr, nullptr},
    {u"\"C:\\My Files\\sfx.exe\"", true, false, false, false, nullptr, nullptr},
    // A quoted program name whose quote has a switch-like word inside.
    {u"\"C:\\a /S b\\sfx.exe\" /o", true, false, true, false, nullptr, nullptr},
    {u"sfx.exe /S", true, true, false, false, nullptr, nullptr},
    {u"sfx.exe /s /o /norun", true, true, true, true, nullptr, nullptr},
    {u"sfx.exe\t/S\t\t/NoRun  ", true, true, false, true, nullptr, nullptr},
    {u"sfx.exe /S /D=C:\\Program Files\\My App", true, true, false, false, u"C:\\Program Files\\My App", nullptr},
    // /D= takes the rest: what looks like a switch behind it is the folder's.
    {u"sfx.exe /D=C:\\x /O", true, false, false, false, u"C:\\x /O", nullptr},
    {u"sfx.exe /d=  spaced  folder \t ", true, false, false, false, u"  spaced  folder", nullptr},
    {u"sfx.exe /D=", true, false, false, false, u"", nullptr},
    {u"sfx.exe /X", false, false, false, false, nullptr, u"/X"},
    {u"sfx.exe /SS", false, false, false, false, nullptr, u"/SS"},
    {u"sfx.exe -S", false, false, false, false, nullptr, u"-S"},
    {u"sfx.exe /D", false, false, false, false, nullptr, u"/D"},
    // /S holds wherever it stands; the first unknown word is named.
    {u"sfx.exe /Q /S /Z", false, true, false, false, nullptr, u"/Q"},
    {u"sfx.exe setup /D=C:\\x", false, false, false, false, u"C:\\x", u"setup"},
    // A program name alone, unquoted, ends at the first blank.
    {u"C:\\sfx.exe/S", true, false, false, false, nullptr, nullptr},
};

std::u16string Span(const char16_t* start, int32_t units) {
  return start == nullptr ? std::u16string(u"(none)") : std::u16string(start, static_cast<size_t>(units));
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(SwitchesTest, EachCommandLine) {
  for (const SwitchCase& c : kCases) {
    SfxSwitches switches;
    std::string line = Narrow(c.commandLine);
    EXPECT_EQ(ReadSwitches(c.commandLine, switches), c.valid) << line;
    EXPECT_EQ((switches.given & SwitchSilent) != 0, c.silent) << line;
    EXPECT_EQ((switches.given & SwitchOverwrite) != 0, c.overwrite) << line;
    EXPECT_EQ((switches.given & SwitchNoRun) != 0, c.noRun) << line;
    EXPECT_EQ(Narrow(Span(switches.folder, switches.folderUnits)), Narrow(c.folder ? c.folder : u"(none)")) << line;
    EXPECT_EQ(Narrow(Span(switches.unknown, switches.unknownUnits)), Narrow(c.unknown ? c.unknown : u"(none)"))
        << line;
  }
}

}  // namespace
