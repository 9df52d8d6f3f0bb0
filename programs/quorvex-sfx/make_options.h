// make's options for the file it makes (--title, --dest, --run,
// --run-args): their checks, the search for the member --run names, and
// what `test` and `list` show of the options a file carries.
#pragma once
#include <string>

#include "archive_check.h"
#include "command_line.h"
#include "maker_options_block.h"

// The rows of make's option table.
#define SFX_MAKER_OPTION_ROWS                                                                                   \
  {"--title", nullptr, "TEXT", "the self-extractor's caption (at most 256 characters)"},                       \
      {"--dest", nullptr, "FOLDER",                                                                             \
       "the folder it offers: C:\\..., \\\\server\\share\\..., one relative to the self-extractor, or "        \
       "%TEMP%, %LOCALAPPDATA%, %PROGRAMFILES% or %DESKTOP%, alone or followed by \\..."},                     \
      {"--run", nullptr, "MEMBER", "an .exe member to start when every member is extracted (as list names it)"}, \
      {"--run-args", nullptr, "TEXT", "what follows the member's quoted path on its command line (with --run)"}

// Why a text cannot be the option, in one line naming the option; empty
// when it can. Texts are UTF-16, "/" already taken as "\".
std::string TitleRefusal(const std::u16string& title);
// `programFiles` is set when the folder is under %PROGRAMFILES%.
std::string DestinationRefusal(const std::u16string& folder, bool* programFiles);
// `member` is set to the name as `list` shows it, its separators "\".
std::string RunNameRefusal(const std::u16string& run, std::u16string* member);

// Reads and checks the options from the command line into `texts`; false
// with the one line that says what is wrong. A %PROGRAMFILES% destination
// is accepted with a warning on standard error.
bool ReadMakerOptionTexts(const ParsedCommand& parsed, MakerOptionTexts* texts, std::string* problem);

// The member --run names, looked for among those a check reports.
struct RunMemberSearch {
  std::string wanted;  // UTF-8, as `list` shows it; empty: no --run
  bool found;
  PlanKind kind;
  std::string reason;      // the verdict's, when the member would fail
  std::string otherCase;   // a member whose name differs in case only
};
RunMemberSearch SearchForRun(const MakerOptionTexts& texts);
void NoteRunCandidate(const MemberVerdict& verdict, RunMemberSearch* search);
// Empty when there is no --run or it names a file member the
// self-extractor writes; else the one line that says why it cannot be run.
std::string RunMemberRefusal(const RunMemberSearch& search);

enum FileOptionsState {
  FileOptionsNone,     // no block in front of the archive
  FileOptionsShown,
  FileOptionsDamaged,  // a trailer whose block contradicts it (said on standard output)
};
// A line for each option the file's block carries, in front of its archive
// at `archiveStart`.
FileOptionsState PrintFileOptions(const char* path, int64_t archiveStart);
