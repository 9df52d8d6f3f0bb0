// Path operations that ask the file system, and window centring.
#include "sfx_windows.h"

// By attributes, so "*" and "?" are characters, not a pattern, and an
// empty drive root is found as well as a full one.
bool PathExists(const char16_t* path) { return GetFileAttributesW(SystemPath(path)) != INVALID_FILE_ATTRIBUTES; }

// A file of the name is no folder to write into.
bool FolderExists(const char16_t* path) {
  DWORD attributes = GetFileAttributesW(SystemPath(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// One pass down from the part known to exist: each folder along the path is
// created, and one that is there already refuses, which costs no more than
// asking first and saves the question for the many that are new. The root's
// own parts ("C:", "\\server") are never created: creating them fails, and
// so does any later folder below a failure. Only when the last folder was
// not made here is the file system asked whether it is there, as a folder.
bool CreateFolders(char16_t* folder, int existingUnits) {
  int length = WideLength(folder);
  bool madeLast = false;
  for (int end = existingUnits + 1; end <= length; ++end) {
    if (end < length && folder[end] != '\\') continue;
    char16_t kept = folder[end];
    folder[end] = 0;
    madeLast = folder[end - 1] != '\\' && folder[end - 1] != ':' && CreateDirectoryW(SystemPath(folder), nullptr);
    folder[end] = kept;
  }
  return madeLast || FolderExists(folder);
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
