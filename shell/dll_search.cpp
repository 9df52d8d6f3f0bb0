#include "sfx_windows.h"

void RestrictDllSearch() {
  // Looked up at run time: systems before Windows 8 without KB2533623 lack it.
  typedef BOOL(WINAPI * SetDefaultDllDirectoriesCall)(DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  SetDefaultDllDirectoriesCall setDefault = reinterpret_cast<SetDefaultDllDirectoriesCall>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // Takes at least the current directory out of the search.
  SetDllDirectoryA("");
}
