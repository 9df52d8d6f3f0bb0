// The extraction driver: one walk over every member of the archive, either
// refilling the member list or extracting the selected members.
#include "sfx_windows.h"
#include "walk_engine.h"
#include "walk_report.h"
#include "standard_error.h"
#include "stub_options.h"
#include "switches.h"

namespace {

// What the walk does after one member.
enum MemberStep {
  StepNextMember,
  StepEndWithReport,     // the walk ends with its closing report
  StepEndWithoutReport,  // the walk ends with its clean-up alone
  StepEndDamaged,        // the archive is damaged: said once, and no success reported
};

const char kDamagedArchiveStatus[] = "Extraction incomplete: the attached archive is damaged";

HWND gList;  // the member list of the walk that runs
bool gExtractionRan;
// The listing walk that ran last found nothing to list, or damage.
bool gListingUnusable;
// Each entry carries its member's ordinal in the archive as item data, which
// the sorted list keeps with the entry. An extraction walk turns ordinals
// into entry indexes through this table, built once from the list.
int32_t* gEntryOfMember;
int32_t gListedMembers;  // entries in the table
int32_t gMemberOrdinal;  // of the member the walk stands at
// "Use S&tored Paths" as the walk found it: the switch is held while the walk
// runs, and asking the button for every member costs more than a small
// member's header.
bool gStoredPaths;
// The walk's texts; a path is as long as the system takes. The status line
// names a member through member_progress.cpp; here it takes fixed texts and
// the closing report.
const int kFixedStatusUnits = kReportUnits;
char16_t* gPath;  // the plan's path of the member the walk stands at
char16_t gFolder[kPathUnits];
char16_t gStatus[kFixedStatusUnits];
// The folder the member written last went into, known to exist. Members of
// one folder mostly follow one another, and testing a folder costs more than
// writing a small member.
char16_t gReadyFolder[kPathUnits];
// The name the overwrite question shows, its bidirectional controls
// marked.
char16_t gPromptName[kPathUnits];

LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(window, message, wParam, lParam);
}

LPARAM TextParameter(const char16_t* text) { return reinterpret_cast<LPARAM>(text); }

void SetStatus(HWND dialog, const char16_t* text) { SendTo(GetDlgItem(dialog, IDC_STATUS), WM_SETTEXT, 0, TextParameter(text)); }

void SetFixedStatus(HWND dialog, const char* text) {
  gStatus[0] = 0;
  AppendAsciiToWide(text, gStatus, kFixedStatusUnits);
  SetStatus(dialog, gStatus);
}

void TellName(const char16_t* name, const char* caption) {
  ShowUnshownStatus();
  ShowNameMessage(name, caption);
}

void UnselectFoundEntry() { SendTo(gList, LB_SETSEL, FALSE, gSfx.lastFoundIndex); }

void NoteWhetherNameHasPath() {
  for (const char16_t* at = gSfx.member.name; *at != 0; ++at)
    if (IsPathSeparator(*at)) gSfx.namesHavePaths = true;
}

// A member without an entry leaves a gap in the ordinals, so the table
// reaches the highest ordinal listed.
void BuildEntryTable() {
  LRESULT count = SendTo(gList, LB_GETCOUNT, 0, 0);
  int32_t entries = count > 0 ? static_cast<int32_t>(count) : 0;
  gListedMembers = 0;
  for (int32_t index = 0; index < entries; ++index) {
    LRESULT ordinal = SendTo(gList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (ordinal >= gListedMembers) gListedMembers = static_cast<int32_t>(ordinal) + 1;
  }
  gEntryOfMember = static_cast<int32_t*>(AllocateBlock(static_cast<uint32_t>(gListedMembers + 1) * 4));
  for (int32_t ordinal = 0; ordinal < gListedMembers; ++ordinal) gEntryOfMember[ordinal] = LB_ERR;
  for (int32_t index = 0; index < entries; ++index) {
    LRESULT ordinal = SendTo(gList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (ordinal >= 0 && ordinal < gListedMembers) gEntryOfMember[ordinal] = static_cast<int32_t>(index);
  }
}

// True when the member's own entry is selected; a member the list does not
// hold has no entry and is passed over.
bool MatchListedMember() {
  gSfx.lastFoundIndex = gMemberOrdinal < gListedMembers ? gEntryOfMember[gMemberOrdinal] : LB_ERR;
  return SendTo(gList, LB_GETSEL, static_cast<WPARAM>(gSfx.lastFoundIndex), 0) > 0;
}

// Units at the start of `folder` that name a folder known to exist: the
// part it shares, up to a separator, with the folder written into last.
int ReadyUnits(const char16_t* folder) {
  int ready = 0;
  for (int at = 0;; ++at) {
    bool readyEnds = gReadyFolder[at] == 0 || gReadyFolder[at] == '\\';
    if (readyEnds && (folder[at] == 0 || folder[at] == '\\')) ready = at;
    if (gReadyFolder[at] == 0 || gReadyFolder[at] != folder[at]) return ready;
  }
}

// The member cannot be written where its path leads: said, and its entry
// stays selected. Folders left unmade because the user stopped the walk
// say nothing.
MemberStep FailMember(FailReason reason) {
  if (gSfx.progress.stopRequested) return StepEndWithoutReport;
  TellName(gPath, "Couldn't open...");
  NoteFailed(reason);
  return StepNextMember;
}

// A folder member writes no file: with stored paths its folder is created,
// and its entry is unselected only once the folder is there. A file in its
// place, or a path deeper than the system makes, fails this member alone.
MemberStep ExtractFolderMember() {
  if (gStoredPaths && !CreateFolders(gPath, ReadyUnits(gPath))) return FailMember(FailFolderNotMade);
  UnselectFoundEntry();
  NoteExtracted();
  return StepNextMember;
}

// The member's path as the overwrite question shows it: under the
// destination folder, without it.
const char16_t* PathUnderDestination(const char16_t* path) {
  const char16_t* folder = gSfx.destinationFolder;
  int at = 0;
  while (folder[at] != 0 && folder[at] == path[at]) ++at;
  if (folder[at] != 0) return NamePart(path);
  // A folder that ends in a separator ("C:\") is followed by the member's
  // own path at once.
  return path[at] == '\\' ? path + at + 1 : path + at;
}

// The existing-file policy. True when the member is to be written.
bool MayOverwrite() {
  switch (gSfx.overwriteMode) {
    case SkipExisting:
      return false;
    case ConfirmEach:
      MarkBidiControls(PathUnderDestination(gPath), gPromptName, kPathUnits);
      gSfx.promptName = gPromptName;
      ShowUnshownStatus();
      DialogBoxParamW(static_cast<HINSTANCE>(gSfx.instance), L"FileExist", nullptr, OverwriteDialogProc, 0);
      return gSfx.overwriteAnswer;
    case OverwriteAll:
      break;
  }
  return true;
}

// The folder the member's file goes into: the path up to its last
// separator, which stays after a drive ("C:\").
void FormMemberFolder() {
  gFolder[0] = 0;
  AppendWide(gPath, gFolder, kPathUnits);
  int end = WideLength(gFolder);
  while (end > 0 && gFolder[end - 1] != '\\') --end;
  if (end > 0 && !(end >= 2 && gFolder[end - 2] == ':')) --end;
  gFolder[end] = 0;
}

// Creates the member's folder unless the member written before went there
// or into a folder below it. False when it cannot be made (a file in its
// way, a path deeper than the system makes).
bool MakeMemberFolder() {
  FormMemberFolder();
  int ready = ReadyUnits(gFolder);
  if (gFolder[ready] == 0) return true;
  if (!CreateFolders(gFolder, ready)) return false;
  gReadyFolder[0] = 0;
  AppendWide(gFolder, gReadyFolder, kPathUnits);
  return true;
}

// A failed write or close: the file system took less than the member, and
// the members after it would only fail the same way.
MemberStep EndWithWriteFailure(const char* caption, uint32_t error) {
  DiscardTemporary();
  TellName(FailureText(gPath, error), caption);
  NoteFailed(FailWriteFailed);
  return StepEndWithReport;
}

// The reason of each DecodeStatus but DecodeIntact and DecodeStopped.
const FailReason kFailureOfDecoding[] = {FailDamagedData, FailDamagedData, FailDamagedData, FailWriteFailed,
                                         FailChecksum,    FailUnsupported, FailDamagedData};

// The member's temporary is open and written: it replaces the target only
// when the member passed; otherwise it goes and the target stays as it was,
// its entry selected. A member the user stopped ends the walk and then the
// program, which takes the temporary with it.
MemberStep FinishMember(DecodeStatus outcome) {
  if (outcome == DecodeStopped) {
    DiscardTemporaryAtEnd();
    NoteEnding(EndedByUser);
    return StepEndWithoutReport;
  }
  if (outcome == DecodeIntact) {
    StampOutput();
    PlaceTemporaryIfTargetFree(gPath);
  }
  uint32_t closeError = CloseOutput();
  if (outcome == DecodeWriteFailed) return EndWithWriteFailure("Error Writing...", gSfx.outputError);
  if (closeError != 0) return EndWithWriteFailure("Error Closing...", closeError);
  if (outcome != DecodeIntact) {
    DiscardTemporary();
    NoteFailed(kFailureOfDecoding[outcome]);
    return StepNextMember;
  }
  if (!ReplaceTargetWithTemporary(gPath)) return FailMember(FailCouldNotOpen);
  UnselectFoundEntry();
  NoteExtracted();
  NotePlacedMember(gPath);
  return StepNextMember;
}

// The plan's member under the list's selection, the files that exist and
// the user's answers.
MemberStep ExtractMember(const MemberPlan& plan) {
  if (!MatchListedMember()) return StepNextMember;
  gPath = plan.path;
  switch (plan.kind) {
    case PlanLink:
      NoteFailed(FailLinkNotMade);
      return StepNextMember;
    case PlanNameRefused:
      NoteFailed(FailNameRefused);
      return StepNextMember;
    case PlanStop:
      return StepNextMember;
    case PlanFolder:
      return ExtractFolderMember();
    case PlanNameUnformed:
      return FailMember(FailNameRefused);
    case PlanUnsupported:
      ShowRefusedMember(gPath);
      ShowMessage("Unsupported compression method", "Unable to extract...");
      NoteFailed(FailUnsupported);
      // The status line keeps naming the member the walk ended at.
      return StepEndWithoutReport;
    case PlanWrite:
      break;
  }

  // "Overwrite (don't ask)" replaces a file that is there as it writes a new
  // one, so the name is not looked up first: under Wine a lookup of a name
  // costs about as much as creating the file. A folder where the file goes
  // is never replaced, nor asked about.
  if (gSfx.overwriteMode != OverwriteAll && PathExists(gPath)) {
    if (FolderExists(gPath)) return FailMember(FailCouldNotOpen);
    if (!MayOverwrite()) {
      UnselectFoundEntry();
      NoteSkipped();
      NotePlacedMember(gPath);
      return StepNextMember;
    }
  } else if (!MakeMemberFolder()) {
    return FailMember(FailFolderNotMade);
  }

  if (!CreateTemporaryBeside(gPath)) return FailMember(FailCouldNotOpen);
  BeginMemberProgress(gPath);
  DecodeStatus outcome = DecodeMember(*plan.method);
  EndMemberProgress();
  return FinishMember(outcome);
}

void ListMember(const MemberPlan& plan) {
  if (!plan.listed) return;
  LRESULT index = SendTo(gList, LB_ADDSTRING, 0, TextParameter(plan.display));
  if (index >= 0) SendTo(gList, LB_SETITEMDATA, static_cast<WPARAM>(index), gMemberOrdinal);
}

void CloseWithReport(HWND dialog, bool listing) {
  bool nothingListed = SendTo(gList, LB_GETCOUNT, 0, 0) == 0;
  if (listing) {
    if (nothingListed) ShowMessage("Can't read archive header", "Error...");
  } else if (nothingListed) {
    // Nothing could be extracted, so nothing passed.
    SetFixedStatus(dialog, "Can't read archive header");
  } else {
    FormReportText(gWalkReport, gStatus, kFixedStatusUnits);
    SetStatus(dialog, gStatus);
    if (SwitchGiven(SwitchSilent)) TellStandardError(gStatus, "");
  }
}

// What a stop the header walk reported means for the extraction's report.
void NoteStop(WalkOutcome stop) {
  if (stop == WalkSplitVolume) NoteEnding(EndedSplitVolume);
  if (stop == WalkGarbled) NoteFailed(FailEncrypted);
  if (stop == WalkNoName || stop == WalkDamaged || stop == WalkCutShort) NoteEnding(EndedDamaged);
}

// A stop the header walk reported: what it says at once, and how the walk
// ends.
MemberStep EndForStop(WalkOutcome stop) {
  const StopMessage& message = MessageForStop(stop);
  if (message.toldAtOnce) ShowMessage(message.text, message.caption);
  if (message.closing == StopAsDamaged) return StepEndDamaged;
  return message.closing == StopWithReport ? StepEndWithReport : StepEndWithoutReport;
}

// Exit taken during the walk, perhaps while a message box of it was open,
// ends the walk before the next member.
MemberStep WalkMembers(WalkEngine& walk, bool listing) {
  for (;;) {
    if (gSfx.progress.stopRequested) return StepEndWithoutReport;
    const MemberPlan& plan = NextPlan(walk);
    if (plan.kind == PlanStop) {
      if (!listing) NoteStop(plan.stop);
      return EndForStop(plan.stop);
    }
    // A member without an entry (a folder entry for the destination itself)
    // has nothing to list or to make.
    if (!plan.listed) continue;
    gMemberOrdinal = plan.ordinal;
    NoteWhetherNameHasPath();
    if (listing) {
      ListMember(plan);
    } else {
      MemberStep step = ExtractMember(plan);
      if (step != StepNextMember) return step;
    }
  }
}

void CloseDamaged(HWND dialog, bool listing) {
  const StopMessage& message = MessageForStop(WalkDamaged);
  ShowUnshownStatus();
  ShowMessage(message.text, message.caption);
  if (!listing) SetFixedStatus(dialog, kDamagedArchiveStatus);
}

}  // namespace

uint8_t ExtractionExitCode() {
  if (gExtractionRan) return ReportExitCode(gWalkReport);
  return gListingUnusable ? ExitArchiveUnusable : ExitStoppedByUser;
}

void WalkArchive(HWND dialog, bool listing) {
  if (gSfx.walkRunning) return;
  WalkEngine walk;
  if (StartWalk(walk) == WalkUnreachable) {
    if (!listing) {
      BeginReport();
      NoteEnding(EndedDamaged);
      gExtractionRan = true;
    }
    gListingUnusable = listing;
    EndForStop(WalkUnreachable);
    return;
  }
  gSfx.walkRunning = true;
  gSfx.progress.stopRequested = false;
  gList = GetDlgItem(dialog, IDC_MEMBER_LIST);
  gStoredPaths = SendTo(GetDlgItem(dialog, IDC_STORED_PATHS), BM_GETCHECK, 0, 0) == BST_CHECKED;
  walk.storedPaths = gStoredPaths;
  walk.folder = gSfx.destinationFolder;
  gSfx.lastFoundIndex = -1;
  gSfx.namesHavePaths = false;
  if (listing) {
    // A list that is on screen would repaint after every entry added.
    SendTo(gList, WM_SETREDRAW, FALSE, 0);
    SendTo(gList, LB_RESETCONTENT, 0, 0);
  } else {
    BuildEntryTable();
    gReadyFolder[0] = 0;
    BeginReport();
    gExtractionRan = true;
    BeginWalkProgress(dialog);
  }

  MemberStep end = WalkMembers(walk, listing);
  // With nothing listed there is nothing to extract, which is no success.
  if (!listing && gListedMembers == 0) NoteEnding(EndedDamaged);
  ShowUnshownStatus();
  if (listing) {
    gListingUnusable = end == StepEndDamaged || SendTo(gList, LB_GETCOUNT, 0, 0) == 0;
    SendTo(gList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(gList, nullptr, TRUE);
  }
  if (end == StepEndWithReport) CloseWithReport(dialog, listing);
  if (end == StepEndDamaged) CloseDamaged(dialog, listing);

  EndWalk(walk);
  if (!listing) ReleaseBlock(gEntryOfMember);
  gEntryOfMember = nullptr;
  if (!gSfx.namesHavePaths) {
    HWND storedPaths = GetDlgItem(dialog, IDC_STORED_PATHS);
    SendTo(storedPaths, BM_SETCHECK, BST_UNCHECKED, 0);
    EnableWindow(storedPaths, FALSE);
  }
  gSfx.walkRunning = false;
  EndProgramAfterWalk();
}
