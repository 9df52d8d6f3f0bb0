// From the program's entry to its end: open the own executable, build the
// checksum table, find the appended archive and run the main dialog.
#include "sfx_windows.h"
#include "stub_options.h"
#include "switches.h"

int64_t LocateArchive() {
  const int kTextBytes = 255;
  char* text = static_cast<char*>(AllocateBlock(kTextBytes));
  int length = LoadStringA(static_cast<HINSTANCE>(gSfx.instance), gSfx.hooks->stubLengthStringId,
                           text, kTextBytes);
  if (length <= 0) text[0] = 0;
  int32_t stubLength = ParseDecimal(text);
  ReleaseBlock(text);
  // Only equality means a bare stub; a shorter (cut) file still has its
  // archive expected at the stub length, where the walk finds no header.
  if (FileSizeBytes(gSfx.archiveFile) == static_cast<uint64_t>(stubLength)) return 0;
  return stubLength;
}

namespace {

// The program's own path, in a buffer that grows until the path fits; the
// caller releases it.
char16_t* OwnPath() {
  for (DWORD capacity = MAX_PATH;; capacity *= 2) {
    char16_t* path = static_cast<char16_t*>(AllocateBlock(capacity * 2));
    DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path), capacity);
    // A path that fills the buffer may have been cut.
    if (length < capacity || capacity >= 0x10000) {
      path[length < capacity ? length : capacity - 1] = 0;
      return path;
    }
    ReleaseBlock(path);
  }
}

// A word that is no switch: said (under /S to the standard error), and the
// program ends without touching the archive.
void RefuseUnknownSwitch() {
  const char kUnknown[] = "Unknown switch: ";
  int capacity = gSwitches.unknownUnits + static_cast<int>(sizeof kUnknown);
  char16_t* text = static_cast<char16_t*>(AllocateBlock(static_cast<uint32_t>(capacity) * 2));
  text[0] = 0;
  AppendAsciiToWide(kUnknown, text, capacity);
  int at = WideLength(text);
  for (int unit = 0; unit < gSwitches.unknownUnits; ++unit) text[at++] = gSwitches.unknown[unit];
  text[at] = 0;
  ShowNameMessage(text, "Error...");
  ExitProcess(ExitArchiveUnusable);
}

}  // namespace

void RunSelfExtractor(const FormatHooks* hooks) {
  RestrictDllSearch();
  gSfx.hooks = hooks;
  gSfx.instance = GetModuleHandleA(nullptr);
  gSfx.archiveFile = kInvalidFile;
  gSfx.outputFile = kInvalidFile;
  if (!ReadSwitches(reinterpret_cast<const char16_t*>(GetCommandLineW()), gSwitches)) RefuseUnknownSwitch();

  char16_t* ownPath = OwnPath();
  gSfx.archiveFile = OpenForReading(ownPath);
  if (gSfx.archiveFile == kInvalidFile) {
    ShowNameMessage(ownPath, "Couldn't open...");
    ExitProcess(ExitArchiveUnusable);
  }

  gSfx.checksumTable = AllocateBlock(hooks->checksumTableBytes);
  hooks->BuildChecksumTable(gSfx.checksumTable);

  gSfx.archiveStart = LocateArchive();
  uint32_t exitCode = ExitArchiveUnusable;
  if (gSfx.archiveStart == 0) {
    ShowMessage(hooks->noArchiveMessage, hooks->noArchiveCaption);
  } else {
    LoadMakerOptions(gSfx.archiveFile, gSfx.archiveStart);
    FormOptionFolder(ownPath);
    DialogBoxParamW(static_cast<HINSTANCE>(gSfx.instance), L"MainDialog", nullptr, MainDialogProc, 0);
    exitCode = MainDialogExitCode();
    // Unattended, the program waits for the member it starts and ends as it
    // did; only once its dialog has gone, since a window that answered no
    // messages meanwhile would hold up a program sending to every window.
    if (exitCode == ExitAllExtracted && SwitchGiven(SwitchSilent) && !SwitchGiven(SwitchNoRun) && RunMemberPlaced())
      exitCode = RunPlacedMember(true);
  }
  ReleaseBlock(ownPath);

  EndProgram(exitCode);
}

void EndProgram(uint32_t exitCode) {
  if (!CloseFileHandle(gSfx.archiveFile)) ShowMessage("Error closing file", "Error");
  ReleaseBlock(gSfx.checksumTable);
  ExitProcess(exitCode);
}
