/*
 * Checks the texts given for a self-extractor (title, destination folder, member to run and its
 * arguments) before they are used, and prints the options found in an existing file.
 * ReadMakerOptionTexts decodes them to UTF-16, turns slashes into backslashes and applies the
 * refusals in turn; a refusal is a message, and an empty string means accepted. Whether the member
 * to run is in the archive shows only from its members: SearchForRun starts a search,
 * NoteRunCandidate is given each member's verdict, and RunMemberRefusal judges the result.
 * PrintFileOptions works on its own, reading the options block in front of the archive.
 */
#include "make_options.h"

#include <stdio.h>
#include <wctype.h>

#include <vector>

#include "../../shell/native_support.h"
#include "../../shell/sfx_shell.h"
#include "../../shell/stub_options.h"
#include "console.h"

namespace {

const char kKnownFolderList[] = "%TEMP%, %LOCALAPPDATA%, %PROGRAMFILES% or %DESKTOP%";

std::string Utf8(const std::u16string& units) {
  // One UTF-16 unit takes at most 3 bytes of UTF-8 (a surrogate pair takes 4 for its two), plus
  // the final null.
  std::vector<char> text(3 * units.size() + 1);
  Utf8FromUnits(units.c_str(), text.data(), text.size());
  return text.data();
}

bool Utf16(const char* text, std::u16string* units) {
  int count = TextLength(text);
  // UTF-8 never decodes to more units than it has bytes, so count + 1 leaves room for a null too.
  std::vector<char16_t> decoded(static_cast<size_t>(count) + 1);
  int length = DecodeUtf8(reinterpret_cast<const uint8_t*>(text), count, decoded.data(), count + 1);
  // A negative length means the text is not well-formed UTF-8.
  if (length < 0) return false;
  units->assign(decoded.data(), static_cast<size_t>(length));
  return true;
}

std::u16string WithBackslashes(std::u16string text) {
  for (char16_t& unit : text)
    if (unit == u'/') unit = u'\\';
  return text;
}

// For comparing names without regard to case; the result is not shown.
std::string Upper(const std::u16string& text) {
  std::u16string upper = text;
  for (char16_t& unit : upper) unit = static_cast<char16_t>(towupper(unit));
  return Utf8(upper);
}

std::string Hex(char16_t unit) {
  // Room for the longest form, "U+FFFF", and its null.
  char text[8];
  snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(unit));
  return text;
}

// "(character 3)": counted from 1.
std::string Character(size_t at) { return "(character " + std::to_string(at + 1) + ")"; }

std::string TooLong(const char* option, size_t units, MakerOption which) {
  return std::string(option) + " takes at most " + std::to_string(kMakerOptionMaxUnits[which]) +
         " characters (UTF-16 units); this one has " + std::to_string(units);
}

// The controls below space, DEL, and the second control range up to U+009F.
bool IsControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

// ASCII letters alone, since Windows names drives with no others.
bool IsDriveLetter(char16_t unit) { return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z'); }

// A "%NAME%" at `at`, NAME holding no "\": its units, with `name` set;
// 0 when none stands there.
size_t PercentName(const std::u16string& folder, size_t at, std::u16string* name) {
  if (folder[at] != u'%') return 0;
  size_t close = folder.find(u'%', at + 1);
  if (close == std::u16string::npos || close == at + 1) return 0;
  std::u16string between = folder.substr(at + 1, close - at - 1);
  if (between.find(u'\\') != std::u16string::npos) return 0;
  *name = between;
  return close - at + 1;
}

// The known folder NAME stands for between its percent signs, read as the
// stubs read it; DestinationUnknown when it names none.
DestinationBase KnownFolder(const std::u16string& name) {
  // The signs are put back because ClassifyDestination reads a whole destination; asking it keeps
  // this check in step with the self-extractor.
  return ClassifyDestination((u"%" + name + u"%").c_str()).base;
}

// Where the folder's own parts start: behind "C:\", "\\server\share" or
// a known folder; 0 for a relative folder, and 0 with `refusal` set when
// the root is malformed.
size_t RootUnits(const std::u16string& folder, bool* programFiles, std::string* refusal) {
  const std::string shown = "--dest " + Utf8(folder);
  std::u16string name;
  // 0 units means that no %NAME% stands at the start, and the other kinds of root are tried.
  if (size_t units = PercentName(folder, 0, &name)) {
    if (KnownFolder(name) == DestinationUnknown) {
      *refusal = shown + ": %" + Utf8(name) + "% is no folder the self-extractor knows; it knows " + kKnownFolderList;
      return 0;
    }
    // "%TEMP%" and "%TEMP%\x" pass; "%TEMP%x" is refused.
    if (units < folder.size() && folder[units] != u'\\') {
      *refusal = shown + ": a known folder stands alone or before \\ (%" + Utf8(name) + "%\\...)";
      return 0;
    }
    *programFiles = KnownFolder(name) == DestinationProgramFiles;
    return units;
  }
  if (IsDriveLetter(folder[0]) && folder.size() >= 2 && folder[1] == u':') {
    // Refuses "C:" as well as "C:games"; the size is tested first, so folder[2] is read only where
    // it exists.
    if (folder.size() == 2 || folder[2] != u'\\') {
      *refusal = shown + ": a drive is followed by \\ (" + Utf8(folder.substr(0, 2)) +
                 "\\...): without it the folder depends on the drive's current folder";
      return 0;
    }
    return 3;
  }
  if (folder.size() >= 2 && folder[0] == u'\\' && folder[1] == u'\\') {
    size_t server = folder.find(u'\\', 2);
    size_t share = server == std::u16string::npos ? server : folder.find(u'\\', server + 1);
    size_t shareEnd = share == std::u16string::npos ? folder.size() : share;
    if (server == std::u16string::npos || server == 2 || shareEnd == server + 1) {
      *refusal = shown + ": a network folder is written \\\\server\\share\\...";
      return 0;
    }
    return shareEnd;
  }
  // Two backslashes were dealt with above, so here a single one starts the folder.
  if (folder[0] == u'\\') {
    *refusal = shown + ": a folder starting with \\ depends on the drive the self-extractor is started from; "
                       "write its drive (C:\\...), or leave out the \\ for one beside the self-extractor";
    return 0;
  }
  return 0;
}

// What Windows refuses in a path from `from` on, or a "%NAME%" that the
// self-extractor does not expand there.
std::string PartsRefusal(const std::u16string& folder, size_t from) {
  const std::string shown = "--dest " + Utf8(folder);
  // Starts at 0, not at `from`, so that control and refused characters are found in the root too,
  // in a server's name for example. Colons and percent names are judged only behind the root,
  // where they have no meaning.
  for (size_t at = 0; at < folder.size(); ++at) {
    char16_t unit = folder[at];
    if (unit < 0x20) return shown + ": it holds the control character " + Hex(unit) + " " + Character(at);
    if (unit == u'<' || unit == u'>' || unit == u'"' || unit == u'|' || unit == u'?' || unit == u'*')
      return shown + ": it holds \"" + static_cast<char>(unit) + "\" " + Character(at) +
             ", which Windows refuses in paths";
    if (at < from) continue;
    // The drive's own colon lies before `from`. In "C:\a:b" the root has 3 units, and the colon at
    // 4 is reported as character 5.
    if (unit == u':')
      return shown + ": it holds a colon " + Character(at) + ", which Windows takes only after a drive letter";
    std::u16string name;
    // A single % is an ordinary character in a Windows name and passes: "100% sure".
    if (PercentName(folder, at, &name)) {
      if (KnownFolder(name) != DestinationUnknown)
        return shown + ": %" + Utf8(name) + "% stands for its folder only at the start";
      return shown + ": %" + Utf8(name) + "% is no folder the self-extractor knows; it knows " + kKnownFolderList +
             ", at the start";
    }
  }
  return "";
}

// Control characters would steer the terminal.
void PrintEscaped(const std::string& text) {
  // Read as unsigned, so the bytes of a multi-byte UTF-8 character, 0x80 and above, print as they
  // are instead of comparing as negative.
  for (unsigned char byte : text) {
    if (byte < 0x20 || byte == 0x7F)
      printf("\\x%02X", byte);
    else
      putchar(byte);
  }
}

bool EndsInExe(const std::u16string& name) {
  // Without this, size() - 4 would wrap around for a shorter name.
  if (name.size() < 4) return false;
  std::u16string tail = name.substr(name.size() - 4);
  return tail[0] == u'.' && towlower(tail[1]) == u'e' && towlower(tail[2]) == u'x' && towlower(tail[3]) == u'e';
}

}  // namespace

std::string TitleRefusal(const std::u16string& title) {
  // The limit itself is still accepted. An empty title passes.
  if (title.size() > kMakerOptionMaxUnits[OptionTitle]) return TooLong("--title", title.size(), OptionTitle);
  for (size_t at = 0; at < title.size(); ++at)
    if (IsControl(title[at]))
      return "--title holds the control character " + Hex(title[at]) + " " + Character(at);
  return "";
}

std::string DestinationRefusal(const std::u16string& folder, bool* programFiles) {
  *programFiles = false;
  if (folder.size() > kMakerOptionMaxUnits[OptionDestination])
    return TooLong("--dest", folder.size(), OptionDestination);
  std::string refusal;
  // Goes first because PartsRefusal needs the length of the root. `programFiles` may be set even
  // when a later check refuses the folder, so it counts only with an empty result.
  size_t root = RootUnits(folder, programFiles, &refusal);
  if (!refusal.empty()) return refusal;
  return PartsRefusal(folder, root);
}

std::string RunNameRefusal(const std::u16string& run, std::u16string* member) {
  const std::string shown = "--run " + Utf8(run);
  if (run.size() > kMakerOptionMaxUnits[OptionRun]) return TooLong("--run", run.size(), OptionRun);
  if (!EndsInExe(run)) return shown + ": the member to start must be a program, its name ending in .exe";
  NameRefusal refusal = FindLeavingPart(run.c_str());
  // A name has to pass both checks; the first refusal is the one described.
  if (refusal.rule == NameAccepted) refusal = FindOverlongPart(run.c_str());
  char reason[512];
  if (refusal.rule != NameAccepted) return shown + ": " + DescribeNameRefusal(refusal, run.c_str(), reason, sizeof reason);
  // Formed as the walk forms a path under a folder, then without it.
  std::vector<char16_t> path(run.size() + 2, 0);
  path[0] = u'\\';
  if (!AppendMemberPath(run.c_str(), path.data(), static_cast<int>(path.size())))
    return shown + ": no path can be formed from it";
  // Skips the leading \. This comes last because ReadMakerOptionTexts passes the same string as
  // `run` and `member`; a refusal leaves it unchanged.
  member->assign(path.data() + 1);
  return "";
}

bool ReadMakerOptionTexts(const ParsedCommand& parsed, MakerOptionTexts* texts, std::string* problem) {
  // In the order of MakerOption, since one index serves both this table and texts->text.
  const char* const names[kMakerOptionCount] = {"--title", "--dest", "--run", "--run-args"};
  for (int option = 0; option < kMakerOptionCount; ++option) {
    const char* value = OptionValue(parsed, names[option]);
    // An option that was not given leaves its text as it was.
    if (value == nullptr) continue;
    if (!Utf16(value, &texts->text[option])) {
      *problem = std::string(names[option]) + " is not UTF-8 text";
      return false;
    }
  }
  std::u16string& title = texts->text[OptionTitle];
  std::u16string& folder = texts->text[OptionDestination];
  std::u16string& run = texts->text[OptionRun];
  std::u16string& arguments = texts->text[OptionRunArguments];
  folder = WithBackslashes(folder);
  run = WithBackslashes(run);
  bool programFiles = false;
  *problem = TitleRefusal(title);
  // Each check runs only while none has failed, so the first problem is the one reported. Empty
  // texts skip the checks of folder and member.
  if (problem->empty() && !folder.empty()) *problem = DestinationRefusal(folder, &programFiles);
  // On success `run` becomes the path the self-extractor would form, the spelling that
  // NoteRunCandidate compares with the members.
  if (problem->empty() && !run.empty()) *problem = RunNameRefusal(run, &run);
  if (problem->empty() && !arguments.empty() && run.empty())
    *problem = "--run-args gives the arguments of the member --run starts: name it with --run";
  if (problem->empty() && arguments.size() > kMakerOptionMaxUnits[OptionRunArguments])
    *problem = TooLong("--run-args", arguments.size(), OptionRunArguments);
  if (!problem->empty()) return false;
  // A warning, not a refusal, and given only when all the texts are accepted.
  if (programFiles)
    fprintf(stderr,
            "quorvex-sfx: warning: --dest %s: a 32-bit self-extractor gets \"Program Files (x86)\" for "
            "%%PROGRAMFILES%%, and a normal user cannot write there: the self-extractor runs with the rights of "
            "whoever starts it\n",
            Utf8(folder).c_str());
  return true;
}

RunMemberSearch SearchForRun(const MakerOptionTexts& texts) {
  RunMemberSearch search;
  // Left empty without --run, which makes NoteRunCandidate and RunMemberRefusal do nothing.
  search.wanted = Utf8(texts.text[OptionRun]);
  search.found = false;
  search.kind = PlanWrite;
  return search;
}

void NoteRunCandidate(const MemberVerdict& verdict, RunMemberSearch* search) {
  if (search == nullptr || search->wanted.empty()) return;
  std::string name = verdict.name;
  // A folder's name may end in \. Without it a folder "tool.exe\" matches --run tool.exe and is
  // reported as a folder, not as missing.
  if (verdict.plan->kind == PlanFolder && !name.empty() && name.back() == '\\') name.pop_back();
  if (name != search->wanted) {
    std::u16string units, wanted;
    // A name that differs only in case is no match; it is kept as a hint for the message.
    if (Utf16(name.c_str(), &units) && Utf16(search->wanted.c_str(), &wanted) && Upper(units) == Upper(wanted))
      search->otherCase = name;
    return;
  }
  // A later member of the same name is the one left on disk.
  search->found = true;
  search->kind = verdict.plan->kind;
  // Copied into the search, so the text does not depend on the verdict's lifetime.
  search->reason = verdict.reason != nullptr ? verdict.reason : "";
}

std::string RunMemberRefusal(const RunMemberSearch& search) {
  if (search.wanted.empty()) return "";
  const std::string shown = "--run " + search.wanted;
  if (!search.found) {
    std::string refusal = shown + ": no member of the archive is named so (quorvex-sfx list shows their names)";
    // "--run Setup.exe" with a member "setup.exe" ends in "; one is named setup.exe".
    if (!search.otherCase.empty()) refusal += "; one is named " + search.otherCase;
    return refusal;
  }
  switch (search.kind) {
    case PlanWrite:
      return "";
    case PlanFolder:
      return shown + ": a folder of the archive, not a program";
    case PlanLink:
      return shown + ": a symbolic link, which the self-extractor never creates";
    // These kinds share the closing message, which gives the reason noted with the member. With no
    // default case, a compiler can warn when a new kind is not handled.
    case PlanUnsupported:
    case PlanNameRefused:
    case PlanNameUnformed:
    case PlanStop:
      break;
  }
  return shown + ": the self-extractor does not write this member: " + search.reason;
}

FileOptionsState PrintFileOptions(const char* path, int64_t archiveStart) {
  // The trailer ends where the archive starts, so with fewer bytes in front there can be no
  // options.
  if (archiveStart < static_cast<int64_t>(kMakerOptionsTrailerBytes)) return FileOptionsNone;
  SfxFile file = OpenPathForReading(path);
  if (file == kInvalidFile) return FileOptionsNone;
  uint8_t trailer[kMakerOptionsTrailerBytes];
  bool read = SeekFileTo(file, archiveStart - kMakerOptionsTrailerBytes) >= 0 &&
              ReadFileBytes(file, trailer, sizeof trailer) == sizeof trailer;
  uint32_t blockBytes = read ? MakerOptionsBlockBytes(trailer) : 0;
  std::vector<uint8_t> block(blockBytes);
  std::vector<char16_t> texts(blockBytes > 0 ? MakerOptionsTextUnits(blockBytes) : 0);
  MakerOptions options;
  // The order matters: the size is compared with archiveStart before the seek, which keeps the
  // offset from going below 0, and the block is parsed only once it was read in full. `options` is
  // used below only when all of this held.
  bool whole = blockBytes > 0 && blockBytes <= archiveStart && SeekFileTo(file, archiveStart - blockBytes) >= 0 &&
               ReadFileBytes(file, block.data(), blockBytes) == blockBytes &&
               ReadMakerOptions(block.data(), blockBytes, texts.data(), options);
  CloseFileHandle(file);
  if (!whole) {
    // The last 4 bytes of the trailer tell the two failures apart: without the magic number the
    // file simply has no options, with it there is a block that does not hold together.
    if (!read || ReadLe32(trailer + kMakerOptionsTrailerBytes - 4) != kMakerOptionsMagic) return FileOptionsNone;
    printf("options: damaged: the options block in front of the archive contradicts its trailer\n");
    return FileOptionsDamaged;
  }
  // In the order of MakerOption; the run arguments have no label because they are printed behind
  // the member they belong to.
  const char* const labels[kMakerOptionCount] = {"title", "destination", "runs", nullptr};
  for (int option = 0; option < kMakerOptionCount; ++option) {
    std::u16string text = options.text[option];
    if (option == OptionRunArguments) {
      // With a member to run, its arguments were printed on the "runs" line already; this line is
      // for arguments alone.
      if (text.empty() || options.text[OptionRun][0] != 0) continue;
      printf("run arguments, with no member to run: ");
    } else if (text.empty()) {
      continue;
    } else {
      printf("%s: ", labels[option]);
    }
    PrintEscaped(Utf8(text));
    // Gives one line such as "runs: setup.exe /quiet".
    if (option == OptionRun && options.text[OptionRunArguments][0] != 0) {
      putchar(' ');
      PrintEscaped(Utf8(options.text[OptionRunArguments]));
    }
    putchar('\n');
  }
  return FileOptionsShown;
}
