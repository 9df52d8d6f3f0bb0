// The window side of the shell: start-up, the two dialogs, the extraction
// driver and the path operations that ask the file system.
#pragma once
#include <windows.h>

#include "sfx_shell.h"

enum ControlId {
  IDC_PATH_LABEL = 100,
  IDC_EXTRACT_PATH = 101,
  IDC_SELECT_ALL = 121,
  IDC_UNSELECT_ALL = 122,
  IDC_MEMBER_LIST = 301,
  IDC_STORED_PATHS = 401,
  IDC_OVERWRITE = 501,
  IDC_SKIP = 502,
  IDC_CONFIRM = 503,
  IDC_STATUS = 601,
  // The overwrite question.
  IDC_PROMPT_TEXT = 101,
  IDC_DONT_ASK = 401,
};

// A destination folder, a backslash and a stored name, with room to spare.
const int kPathBytes = kFolderBytes + kStoredNameBytes + 8;

// The program's entry runs this with its own hooks; it ends the process.
void RunSelfExtractor(const FormatHooks* hooks);
// Keeps DLLs planted beside the executable from being loaded in place of
// system ones.
void RestrictDllSearch();
int64_t LocateArchive();

bool PathExists(char* path);
// Whether a member's folder is there to write into: PathExists, and for a
// drive root, which PathExists finds only when it holds something, also an
// empty one.
bool FolderExists(char* folder);
void CreateFolders(const char* folderPath);
void CentreWindow(HWND window);

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OverwriteDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WalkArchive(HWND dialog, bool listing);
