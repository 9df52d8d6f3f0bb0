// Test programs get Linux paths from CTest; under Wine they name the same
// files through the drive that Wine maps to the Linux root.
#pragma once
#include <windows.h>

#include <string>

inline std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  typedef WCHAR*(CDECL * DosNameCall)(const char*);
  DosNameCall dosName = reinterpret_cast<DosNameCall>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (dosName != nullptr) {
    WCHAR* wide = dosName(path.c_str());
    if (wide != nullptr) {
      char narrow[MAX_PATH * 2] = {};
      WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
      HeapFree(GetProcessHeap(), 0, wide);
      return narrow;
    }
  }
  std::string dos = "Z:" + path;
  for (char& c : dos)
    if (c == '/') c = '\\';
  return dos;
}
