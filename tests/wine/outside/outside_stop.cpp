// Stops a self-extractor from another process, as a user's tool or a
// second program would: it starts the self-extractor, asks for "Overwrite
// (don't ask)" and "&Extract", waits until a member is being written, lets
// it run DELAY_MS more, posts the way out and measures how long the dialog
// and then the program stay. "+N" posts N ms after the click on "&Extract",
// whatever the walk is doing (making folders, say); "idle" posts to the
// dialog at rest, nothing extracted.
//
//   sfx_outside_stop PROGRAM FOLDER DELAY_MS|+N|idle command|click|escape|close
//
// The ways out: WM_COMMAND/IDCANCEL posted to the dialog, a click posted to
// "E&xit", Escape posted to a control, the close box (SC_CLOSE). Prints
// "dialog gone after N ms, program ended after M ms, exit code C" and
// exits 0, or says what failed and exits 1. The program starts in FOLDER,
// its default destination.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "control_ids.h"

namespace {

struct Found {
  DWORD thread;
  HWND dialog;
};

BOOL CALLBACK TakeDialog(HWND window, LPARAM context) {
  Found* found = reinterpret_cast<Found*>(context);
  wchar_t kind[16];
  if (GetClassNameW(window, kind, 16) > 0 && wcscmp(kind, L"#32770") == 0 && IsWindowVisible(window) &&
      GetDlgItem(window, IDC_MEMBER_LIST) != nullptr) {
    found->dialog = window;
    return FALSE;
  }
  return TRUE;
}

HWND AwaitDialog(const PROCESS_INFORMATION& process) {
  for (int waited = 0; waited < 30000; waited += 10) {
    Found found = {process.dwThreadId, nullptr};
    EnumThreadWindows(process.dwThreadId, TakeDialog, reinterpret_cast<LPARAM>(&found));
    if (found.dialog != nullptr) return found.dialog;
    if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

// The status line, asked with a time limit: a program busy writing answers
// only when it takes its messages.
bool StatusBegins(HWND dialog, const wchar_t* start) {
  wchar_t text[512] = {};
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(GetDlgItem(dialog, IDC_STATUS), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 2000, &result))
    return false;
  return wcsncmp(text, start, wcslen(start)) == 0;
}

void PostWayOut(HWND dialog, const char* way) {
  if (strcmp(way, "command") == 0) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  } else if (strcmp(way, "click") == 0) {
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  } else if (strcmp(way, "escape") == 0) {
    HWND focus = GetDlgItem(dialog, IDOK);
    PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  } else {
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

int Fail(const char* what, const PROCESS_INFORMATION& process) {
  printf("sfx_outside_stop: %s\n", what);
  TerminateProcess(process.hProcess, 1);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: sfx_outside_stop PROGRAM FOLDER DELAY_MS|+N|idle command|click|escape|close\n");
    return 2;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  char commandLine[MAX_PATH + 4];
  snprintf(commandLine, sizeof commandLine, "\"%s\"", argv[1]);
  if (!CreateProcessA(argv[1], commandLine, nullptr, nullptr, FALSE, 0, nullptr, argv[2], &startup, &process)) {
    printf("sfx_outside_stop: cannot start %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  HWND dialog = AwaitDialog(process);
  if (dialog == nullptr) return Fail("no dialog came", process);
  bool idle = strcmp(argv[3], "idle") == 0;
  // "+N": N ms after the click, whatever the walk is doing (making folders).
  bool fromClick = argv[3][0] == '+';
  if (!idle) {
    SendMessageW(GetDlgItem(dialog, IDC_OVERWRITE), BM_CLICK, 0, 0);
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  }
  DWORD began = GetTickCount();
  while (!idle && !fromClick && !StatusBegins(dialog, L"Extracting: ")) {
    if (GetTickCount() - began > 30000) return Fail("the member was never written", process);
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return Fail("the program ended first", process);
    Sleep(5);
  }
  Sleep(idle ? 500 : static_cast<DWORD>(atoi(argv[3] + (fromClick ? 1 : 0))));
  DWORD posted = GetTickCount();
  PostWayOut(dialog, argv[4]);
  while (IsWindow(dialog) && IsWindowVisible(dialog) && GetTickCount() - posted < 60000) Sleep(1);
  DWORD gone = GetTickCount() - posted;
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) return Fail("the program did not end", process);
  DWORD ended = GetTickCount() - posted;
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  printf("dialog gone after %lu ms, program ended after %lu ms, exit code %lu\n", static_cast<unsigned long>(gone),
         static_cast<unsigned long>(ended), static_cast<unsigned long>(exitCode));
  return 0;
}
