// The question put before an existing file is overwritten.
#include "sfx_windows.h"

namespace {

char16_t gQuestion[kPathUnits + 40];

void InitOverwriteDialog(HWND dialog) {
  CentreWindow(dialog);
  gQuestion[0] = 0;
  AppendWide(gSfx.promptName, gQuestion, kPathUnits);
  AppendAsciiToWide("...already exists, overwrite?", gQuestion, kPathUnits + 40);
  SendMessageW(GetDlgItem(dialog, IDC_PROMPT_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(gQuestion));
}

void CheckMainButton(int id, WPARAM state) {
  SendMessageW(GetDlgItem(static_cast<HWND>(gSfx.mainWindow), id), BM_SETCHECK, state, 0);
}

// "Don't ask again" turns the answer into the policy for the members that
// follow, on the main dialog's radio buttons too.
void AnswerForAll(bool overwrite) {
  CheckMainButton(IDC_CONFIRM, BST_UNCHECKED);
  CheckMainButton(overwrite ? IDC_OVERWRITE : IDC_SKIP, BST_CHECKED);
  gSfx.overwriteMode = overwrite ? OverwriteAll : SkipExisting;
  gSfx.overwriteAnswer = overwrite;
}

INT_PTR OnOverwriteCommand(HWND dialog, int id) {
  if (id != IDOK && id != IDCANCEL) return FALSE;
  bool overwrite = id == IDOK;
  if (SendMessageW(GetDlgItem(dialog, IDC_DONT_ASK), BM_GETCHECK, 0, 0) == BST_CHECKED) {
    AnswerForAll(overwrite);
  } else if (gSfx.overwriteMode != OverwriteAll) {
    // Under OverwriteAll (picked while the question was open) the answer
    // keeps its previous value.
    gSfx.overwriteAnswer = overwrite;
  }
  EndDialog(dialog, id);
  return TRUE;
}

}  // namespace

INT_PTR CALLBACK OverwriteDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitOverwriteDialog(window);
      return FALSE;
    case WM_COMMAND:
      return OnOverwriteCommand(window, LOWORD(wParam));
  }
  return FALSE;
}
