// RestrictDllSearch on the real loader: a DLL of ours beside the program,
// or in the current folder, loads by bare name before the call and is
// refused after it, while system DLLs and full paths still load.
//
//   dll_search_test.exe   (planted*.dll beside it, cwd/planted_cwd*.dll below it)
#include <string>

#include "check.h"
#include "sfx_windows.h"

namespace {

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\'));
}

// Loads a DLL by the given name; true when it is one of ours.
bool LoadsPlanted(const std::string& name) {
  HMODULE module = LoadLibraryA(name.c_str());
  if (module == nullptr) return false;
  typedef int (*MarkCall)();
  MarkCall mark = reinterpret_cast<MarkCall>(reinterpret_cast<void*>(GetProcAddress(module, "PlantedMark")));
  bool ours = mark != nullptr && mark() == 4711;
  FreeLibrary(module);
  return ours;
}

}  // namespace

int main() {
  std::string folder = ProgramFolder();
  std::string cwd = folder + "\\cwd";
  check::Topic() = "set-up";
  CHECK(SetCurrentDirectoryA(cwd.c_str()));

  check::Topic() = "before RestrictDllSearch";
  CHECK(LoadsPlanted("planted.dll"));
  CHECK(LoadsPlanted("planted_cwd.dll"));

  RestrictDllSearch();

  check::Topic() = "after RestrictDllSearch";
  // Same files under other names, so nothing is found among loaded modules.
  SetLastError(0);
  CHECK(LoadLibraryA("planted2.dll") == nullptr);
  CHECK_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  CHECK(LoadLibraryA("planted_cwd2.dll") == nullptr);
  // The system folder is still searched, and a full path names its file.
  HMODULE system = LoadLibraryA("version.dll");
  CHECK(system != nullptr);
  if (system != nullptr) FreeLibrary(system);
  CHECK(LoadsPlanted(folder + "\\planted2.dll"));
  return check::Summary();
}
