// The main dialog: destination folder, member list, stored-paths switch,
// overwrite policy and selection buttons. Its state lives in the controls
// and in gSfx.
#include "sfx_windows.h"

namespace {

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void SetCheck(HWND dialog, int id, WPARAM state) {
  SendMessageA(Control(dialog, id), BM_SETCHECK, state, 0);
}

bool IsChecked(HWND dialog, int id) {
  return SendMessageA(Control(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SelectAllMembers(HWND dialog, bool selected) {
  SendMessageA(Control(dialog, IDC_MEMBER_LIST), LB_SETSEL, selected ? TRUE : FALSE, -1);
}

void FolderFromCurrentDirectory(HWND dialog) {
  DWORD length = GetCurrentDirectoryA(kFolderBytes, gSfx.destinationFolder);
  if (length == 0 || length >= static_cast<DWORD>(kFolderBytes)) gSfx.destinationFolder[0] = 0;
  SendMessageA(Control(dialog, IDC_EXTRACT_PATH), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(gSfx.destinationFolder));
}

void InitMainDialog(HWND dialog) {
  CentreWindow(dialog);
  SetClassLongA(dialog, GCL_HICON,
                static_cast<LONG>(reinterpret_cast<LONG_PTR>(
                    LoadIconA(static_cast<HINSTANCE>(gSfx.instance), "MainIcon"))));
  SetFocus(Control(dialog, IDC_EXTRACT_PATH));
  FolderFromCurrentDirectory(dialog);
  SendMessageA(Control(dialog, IDC_EXTRACT_PATH), EM_SETSEL, 0, 0x7FFF);
  SetCheck(dialog, IDC_SELECT_ALL, BST_CHECKED);
  SetCheck(dialog, IDC_CONFIRM, BST_CHECKED);
  gSfx.overwriteMode = ConfirmEach;
  SetCheck(dialog, IDC_STORED_PATHS, BST_CHECKED);
  WalkArchive(dialog, true);
  SelectAllMembers(dialog, true);
  gSfx.mainWindow = dialog;
}

void OnExtract(HWND dialog) {
  UINT length = GetDlgItemTextA(dialog, IDC_EXTRACT_PATH, gSfx.destinationFolder, kFolderBytes);
  gSfx.destinationFolder[length < static_cast<UINT>(kFolderBytes) ? length : kFolderBytes - 1] = 0;
  if (gSfx.destinationFolder[0] == 0) FolderFromCurrentDirectory(dialog);
  WalkArchive(dialog, false);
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
      return FALSE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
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

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitMainDialog(window);
      return FALSE;
    case WM_COMMAND:
      return OnMainCommand(window, LOWORD(wParam));
  }
  return FALSE;
}
