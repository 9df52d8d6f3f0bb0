// Path operations that ask the file system, and window centring.
#include "sfx_windows.h"

bool PathExists(char* path) {
  WIN32_FIND_DATAA found;
  HANDLE search;
  int length = TextLength(path);
  if (length > 0 && path[length - 1] == '\\') {
    // A folder path: it exists when the folder lists anything.
    char pattern[kPathBytes + 4];
    CopyText(path, pattern, kPathBytes);
    AppendText("*.*", pattern, sizeof pattern);
    SlashesToBackslashes(pattern);
    search = FindFirstFileA(pattern, &found);
  } else {
    SlashesToBackslashes(path);  // the caller sees the change
    search = FindFirstFileA(path, &found);
  }
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool FolderExists(char* folder) {
  if (PathExists(folder)) return true;
  DWORD attributes = GetFileAttributesA(folder);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void CreateFolders(const char* folderPath) {
  char folder[kPathBytes];
  CopyText(folderPath, folder, sizeof folder);
  int length = TextLength(folder);
  if (length > 0 && folder[length - 1] == '\\') folder[--length] = 0;
  // Drives ("C:") and one- or two-letter relative folders are never created.
  if (length < 3 || PathExists(folder)) return;
  char parent[kPathBytes];
  FolderPart(folder, parent, sizeof parent);
  CreateFolders(parent);
  CreateDirectoryA(folder, nullptr);
}

void CentreWindow(HWND window) {
  RECT frame;
  GetWindowRect(window, &frame);
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int x = (screenWidth + frame.left - frame.right) / 2;
  int y = (screenHeight + frame.top - frame.bottom) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
