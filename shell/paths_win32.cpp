// Path operations that ask the file system, and window centring.
#include "sfx_windows.h"

// By attributes, so "*" and "?" are characters, not a pattern, and an
// empty drive root is found as well as a full one.
bool PathExists(const char16_t* path) { return GetFileAttributesW(SystemPath(path)) != INVALID_FILE_ATTRIBUTES; }

// One pass from the root down: each folder along the path that is missing
// is created. The root's own parts ("C:", "\\server") are never created:
// creating them fails, and so does any later folder below a failure, which
// the caller finds with PathExists.
void CreateFolders(char16_t* folder) {
  int length = WideLength(folder);
  for (int end = 1; end <= length; ++end) {
    if (end < length && folder[end] != '\\') continue;
    char16_t kept = folder[end];
    folder[end] = 0;
    if (folder[end - 1] != '\\' && folder[end - 1] != ':' && !PathExists(folder))
      CreateDirectoryW(SystemPath(folder), nullptr);
    folder[end] = kept;
  }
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
