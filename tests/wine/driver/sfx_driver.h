// The end-to-end driver: starts a self-extractor under Wine, works its
// dialogs as a user would and checks what it shows and writes. Each case
// is a row of a table: the self-extractor to build and a list of steps,
// run in order; a step either acts or checks (or both).
#pragma once
#include <string>
#include <vector>

#include "control_ids.h"

namespace sfxdriver {

// How the self-extracting file is put together from the built stub.
enum class Shape {
  Bare,      // the stub alone
  Appended,  // the stub followed by the archive
  CutShort,  // the stub without its last `shapeBytes` bytes, nothing appended
  PlusOne,   // the stub followed by one byte of value `shapeBytes`
  Made,      // `archive` is a whole self-extractor, made by quorvex-sfx
  // Made from `archive` by quorvex-sfx.exe make with `makeOptions`
  // (driver_options.h), once for the case.
  Options,
};

enum class Act {
  Seed,          // before Start: a file `path` in the output folder holding `bytes`
  SeedDir,       // before Start: a folder `path` in the output folder
  Start,         // start the program and wait until it is idle or shows a window
  Box,           // the next window is a message box of `text` and `caption`; press OK
  Boxes,         // press OK on every message box the program shows until it is idle, noting each
  Ask,           // the next window is the overwrite question of `text`: `answer`, after ticking `dontAskAgain`
  List,          // the list's `entries` and their selection: "+sel|-unsel|..."
  ListSet,       // as List, but in any order (names the sort does not settle)
  ListCount,     // `count` entries, `selected` of them selected
  State,         // check and radio states: `tokens` (see DoState in the runner), `whileOpen` a window of the walk
  FolderText,    // the folder edit holds `text`
  Status,        // the status line holds `text`
  Click,         // BM_CLICK on `control`, then wait
  ClickNow,      // BM_CLICK on `control` while a window of the walk is open; it must return at once
  Extract,       // press "&Extract" (BM_CLICK on IDOK), then wait
  Key,           // `key` posted to `control`, then wait
  SetFolder,     // type `text` into the folder edit
  SetSel,        // LB_SETSEL: entry `index` selected or not (`select`)
  SelectOnly,    // the entries whose text is one of `entries` ("name|name") selected, every other one not
  Exit,          // press "E&xit"; the program must end with exit code `exitCode`
  CloseBox,      // close the main dialog with its close box; it must end with `exitCode`
  Ended,         // the program must have ended (or end now) with `exitCode`
  Written,       // file `path` holds the bytes named by `source` and carries `stamp` ("dos:", "utc:" or
                 // "times:WRITE|ACCESS"; after "run:" the last-write time alone, of a program run since)
  Untouched,     // file `path` still holds its seeded bytes and seeded time
  Marked,        // file `path` of gigabytes: source `source`'s size and marked regions, `stamp`; then removed
  Drop,          // file `path`, checked already, is removed to free the disk (a file of gigabytes)
  WrittenLarge,  // file `path` of gigabytes holds every byte of `source` (a file of the data folder, compared
                 // piece by piece) and carries `stamp`; then removed
  Folder,        // folder `path` exists
  MayExist,      // `path` and the folders along it may exist (made by a walk stopped or failed midway)
  WrittenTree,   // every file and folder under `source` (in the data folder) is under folder `path`; files
                 // with `stamp`
  StatusesSeen,  // at least `count` different "Extracting: " texts were seen while the walks ran
  SharesSeen,    // at least `count` shares ("Extracting: ...  37%") were seen while the walks ran, each above
                 // the last
  NoShares,      // no share was seen, in at least `count` samples of the status line
  StopDuring,    // press "&Extract" (unless `walkRuns`: pressed already), and once a share shows, post the
                 // way out `way`; the program must end early
  ExtractUntilShare,  // press "&Extract" and wait until a share shows; the walk still runs
  AltKey,        // Alt and `key` (an upper-case letter) pressed on the dialog: a control's mnemonic
  PostNow,       // post the way out `way` at once, while a window of the walk is open
  Timed,         // print how long the Start and Extract steps took (`text` the label)
  MapDrive,      // before Start: folder `path` in the output folder is the root of the spare drive $DRIVE
  Absent,        // nothing exists at the absolute path `path` ($OUT and the other names expanded)
  // Start the program with `text` behind its name ($OUT and the other names
  // expanded) and its standard error in a file; it must end by itself
  // within the case's time with `exitCode`, no window of it ever seen, and
  // its standard error must hold `caption` (UTF-8) in its lines.
  Unattended,
  CrossCheck,    // the list after an extraction against quorvex-sfx's verdicts, saved as `verdicts`
                 // (cross_check.h)
  Caption,       // the main dialog's caption is `text`
  ControlText,   // the main dialog's control `control` holds `text` ($OUT and the other names expanded)
  // File `path` (under the output folder, or absolute through a name such
  // as $TEMP) appears within the case's time and holds `text` (expanded),
  // whatever its time: what a program the self-extractor started wrote.
  Marker,
  Clear,         // before Start: nothing is left at the absolute path `path` (expanded)
  ExtractToEnd,  // press "&Extract"; the program must end by itself with `exitCode`
};

// Answers to the overwrite question.
enum Answer { AnswerYes = 1, AnswerNo = 2, AnswerClose = 3, AnswerEscape = 4 };

// Ways out of the dialog posted while a member is written.
enum StopBy { StopByExit = 1, StopByEscape = 2, StopByCloseBox = 3 };

// One step's parameters, by name; a step reads those its Act names.
struct Step {
  Act act;
  std::string path;
  std::string text;
  std::string caption;
  std::string entries;
  std::string tokens;
  std::string bytes;
  std::string source;
  std::string stamp;
  std::string verdicts;
  int control = 0;
  int key = 0;
  int count = 0;
  int selected = 0;
  int index = 0;
  bool select = false;
  Answer answer = AnswerYes;
  bool dontAskAgain = false;
  StopBy way = StopByExit;
  bool walkRuns = false;
  bool whileOpen = false;
  int exitCode = 0;
};

struct Case {
  std::string group;  // the CTest test that runs it
  std::string name;
  std::string program;  // "Merovin" or "Poradex"
  std::string archive;  // under the data folder ("arj/plain.arj"); empty: none
  Shape shape = Shape::Appended;
  int shapeBytes = 0;
  std::string exeName = "sfx.exe";  // may name a folder of the case's folder to put it in
  // The program's current folder, relative to the output folder; empty:
  // the output folder.
  std::string startFolder;
  int oemCodePage = 0;  // non-zero: the case runs only where the system's OEM code page is this
  std::vector<Step> steps;
  // Behind the program's quoted name on its command line ($OUT and the
  // other names expanded); empty: nothing.
  std::string arguments;
  int timeoutSeconds = 60;  // for the whole case
  // False: what lies in the output folder is checked by the caller (the
  // benchmark's timed runs), not against the files the steps name.
  bool checkTree = true;
  // False: the status line is not read while a command runs (the benchmark's
  // timed runs), since a sample answered at once brings the next one sooner,
  // and that load on the shared Wine server would be counted as the program's.
  bool sampleStatus = true;
  // True: the case's folder goes once the case is checked (members of
  // gigabytes, which no later step reads).
  bool removeAfter = false;
  // Shape::Options: quorvex-sfx make's options and their values
  // ({"--title", "Setup", "--dest", "$OUT\\x"}), each expanded.
  std::vector<std::string> makeOptions;
};

// A case of `program` over `archive` (appended to the stub).
Case MakeCase(const std::string& program, const std::string& group, const std::string& name,
              const std::string& archive, std::vector<Step> steps);

std::vector<Case> MerovinCases();
// Self-extractors quorvex-sfx packed from folders (packed_cases.cpp).
std::vector<Case> PackedCases();
std::vector<Case> PoradexCases();
std::vector<Case> NameCases();
std::vector<Case> UnattendedCases();
std::vector<Case> OptionCases();
// A case per archive of the data folder's verdicts/index-SET.txt
// (command_verdicts.sh), in group "crosscheck" (SET small) or
// "crosscheck-large" (SET large); none when the index is missing.
std::vector<Case> CrossCheckCases(const std::string& dataFolder);

// Step builders, so the tables read as tables.
Step Seed(const std::string& path, const std::string& bytes);
Step SeedDir(const std::string& path);
Step Start();
Step Box(const std::string& text, const std::string& caption);
Step Ask(const std::string& prompt, Answer answer, bool dontAskAgain = false);
Step List(const std::string& entries);
Step ListSet(const std::string& entries);
Step ListCount(int entries, int selected);
Step State(const std::string& tokens);
Step FolderText(const std::string& text);
Step Status(const std::string& text);
Step Click(int control);
Step ClickNow(int control);
Step StateNow(const std::string& tokens);
Step Extract();
Step Key(int virtualKey, int control);
Step SetFolder(const std::string& text);
Step SetSel(int index, bool selected);
Step SelectOnly(const std::string& names);
// The program's exit codes: every selected member extracted, a member
// failed or was refused, no archive or a damaged one or bad switches,
// stopped by the user (the dialog left before any extraction too).
const int kExitAll = 0;
const int kExitFailed = 1;
const int kExitUnusable = 2;
const int kExitStopped = 3;
// Not a code: 1 or 2 (a member failed, or the archive is damaged).
const int kExitFailedOrUnusable = -2;
// Not a code: as the saved "quorvex-sfx test" of a CrossCheck step said,
// 0 when it said 0, else 1 or 2.
const int kExitLikeCommand = -1;
Step Exit(int exitCode);
Step CloseBox(int exitCode);
Step Ended(int exitCode);
Step Written(const std::string& path, const std::string& source, const std::string& dosStamp);
Step Untouched(const std::string& path);
Step Marked(const std::string& path, const std::string& source, const std::string& stamp);
Step Drop(const std::string& path);
Step WrittenLarge(const std::string& path, const std::string& source, const std::string& stamp);
Step Folder(const std::string& path);
Step MayExist(const std::string& path);
Step WrittenTree(const std::string& folder, const std::string& sourceSet, const std::string& dosStamp);
Step SharesSeen(int atLeast);
Step NoShares(int samplesAtLeast);
Step StopDuring(StopBy how, bool walkRuns = false);
Step ExtractUntilShare();
Step AltKey(char letter);
Step PostNow(StopBy how);
Step Timed(const std::string& label);
Step StatusesSeen(int atLeast);
Step MapDrive(const std::string& folder);
Step Absent(const std::string& path);
Step Unattended(const std::string& arguments, int exitCode, const std::string& errorText);
Step Boxes();
Step CrossCheck(const std::string& verdicts);
Step Caption(const std::string& text);
Step ControlText(int control, const std::string& text);
Step Marker(const std::string& path, const std::string& text);
Step Clear(const std::string& path);
Step ExtractToEnd(int exitCode);

// Paths relative to the output folder may hold $DEEP256, $DEEP300 or
// $DEEP3900: a folder path below the output folder that makes the absolute
// path exactly 256, 300 or 3,900 characters long.

}  // namespace sfxdriver
