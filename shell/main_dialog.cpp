// The main dialog: destination folder, member list, stored-paths switch,
// overwrite policy and selection buttons. Its state lives in the controls
// and in gSfx.
#include "sfx_windows.h"
#include "stub_options.h"
#include "switches.h"

namespace {

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void SetCheck(HWND dialog, int id, WPARAM state) {
  SendMessageW(Control(dialog, id), BM_SETCHECK, state, 0);
}

bool IsChecked(HWND dialog, int id) {
  return SendMessageW(Control(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SelectAllMembers(HWND dialog, bool selected) {
  SendMessageW(Control(dialog, IDC_MEMBER_LIST), LB_SETSEL, selected ? TRUE : FALSE, -1);
}

char16_t gCurrentFolder[kPathUnits];
// Exit taken while an extraction walk ran: whatever the walk did after, the
// user stopped it.
bool gStoppedDuringWalk;
// The member the maker named could not be started after the last extraction.
bool gRunFailed;
// The run check box's text: "&Run " and the member's stored path, each "&"
// doubled.
char16_t gRunBoxText[2 * kMakerOptionMaxUnits[OptionRun] + 8];

// The current folder at whatever length it has; empty when the system
// cannot say.
void ReadCurrentFolder() {
  DWORD length = GetCurrentDirectoryW(kPathUnits, reinterpret_cast<wchar_t*>(gCurrentFolder));
  if (length == 0 || length >= static_cast<DWORD>(kPathUnits)) gCurrentFolder[0] = 0;
}

void FolderFromCurrentDirectory(HWND dialog) {
  ReadCurrentFolder();
  SendMessageW(Control(dialog, IDC_EXTRACT_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(gCurrentFolder));
}

// The Extract Path box as typed, at any length; the caller releases it.
// Asked with the messages GetWindowTextW would send to a window of this
// process, so the stubs import two functions fewer: their imports took
// exactly 1,536 bytes of the file, where one more would have added 512.
char16_t* TypedFolder(HWND dialog) {
  HWND box = Control(dialog, IDC_EXTRACT_PATH);
  int length = static_cast<int>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
  if (length < 0) length = 0;
  char16_t* typed = static_cast<char16_t*>(AllocateBlock(static_cast<uint32_t>(length + 1) * 2));
  int got = static_cast<int>(SendMessageW(box, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                          reinterpret_cast<LPARAM>(typed)));
  typed[got > 0 && got <= length ? got : 0] = 0;
  return typed;
}

// The maker's caption, folder and member to run, each when given; the run
// check box shows only then.
void ApplyMakerOptions(HWND dialog) {
  if (OptionGiven(OptionTitle))
    SendMessageW(dialog, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(OptionText(OptionTitle)));
  if (gOptionFolder[0] != 0)
    SendMessageW(Control(dialog, IDC_EXTRACT_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(gOptionFolder));
  if (OptionGiven(OptionRun)) {
    HWND box = Control(dialog, IDC_RUN_AFTER);
    RunBoxText(OptionText(OptionRun), gRunBoxText, sizeof gRunBoxText / 2);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(gRunBoxText));
    SetCheck(dialog, IDC_RUN_AFTER, BST_CHECKED);
    SetWindowPos(box, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

// /D= and /O preset the dialog as a user would; under /S the extraction
// starts as soon as the dialog's loop runs, in a dialog that is never shown.
void ApplySwitches(HWND dialog) {
  if (gSwitches.folder != nullptr) {
    char16_t* folder = static_cast<char16_t*>(AllocateBlock(static_cast<uint32_t>(gSwitches.folderUnits + 1) * 2));
    for (int unit = 0; unit < gSwitches.folderUnits; ++unit) folder[unit] = gSwitches.folder[unit];
    folder[gSwitches.folderUnits] = 0;
    SendMessageW(Control(dialog, IDC_EXTRACT_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder));
    ReleaseBlock(folder);
  }
  if (SwitchGiven(SwitchOverwrite)) {
    SetCheck(dialog, IDC_CONFIRM, BST_UNCHECKED);
    SetCheck(dialog, IDC_OVERWRITE, BST_CHECKED);
    gSfx.overwriteMode = OverwriteAll;
  } else if (SwitchGiven(SwitchSilent)) {
    gSfx.overwriteMode = SkipExisting;
  }
  if (SwitchGiven(SwitchNoRun)) SetCheck(dialog, IDC_RUN_AFTER, BST_UNCHECKED);
  if (SwitchGiven(SwitchSilent)) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

void InitMainDialog(HWND dialog) {
  CentreWindow(dialog);
  SetClassLongW(dialog, GCL_HICON,
                static_cast<LONG>(reinterpret_cast<LONG_PTR>(
                    LoadIconA(static_cast<HINSTANCE>(gSfx.instance), "MainIcon"))));
  HWND box = Control(dialog, IDC_EXTRACT_PATH);
  SetFocus(box);
  SendMessageW(box, EM_SETLIMITTEXT, 0, 0);  // as long as the system's paths
  FolderFromCurrentDirectory(dialog);
  ApplyMakerOptions(dialog);
  SendMessageW(box, EM_SETSEL, 0, -1);
  SetCheck(dialog, IDC_SELECT_ALL, BST_CHECKED);
  SetCheck(dialog, IDC_CONFIRM, BST_CHECKED);
  gSfx.overwriteMode = ConfirmEach;
  SetCheck(dialog, IDC_STORED_PATHS, BST_CHECKED);
  WalkArchive(dialog, true);
  SelectAllMembers(dialog, true);
  gSfx.mainWindow = dialog;
  ApplySwitches(dialog);
}

// The controls whose clicks would change what a running extraction walk
// reads; the walk takes the folder and the policy at its start.
const int kHeldDuringExtraction[] = {IDC_EXTRACT_PATH, IDC_MEMBER_LIST, IDC_CONFIRM,   IDC_OVERWRITE,
                                     IDC_SKIP,         IDC_SELECT_ALL,  IDC_UNSELECT_ALL};

void EnableHeldControls(HWND dialog, BOOL enable) {
  for (int id : kHeldDuringExtraction) EnableWindow(Control(dialog, id), enable);
}

// In the dialog, the member the maker named starts once every selected
// member is there, the run member among them, and the program ends without
// waiting for it. Unattended, the start waits for the dialog's end
// (RunSelfExtractor).
void OfferRunMember(HWND dialog) {
  // The exit code tells of the last extraction and what came of it.
  gRunFailed = false;
  if (SwitchGiven(SwitchSilent) || ExtractionExitCode() != ExitAllExtracted || !RunMemberPlaced() ||
      !IsChecked(dialog, IDC_RUN_AFTER))
    return;
  gRunFailed = RunPlacedMember(false) != ExitAllExtracted;
  if (!gRunFailed) EndProgram(ExitAllExtracted);
}

void OnExtract(HWND dialog) {
  char16_t* typed = TypedFolder(dialog);
  if (typed[0] == 0) FolderFromCurrentDirectory(dialog);
  ReadCurrentFolder();
  // A folder too long for any system path leaves the destination empty: every
  // member's path is then refused with its own message.
  if (!AbsoluteFolder(typed, gCurrentFolder, gSfx.destinationFolder, kPathUnits)) gSfx.destinationFolder[0] = 0;
  ReleaseBlock(typed);
  // A disabled control loses the focus; it gets it back afterwards.
  HWND focus = GetFocus();
  EnableHeldControls(dialog, FALSE);
  ForgetPlacedRunMember();
  WalkArchive(dialog, false);
  EnableHeldControls(dialog, TRUE);
  if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
  OfferRunMember(dialog);
}

void OnStoredPaths(HWND dialog) {
  WalkArchive(dialog, true);
  if (IsChecked(dialog, IDC_SELECT_ALL)) SelectAllMembers(dialog, true);
}

// A command that would start a walk while one runs does nothing; the check
// box has already toggled itself, so it is put back.
INT_PTR HoldOffDuringWalk(HWND dialog, int id) {
  if (id == IDC_STORED_PATHS)
    SetCheck(dialog, IDC_STORED_PATHS, IsChecked(dialog, IDC_STORED_PATHS) ? BST_UNCHECKED : BST_CHECKED);
  return FALSE;
}

INT_PTR OnMainCommand(HWND dialog, int id) {
  if (gSfx.walkRunning && (id == IDOK || id == IDC_STORED_PATHS)) return HoldOffDuringWalk(dialog, id);
  switch (id) {
    case IDOK:
      OnExtract(dialog);
      if (SwitchGiven(SwitchSilent)) EndDialog(dialog, IDOK);
      return FALSE;
    case IDCANCEL:
      // During a walk the program ends once the walk has unwound.
      if (gSfx.walkRunning) {
        gStoppedDuringWalk = true;
        RequestStopOfMember();
        return TRUE;
      }
      EndProgram(MainDialogExitCode());
      return TRUE;
    case IDC_SELECT_ALL:
      SelectAllMembers(dialog, true);
      return FALSE;
    case IDC_UNSELECT_ALL:
      SelectAllMembers(dialog, false);
      return FALSE;
    case IDC_STORED_PATHS:
      OnStoredPaths(dialog);
      return FALSE;
    case IDC_OVERWRITE:
      gSfx.overwriteMode = OverwriteAll;
      return FALSE;
    case IDC_SKIP:
      gSfx.overwriteMode = SkipExisting;
      return FALSE;
    case IDC_CONFIRM:
      gSfx.overwriteMode = ConfirmEach;
      return FALSE;
  }
  return FALSE;
}

}  // namespace

uint8_t MainDialogExitCode() {
  if (gStoppedDuringWalk) return ExitStoppedByUser;
  return gRunFailed ? static_cast<uint8_t>(ExitMemberFailed) : ExtractionExitCode();
}

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_WINDOWPOSCHANGING:
      // Unattended, the dialog only carries the walk: it never shows.
      if (SwitchGiven(SwitchSilent)) reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
      return FALSE;
    case WM_INITDIALOG:
      InitMainDialog(window);
      return FALSE;
    case WM_COMMAND:
      return OnMainCommand(window, LOWORD(wParam));
  }
  return FALSE;
}
