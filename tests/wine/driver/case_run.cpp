/*
 * Runs one case from an empty folder to its list of failures. Run clears the case folder, hands
 * the steps one by one to RunStep, stops after the first step that adds a failure, and otherwise
 * ends by checking that the program has gone. The handlers, the program and the dialog view report
 * into the shared failures_, which is therefore also what ends the loop. Step texts carry $ names
 * that Expand turns into paths and messages, and the paths expected in the case folder are
 * gathered in known_ along the way.
 */
#include "case_run.h"

#include <stdio.h>

#include <algorithm>

#include "driver_files.h"
#include "driver_options.h"
#include "driver_text.h"

namespace sfxdriver {

bool verbose = false;

// Members are set up in the order the class declares them: out_ needs caseFolder_, and program_
// and view_ need failures_. The deadline is counted from here, so time spent before Run counts
// against the case.
CaseRun::CaseRun(const Case& c, const std::string& binFolder, const std::string& dataFolder,
                 const std::string& workFolder)
    : case_(c),
      bin_(binFolder),
      data_(dataFolder),
      caseFolder_(PathIn(workFolder, c.name)),
      out_(PathIn(caseFolder_, "out")),
      program_(failures_, GetTickCount() + static_cast<DWORD>(c.timeoutSeconds) * 1000, c.sampleStatus),
      view_(failures_) {}

std::vector<std::string> CaseRun::Run() {
  // What an earlier run left would otherwise reach the tree check, and MakeProgram would take an
  // old executable for the one it is to make.
  RemoveTree(caseFolder_);
  if (!MakeFolders(out_)) Fail("cannot make " + out_);
  known_.insert(Lower(case_.exeName));
  // An exeName with a folder brings that folder along: "sub\a.exe" notes both "sub\a.exe" and
  // "sub".
  if (case_.exeName.find('\\') != std::string::npos)
    known_.insert(Lower(case_.exeName.substr(0, case_.exeName.find('\\'))));
  known_.insert("out");
  for (size_t i = 0; i < case_.steps.size() && !failures_.Any(); ++i) {
    failures_.step = static_cast<int>(i);
    DWORD stepStart = GetTickCount();
    RunStep(case_.steps[i]);
    if (verbose)
      printf("  step %zu (act %d) took %lu ms\n", i + 1, static_cast<int>(case_.steps[i].act),
             static_cast<unsigned long>(GetTickCount() - stepStart));
    // Asked only while nothing has failed, so a step that already reported a failure does not get
    // a second line here for the time.
    if (!failures_.Any() && program_.TimedOut()) Fail("the case ran out of time");
  }
  if (!failures_.Any()) {
    failures_.step = -1;
    if (program_.StillRuns()) Fail("the program still runs after the last step");
    if (case_.checkTree) CheckTree();
  }
  if (case_.removeAfter) RemoveTree(caseFolder_);
  return failures_.Lines();
}

void CaseRun::RunStep(const Step& step) {
  switch (step.act) {
    case Act::Seed: DoSeed(step); break;
    case Act::SeedDir: DoSeedDir(step); break;
    case Act::Start: DoStart(); break;
    case Act::Box: DoBox(step); break;
    case Act::Boxes: DoBoxes(); break;
    case Act::Ask: DoAsk(step); break;
    case Act::List: case Act::ListSet: DoList(step); break;
    case Act::ListCount: DoListCount(step); break;
    case Act::State: DoState(step); break;
    case Act::FolderText: ExpectText(Control(IDC_EXTRACT_PATH), Expand(step.text), "folder text"); break;
    case Act::Status: ExpectText(Control(IDC_STATUS), Expand(step.text), "status line"); break;
    case Act::Click: DoClick(step); break;
    case Act::ClickNow: DoClickNow(step); break;
    case Act::Extract: DoExtract(); break;
    case Act::Key: DoKey(step); break;
    case Act::SetFolder: DoSetFolder(step); break;
    case Act::SetSel: DoSetSel(step); break;
    case Act::SelectOnly: DoSelectOnly(step); break;
    case Act::Exit: DoExit(step); break;
    case Act::CloseBox: DoCloseBox(step); break;
    case Act::Ended: program_.ExpectEnd("waiting for the end", step.exitCode); break;
    case Act::Written: DoWritten(Expand(step.path), Expand(step.source), step.stamp); break;
    case Act::Absent: DoAbsent(step); break;
    case Act::Unattended: DoUnattended(step); break;
    case Act::Untouched: DoUntouched(step); break;
    case Act::Marked: DoMarked(step); break;
    case Act::Drop: DoDrop(step); break;
    case Act::WrittenLarge: DoWrittenLarge(step); break;
    case Act::Folder: DoFolder(step); break;
    case Act::MayExist: NoteKnown(Deep(step.path)); break;
    case Act::WrittenTree: DoWrittenTree(step); break;
    case Act::MapDrive: DoMapDrive(step); break;
    case Act::StatusesSeen: DoStatusesSeen(step); break;
    case Act::SharesSeen: DoSharesSeen(step); break;
    case Act::NoShares: DoNoShares(step); break;
    case Act::StopDuring: DoStopDuring(step); break;
    case Act::ExtractUntilShare: AwaitShare(step); break;
    case Act::AltKey: DoAltKey(step); break;
    case Act::PostNow: PostWayOut(step.way); break;
    case Act::Timed: DoTimed(step); break;
    case Act::CrossCheck: DoCrossCheck(step); break;
    case Act::Caption: ExpectText(program_.MainWindow(), step.text, "caption"); break;
    case Act::ControlText: ExpectText(Control(step.control), Expand(step.text), "control text"); break;
    case Act::Marker: DoMarker(step); break;
    case Act::Clear: RemoveTree(Expand(step.path)); break;
    case Act::ExtractToEnd: DoExtractToEnd(step); break;
  }
}

std::string CaseRun::Expand(const std::string& text) const {
  // $OUTSLASH has to go before $OUT, which is its beginning: the other way round "$OUTSLASH/a"
  // would become the output folder followed by "SLASH/a".
  std::string expanded = Replace(
      Replace(Replace(Replace(Deep(text), "$OUTSLASH", Replace(out_, "\\", "/")), "$OUT", out_), "$CASE", caseFolder_),
      "$DRIVE", drive_);
  expanded = Replace(Replace(expanded, "$TEMP", TempFolder()), "$LOCALAPPDATA", LocalAppDataFolder());
  return Replace(expanded, "$DISKFULL", SystemReason(ERROR_DISK_FULL));
}

// A folder below the output folder whose absolute path has `length`
// characters, in components of at most 100.
std::string CaseRun::DeepFolder(size_t length, char letter) const {
  std::string relative;
  // One character goes to the backslash after out_. With an out_ of 50 characters and a length of
  // 256, 205 remain: two components of 100 with their backslashes leave 3 for the last, and 50 + 1
  // + 101 + 101 + 3 is 256. The count is unsigned, so out_ must be shorter than length.
  size_t remaining = length - out_.size() - 1;
  while (remaining > 100) {
    // The 2 kept back are this component's backslash and at least one character for the last
    // component: with 101 remaining it takes 99 and leaves 1.
    size_t take = std::min<size_t>(100, remaining - 2);
    relative += std::string(take, letter) + "\\";
    remaining -= take + 1;
  }
  return relative + std::string(remaining, static_cast<char>(letter + 1));
}

std::string CaseRun::Deep(const std::string& text) const {
  return Replace(Replace(Replace(text, "$DEEP256", DeepFolder(256, 'c')), "$DEEP300", DeepFolder(300, 'p')),
                 "$DEEP3900", DeepFolder(3900, 'l'));
}

// Notes each folder on the way as well as the path itself: "A/b/" adds "out\a" and "out\a\b", the
// empty part after the last slash being skipped.
void CaseRun::NoteKnown(const std::string& relative) {
  std::string path = "out";
  for (const std::string& part : Split(Replace(relative, "/", "\\"), '\\')) {
    if (part.empty()) continue;
    path += "\\" + part;
    known_.insert(Lower(path));
  }
}

bool CaseRun::BuildProgram(std::string* exePath) {
  if (case_.shape == Shape::Options) return MakeProgram(exePath);
  std::string stub;
  std::string stubPath =
      case_.shape == Shape::Made ? PathIn(data_, case_.archive) : PathIn(bin_, case_.program + ".exe");
  if (!ReadWholeFile(stubPath, &stub)) {
    Fail("cannot read " + stubPath);
    return false;
  }
  std::string bytes = stub;
  switch (case_.shape) {
    case Shape::Bare: case Shape::Appended: case Shape::Made: case Shape::Options: break;
    case Shape::CutShort: bytes.resize(bytes.size() - static_cast<size_t>(case_.shapeBytes)); break;
    case Shape::PlusOne: bytes += static_cast<char>(case_.shapeBytes); break;
  }
  *exePath = PathIn(caseFolder_, case_.exeName);
  MakeFolders(exePath->substr(0, exePath->find_last_of('\\')));
  if (!WriteWholeFile(*exePath, bytes)) {
    Fail("cannot write " + *exePath);
    return false;
  }
  // The archive is added once the stub is on disk, so it starts right where the stub ends.
  if (case_.shape == Shape::Appended && !AppendWholeFile(*exePath, PathIn(data_, case_.archive))) {
    Fail("cannot append the archive " + case_.archive);
    return false;
  }
  return true;
}

// Made once for the case, by the command the bin folder holds.
bool CaseRun::MakeProgram(std::string* exePath) {
  *exePath = PathIn(caseFolder_, case_.exeName);
  // Run emptied the folder, so a file found here comes from an earlier step of this case, and a
  // second start uses the same program.
  if (IsFile(*exePath)) return true;
  MakeFolders(exePath->substr(0, exePath->find_last_of('\\')));
  std::vector<std::string> options;
  for (const std::string& option : case_.makeOptions) options.push_back(Expand(option));
  known_.insert("make.txt");
  std::string error;
  if (!MakeWithOptions(PathIn(bin_, "quorvex-sfx.exe"), PathIn(data_, case_.archive), *exePath, options,
                       PathIn(caseFolder_, "make.txt"), &error)) {
    Fail(error);
    return false;
  }
  return true;
}

}  // namespace sfxdriver
