// The maker's options where they ask the system: the folders a destination
// names, and the start of the member to run.
#include "stub_options.h"

#include "sfx_windows.h"

char16_t gOptionFolder[kPathUnits];

namespace {

// FOLDERID_LocalAppData, FOLDERID_ProgramFiles, FOLDERID_Desktop, in
// DestinationBase order from DestinationLocalAppData.
const GUID kKnownFolders[] = {
    {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}},
    {0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}},
    {0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}},
};

typedef HRESULT(WINAPI* KnownFolderPathCall)(const GUID&, DWORD, HANDLE, wchar_t**);
typedef void(WINAPI* TaskMemoryFreeCall)(void*);

// A call of a system DLL, looked up when an option needs it: imported, the
// DLL would be loaded by every self-extractor at its start.
FARPROC SystemCall(const char* dll, const char* name) {
  HMODULE module = LoadLibraryA(dll);
  return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

// `rest` below the known folder; false when the system has none.
bool UnderKnownFolder(const GUID& id, const char16_t* rest) {
  KnownFolderPathCall knownFolderPath =
      reinterpret_cast<KnownFolderPathCall>(reinterpret_cast<void*>(SystemCall("shell32.dll", "SHGetKnownFolderPath")));
  wchar_t* found = nullptr;
  if (knownFolderPath == nullptr) return false;
  bool formed = knownFolderPath(id, 0, nullptr, &found) == S_OK &&
                FolderUnder(rest, reinterpret_cast<char16_t*>(found), gOptionFolder, kPathUnits);
  // The system hands out its text even when the call fails.
  TaskMemoryFreeCall taskMemoryFree =
      reinterpret_cast<TaskMemoryFreeCall>(reinterpret_cast<void*>(SystemCall("ole32.dll", "CoTaskMemFree")));
  if (taskMemoryFree != nullptr) taskMemoryFree(found);
  return formed;
}

bool FormFolder(const DestinationForm& form, char16_t* ownPath) {
  switch (form.base) {
    case DestinationUnknown:
      return false;
    case DestinationAsGiven:
      return AppendWide(form.rest, gOptionFolder, kPathUnits);
    case DestinationBesideProgram:
      *const_cast<char16_t*>(NamePart(ownPath)) = 0;
      return FolderUnder(form.rest, ownPath, gOptionFolder, kPathUnits);
    case DestinationTemp: {
      char16_t temp[MAX_PATH + 1];
      DWORD units = GetTempPathW(MAX_PATH + 1, reinterpret_cast<wchar_t*>(temp));
      return units > 0 && units <= MAX_PATH && FolderUnder(form.rest, temp, gOptionFolder, kPathUnits);
    }
    default:
      return UnderKnownFolder(kKnownFolders[form.base - DestinationLocalAppData], form.rest);
  }
}

// The path of the run member the last extraction walk placed; empty when
// it placed none.
char16_t gRunPath[kPathUnits];
// Its command line: the quoted path, a space and the arguments.
char16_t gRunLine[kPathUnits + 2 + 1 + 4096];

}  // namespace

void FormOptionFolder(char16_t* ownPath) {
  if (!FormFolder(ClassifyDestination(OptionText(OptionDestination)), ownPath)) gOptionFolder[0] = 0;
}

void ForgetPlacedRunMember() { gRunPath[0] = 0; }

void NotePlacedMember(const char16_t* path) {
  if (OptionGiven(OptionRun) && IsRunMember(gSfx.member.name, OptionText(OptionRun))) {
    gRunPath[0] = 0;
    AppendWide(path, gRunPath, kPathUnits);
  }
}

bool RunMemberPlaced() { return gRunPath[0] != 0; }

uint32_t RunPlacedMember(bool wait) {
  RunCommandLine(gRunPath, OptionText(OptionRunArguments), gRunLine, sizeof gRunLine / 2);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  BOOL started = CreateProcessW(reinterpret_cast<const wchar_t*>(gRunPath), reinterpret_cast<wchar_t*>(gRunLine), nullptr,
                                nullptr, FALSE, 0, nullptr, reinterpret_cast<const wchar_t*>(gSfx.destinationFolder),
                                &startup, &process);
  if (!started) {
    ShowNameMessage(FailureText(gRunPath, LastSystemError()), "Couldn't run...");
    return ExitMemberFailed;
  }
  DWORD exitCode = ExitAllExtracted;
  if (wait) {
    WaitForSingleObject(process.hProcess, INFINITE);
    if (!GetExitCodeProcess(process.hProcess, &exitCode)) exitCode = ExitMemberFailed;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}
