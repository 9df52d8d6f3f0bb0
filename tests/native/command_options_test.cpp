// What `make` writes in front of the archive for its options: the block as
// the stubs' reader takes it back, the stub recording the archive's new
// start, and the place `test` finds the archive at in such a file; then the
// checks of the options' texts.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "programs/quorvex-sfx/archive_check.h"
#include "programs/quorvex-sfx/make_options.h"
#include "programs/quorvex-sfx/maker_options_block.h"
#include "programs/quorvex-sfx/pack_archive.h"
#include "programs/quorvex-sfx/stub_locate.h"
#include "shell/native_support.h"
#include "shell/stub_options.h"

namespace {

typedef std::vector<uint8_t> Bytes;

const SfxProgram* const kBoth[] = {&kMerovin, &kPoradex};

std::string TempPath(const std::string& tag) {
  return ::testing::TempDir() + "command_options_" + std::to_string(getpid()) + "_" + tag;
}

MakerOptionTexts Texts(const std::u16string& title, const std::u16string& folder, const std::u16string& run,
                       const std::u16string& arguments) {
  MakerOptionTexts texts;
  texts.text[OptionTitle] = title;
  texts.text[OptionDestination] = folder;
  texts.text[OptionRun] = run;
  texts.text[OptionRunArguments] = arguments;
  return texts;
}

uint32_t ChecksumAt(const Bytes& image) { return ReadLe32(image.data() + 0x3C) + 24 + 64; }

int32_t RecordedLengthOf(const std::string& path, const SfxProgram& program) {
  SfxFile file = OpenForReading(path.c_str());
  int32_t length = RecordedNumber(file, program.hooks->stubLengthStringId);
  CloseFileHandle(file);
  return length;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A self-extractor as make writes it: `front`, then an archive packed by
// the command's own packer from a folder of two files.
std::string MadeFile(const SfxProgram& program, const Bytes& front, const std::string& tag) {
  std::string folder = TempPath(tag + "_src");
  EXPECT_EQ(system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "/bin'").c_str()), 0);
  WriteFile(folder + "/bin/setup.exe", Bytes(5000, 'M'));
  WriteFile(folder + "/readme.txt", Bytes(300, 'r'));
  SourceTree tree;
  std::string failure;
  EXPECT_TRUE(GatherSources({folder}, false, &tree, &failure)) << failure;
  std::string path = TempPath(tag + ".exe");
  WriteFile(path, front);
  PackFormat format = &program == &kMerovin ? PackArj : PackLzh;
  PackRequest request = {&tree, FindPackMethod(format == PackArj ? "arj1" : "lh5", format), LevelFast, 1, "x.arj",
                         nullptr, nullptr};
  // Appended behind the front, as make writes it.
  SfxFile file = CreateForWriting((path + ".archive").c_str());
  EXPECT_EQ(WriteArchive(request, file, &failure), PackWritten) << failure;
  CloseFileHandle(file);
  std::ifstream archive(path + ".archive", std::ios::binary);
  std::ofstream(path, std::ios::binary | std::ios::app) << archive.rdbuf();
  return path;
}

TEST(MakerOptionsBlock, TheStubsReaderGetsEveryTextBack) {
  const MakerOptionTexts cases[] = {
      Texts(u"Ünïcode Setup 日本語 \U0001F600", u"%PROGRAMFILES%\\My App", u"App\\bin\\setup.exe",
            u"/quiet \"C:\\x y\""),
      Texts(u"", u"", u"setup.exe", u""),
      Texts(u"Only a title", u"", u"", u""),
      // Each text at its longest.
      Texts(std::u16string(kMakerOptionMaxUnits[OptionTitle], u't'),
            std::u16string(kMakerOptionMaxUnits[OptionDestination], u'd'),
            std::u16string(kMakerOptionMaxUnits[OptionRun], u'r'),
            std::u16string(kMakerOptionMaxUnits[OptionRunArguments], u'a')),
  };
  for (const MakerOptionTexts& texts : cases) {
    Bytes block = MakerOptionsBlock(texts);
    ASSERT_GE(block.size(), kMakerOptionsTrailerBytes);
    uint8_t trailer[kMakerOptionsTrailerBytes];
    memcpy(trailer, block.data() + block.size() - sizeof trailer, sizeof trailer);
    ASSERT_EQ(MakerOptionsBlockBytes(trailer), block.size());
    std::vector<char16_t> units(MakerOptionsTextUnits(static_cast<uint32_t>(block.size())));
    MakerOptions read;
    ASSERT_TRUE(ReadMakerOptions(block.data(), static_cast<uint32_t>(block.size()), units.data(), read));
    for (int option = 0; option < kMakerOptionCount; ++option)
      EXPECT_EQ(std::u16string(read.text[option]), texts.text[option]) << option;
  }
  EXPECT_TRUE(MakerOptionsBlock(MakerOptionTexts()).empty());
}

TEST(MakerOptionsBlock, ChecksumIsTheBuildsOwn) {
  for (const SfxProgram* program : kBoth) {
    Bytes stub(program->stub, program->stub + program->stubBytes);
    uint32_t at = ChecksumAt(stub);
    EXPECT_EQ(PeChecksum(stub.data(), program->stubBytes, at), ReadLe32(stub.data() + at)) << program->name;
  }
}

TEST(MakerOptionsBlock, WithoutOptionsTheStubIsWrittenAsBuilt) {
  for (const SfxProgram* program : kBoth) {
    Bytes front;
    std::string failure;
    ASSERT_TRUE(FrontOfArchive(*program, MakerOptionTexts(), &front, &failure));
    EXPECT_EQ(front, Bytes(program->stub, program->stub + program->stubBytes));
  }
}

TEST(MakerOptionsBlock, TheStubRecordsTheArchiveBehindTheBlock) {
  const MakerOptionTexts texts = Texts(u"Setup", u"Tools", u"bin\\setup.exe", u"--now");
  for (const SfxProgram* program : kBoth) {
    SCOPED_TRACE(program->name);
    Bytes front;
    std::string failure;
    ASSERT_TRUE(FrontOfArchive(*program, texts, &front, &failure)) << failure;
    uint32_t archiveStart = static_cast<uint32_t>(front.size());
    EXPECT_EQ(archiveStart, program->stubBytes + MakerOptionsBlock(texts).size());
    // Only the five digits (two bytes each) and the checksum changed.
    Bytes stub(program->stub, program->stub + program->stubBytes);
    uint32_t checksumAt = ChecksumAt(stub);
    int changed = 0;
    for (uint32_t at = 0; at < program->stubBytes; ++at)
      if (front[at] != stub[at] && (at < checksumAt || at >= checksumAt + 4)) ++changed;
    EXPECT_GE(changed, 1);
    EXPECT_LE(changed, 5);
    EXPECT_EQ(PeChecksum(front.data(), program->stubBytes, checksumAt), ReadLe32(front.data() + checksumAt));

    std::string path = MadeFile(*program, front, program->name);
    EXPECT_EQ(RecordedLengthOf(path, *program), static_cast<int32_t>(archiveStart));
    PlaceResult found = PlaceArchive(path.c_str(), false);
    ASSERT_EQ(found.outcome, PlaceFound);
    EXPECT_EQ(found.place.program, program);
    EXPECT_EQ(found.place.archiveStart, static_cast<int32_t>(archiveStart));
    ArchiveVerdict verdict;
    ASSERT_TRUE(CheckArchive(path.c_str(), found.place, true, [](const MemberVerdict&, void*) {}, nullptr, &verdict));
    EXPECT_TRUE(verdict.Good());
    EXPECT_EQ(verdict.members, 4);  // the folder, bin\, bin\setup.exe, readme.txt
  }
}

TEST(MakerOptionsBlock, ALengthOfOtherThanFiveDigitsIsRefused) {
  for (uint32_t length : {9999u, 100000u}) {
    Bytes stub;
    std::string failure;
    EXPECT_FALSE(StubRecordingLength(kPoradex, length, &stub, &failure)) << length;
    EXPECT_NE(failure.find("five digits"), std::string::npos) << failure;
  }
}

TEST(MakerOptionChecks, Destinations) {
  struct Case {
    const char16_t* folder;
    bool accepted;
    bool programFiles;
    const char* says;  // a part of the refusal
  };
  const Case cases[] = {
      {u"C:\\Program Data\\My App", true, false, ""},
      {u"c:\\", true, false, ""},
      {u"\\\\server\\share\\setup", true, false, ""},
      {u"\\\\server\\share", true, false, ""},
      {u"My App\\files", true, false, ""},
      {u"..\\Tools", true, false, ""},
      {u"%TEMP%", true, false, ""},
      {u"%temp%\\x", true, false, ""},
      {u"%LocalAppData%\\My App", true, false, ""},
      {u"%DESKTOP%\\Out", true, false, ""},
      {u"%PROGRAMFILES%\\My App", true, true, ""},
      {u"%programfiles%", true, true, ""},
      {u"C:\\100%\\x", true, false, ""},
      {u"%WINDIR%\\x", false, false, "%TEMP%, %LOCALAPPDATA%, %PROGRAMFILES% or %DESKTOP%"},
      // A name that is a known one only once folded beyond ASCII: the stubs
      // would not read it.
      {u"%programf\u0131les%", false, false, "is no folder the self-extractor knows"},
      {u"C:\\x\\%APPDATA%", false, false, "%APPDATA% is no folder"},
      {u"C:\\x\\%TEMP%\\y", false, false, "only at the start"},
      {u"%TEMP%x", false, false, "alone or before \\"},
      {u"C:x", false, false, "a drive is followed by \\"},
      {u"C:", false, false, "a drive is followed by \\"},
      {u"\\x", false, false, "starting with \\"},
      {u"\\\\server", false, false, "\\\\server\\share"},
      {u"\\\\\\share", false, false, "\\\\server\\share"},
      {u"C:\\a:b", false, false, "colon (character 5)"},
      {u"x:\\y\\z:", false, false, "colon"},
      {u"C:\\a<b", false, false, "\"<\" (character 5)"},
      {u"C:\\a?b", false, false, "\"?\""},
      {u"a|b", false, false, "\"|\""},
      {u"a*", false, false, "\"*\""},
      {u"a\"b", false, false, "\"\"\""},
      {u"a\tb", false, false, "U+0009 (character 2)"},
  };
  for (const Case& one : cases) {
    std::u16string folder = one.folder;
    bool programFiles = !one.programFiles;
    std::string refusal = DestinationRefusal(folder, &programFiles);
    char shown[256];
    Utf8FromUnits(one.folder, shown, sizeof shown);
    EXPECT_EQ(refusal.empty(), one.accepted) << shown << ": " << refusal;
    if (one.accepted) EXPECT_EQ(programFiles, one.programFiles) << shown;
    // What make accepts, the stubs must understand: an unknown form would
    // leave the user in the current folder.
    if (one.accepted) EXPECT_NE(ClassifyDestination(folder.c_str()).base, DestinationUnknown) << shown;
    EXPECT_NE(refusal.find(one.says), std::string::npos) << shown << ": " << refusal;
  }
  bool programFiles;
  EXPECT_TRUE(DestinationRefusal(std::u16string(kMakerOptionMaxUnits[OptionDestination], u'd'), &programFiles).empty());
  EXPECT_NE(DestinationRefusal(std::u16string(kMakerOptionMaxUnits[OptionDestination] + 1, u'd'), &programFiles)
                .find("at most 1024"),
            std::string::npos);
}

TEST(MakerOptionChecks, TitlesAndRunNames) {
  EXPECT_TRUE(TitleRefusal(u"Setup of \U0001F600 日本語").empty());
  EXPECT_TRUE(TitleRefusal(std::u16string(256, u'x')).empty());
  EXPECT_NE(TitleRefusal(std::u16string(257, u'x')).find("at most 256"), std::string::npos);
  EXPECT_NE(TitleRefusal(u"a\nb").find("U+000A (character 2)"), std::string::npos);
  EXPECT_NE(TitleRefusal(u"a\u0085").find("U+0085"), std::string::npos);

  struct Case {
    const char16_t* run;
    const char16_t* member;  // null: refused
    const char* says;
  };
  const Case cases[] = {
      {u"setup.exe", u"setup.exe", ""},
      {u"App\\bin\\Setup.EXE", u"App\\bin\\Setup.EXE", ""},
      {u"\\App\\\\.\\bin\\setup.exe", u"App\\bin\\setup.exe", ""},
      {u"readme.txt", nullptr, "ending in .exe"},
      {u"setup.exe.txt", nullptr, "ending in .exe"},
      {u"..\\setup.exe", nullptr, "\"..\" leads out"},
      {u"App\\.. \\..\\setup.exe", nullptr, "leads out"},
      {u"C:\\setup.exe", nullptr, "colon"},
      {u"bin\\CON.exe", nullptr, "DOS device"},
      {u"a?.exe", nullptr, "\"?\""},
  };
  for (const Case& one : cases) {
    std::u16string member;
    std::string refusal = RunNameRefusal(one.run, &member);
    char shown[256];
    Utf8FromUnits(one.run, shown, sizeof shown);
    EXPECT_EQ(refusal.empty(), one.member != nullptr) << shown << ": " << refusal;
    if (one.member != nullptr) EXPECT_EQ(member, std::u16string(one.member)) << shown;
    EXPECT_NE(refusal.find(one.says), std::string::npos) << shown << ": " << refusal;
  }
}

}  // namespace
