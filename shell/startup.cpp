// From the program's entry to its end: open the own executable, build the
// checksum table, find the appended archive and run the main dialog.
#include "sfx_windows.h"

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

void RunSelfExtractor(const FormatHooks* hooks) {
  RestrictDllSearch();
  gSfx.hooks = hooks;
  gSfx.instance = GetModuleHandleA(nullptr);
  gSfx.archiveFile = kInvalidFile;
  gSfx.outputFile = kInvalidFile;

  char ownPath[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(nullptr, ownPath, MAX_PATH);
  ownPath[length <= MAX_PATH ? length : MAX_PATH] = 0;
  gSfx.archiveFile = OpenForReading(ownPath);
  if (gSfx.archiveFile == kInvalidFile) {
    ShowMessage(ownPath, "Couldn't open...");
    ExitProcess(0);
  }

  gSfx.checksumTable = AllocateBlock(hooks->checksumTableBytes);
  hooks->BuildChecksumTable(gSfx.checksumTable);

  gSfx.archiveStart = LocateArchive();
  if (gSfx.archiveStart == 0) {
    ShowMessage(hooks->noArchiveMessage, hooks->noArchiveCaption);
  } else {
    DialogBoxParamA(static_cast<HINSTANCE>(gSfx.instance), "MainDialog", nullptr, MainDialogProc, 0);
  }

  if (!CloseFileHandle(gSfx.archiveFile)) ShowMessage("Error closing file", "Error");
  ReleaseBlock(gSfx.checksumTable);
  ExitProcess(0);
}
