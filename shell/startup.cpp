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

}  // namespace

void RunSelfExtractor(const FormatHooks* hooks) {
  RestrictDllSearch();
  gSfx.hooks = hooks;
  gSfx.instance = GetModuleHandleA(nullptr);
  gSfx.archiveFile = kInvalidFile;
  gSfx.outputFile = kInvalidFile;

  char16_t* ownPath = OwnPath();
  gSfx.archiveFile = OpenForReading(ownPath);
  if (gSfx.archiveFile == kInvalidFile) {
    ShowNameMessage(ownPath, "Couldn't open...");
    ExitProcess(0);
  }
  ReleaseBlock(ownPath);

  gSfx.checksumTable = AllocateBlock(hooks->checksumTableBytes);
  hooks->BuildChecksumTable(gSfx.checksumTable);

  gSfx.archiveStart = LocateArchive();
  if (gSfx.archiveStart == 0) {
    ShowMessage(hooks->noArchiveMessage, hooks->noArchiveCaption);
  } else {
    DialogBoxParamW(static_cast<HINSTANCE>(gSfx.instance), L"MainDialog", nullptr, MainDialogProc, 0);
  }

  EndProgram();
}

void EndProgram() {
  if (!CloseFileHandle(gSfx.archiveFile)) ShowMessage("Error closing file", "Error");
  ReleaseBlock(gSfx.checksumTable);
  ExitProcess(0);
}
