/*
 * Gives the command its console, clock, file and interrupt helpers on the Windows API. Paths
 * arrive as UTF-8, and each helper that takes one converts it with WidePath and releases the copy
 * before returning; where the caller needs the system's error code, it is kept across that
 * release. The ticker thread waits on a stop event with the period as its timeout, so StopTicker
 * ends it at once. RemoveOnInterrupt fills a static path that the console control handler deletes
 * from another thread.
 */
#include <windows.h>
#include <shellapi.h>
#include <winternl.h>

#include <stdio.h>

#include "console.h"

namespace {

HANDLE gTicker;
HANDLE gTickerStop;
void (*gTick)();
uint32_t gPeriod;
SRWLOCK gConsoleLock = SRWLOCK_INIT;

// A UTF-8 path as UTF-16, on the heap; ReleaseBlock frees it.
wchar_t* WidePath(const char* path) {
  // Length -1 converts up to and including the terminating null, so `units` counts it; when the
  // call fails, one unit is left for an empty path.
  int units = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
  if (units <= 0) units = 1;
  wchar_t* wide = static_cast<wchar_t*>(AllocateBlock(static_cast<uint32_t>(units) * sizeof(wchar_t)));
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, units) <= 0) wide[0] = 0;
  return wide;
}

wchar_t gInterruptPath[4096];
// Written by the main thread and read by the handler's thread, hence the interlocked exchanges.
volatile LONG gInterruptPathSet;

// On the thread the system starts for the event: the temporary is open on
// the main thread, so it is only marked for deletion (it was opened sharing
// deletion); it goes when the process ends, as the default handler then
// ends it.
BOOL WINAPI RemoveAndEnd(DWORD) {
  if (gInterruptPathSet) DeleteFileW(gInterruptPath);
  return FALSE;
}

// The wait is both the period and the stop signal: a timeout means a tick is due, and the set
// event or a failed wait ends the thread.
DWORD WINAPI RunTicker(void*) {
  while (WaitForSingleObject(gTickerStop, gPeriod) == WAIT_TIMEOUT) gTick();
  return 0;
}

}  // namespace

const char* const kNullDevice = "NUL";

// The caller asks LastSystemError after a failed open: freeing the path
// must not change it.
SfxFile OpenPathForReading(const char* path) {
  wchar_t* wide = WidePath(path);
  SfxFile file = OpenForReading(reinterpret_cast<const char16_t*>(wide));
  DWORD error = GetLastError();
  ReleaseBlock(wide);
  SetLastError(error);
  return file;
}

SfxFile CreatePathForWriting(const char* path) {
  wchar_t* wide = WidePath(path);
  SfxFile file = CreateForWriting(reinterpret_cast<const char16_t*>(wide));
  // Kept across the release for LastSystemError, as in OpenPathForReading.
  DWORD error = GetLastError();
  ReleaseBlock(wide);
  SetLastError(error);
  return file;
}

char** ArgumentsAsUtf8(int* argc, char** argv) {
  // Names print as UTF-8 on a console too.
  SetConsoleOutputCP(CP_UTF8);
  int count;
  // The UTF-16 command line is split again because argv holds it in the ANSI code page, which
  // cannot express every name. On failure argv and the count stay as they were.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return argv;
  // One entry more than the arguments, for the null that ends argv by convention. The array and
  // its strings pass to the caller.
  char** utf8 = static_cast<char**>(AllocateBlock(static_cast<uint32_t>(count + 1) * sizeof(char*)));
  for (int i = 0; i < count; ++i) {
    // `bytes` includes the terminating null; 0 means the conversion failed, and the argument
    // becomes an empty string.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    utf8[i] = static_cast<char*>(AllocateBlock(bytes > 0 ? static_cast<uint32_t>(bytes) : 1));
    if (WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8[i], bytes, nullptr, nullptr) <= 0) utf8[i][0] = 0;
  }
  utf8[count] = nullptr;
  LocalFree(wide);
  *argc = count;
  return utf8;
}

bool StandardErrorIsTerminal() {
  DWORD mode;
  // GetConsoleMode succeeds for console handles alone, so a redirection to a file or a pipe gives
  // false.
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void WriteStandardError(const char* text) {
  DWORD length = 0;
  while (text[length] != 0) ++length;
  DWORD put;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, length, &put, nullptr);
}

uint64_t MonotonicMilliseconds() { return GetTickCount64(); }

// The ticker thread asks while the main thread reads through the same
// handle. SetFilePointerEx with FILE_CURRENT reads the pointer and then sets
// it again, which can put the reader back by the read in between (a chunk
// read twice, a good member failing its checksum); this only reads it.
uint64_t FilePositionOf(SfxFile file) {
  IO_STATUS_BLOCK status;
  FILE_POSITION_INFORMATION position;
  // 0 is STATUS_SUCCESS; with any other status the position counts as 0.
  if (NtQueryInformationFile(file, &status, &position, sizeof position, FilePositionInformation) != 0) return 0;
  return static_cast<uint64_t>(position.CurrentByteOffset.QuadPart);
}

bool SameFile(const char* first, const char* second) {
  BY_HANDLE_FILE_INFORMATION one, two;
  bool same = false;
  const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  wchar_t* firstWide = WidePath(first);
  wchar_t* secondWide = WidePath(second);
  // Access 0 asks for no reading or writing, so the open does not collide with a handle that holds
  // the file for writing. Both handles stay open through the comparison, as a file index is sure
  // to identify a file only while it is open.
  HANDLE a = CreateFileW(firstWide, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE b = CreateFileW(secondWide, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ReleaseBlock(firstWide);
  ReleaseBlock(secondWide);
  if (a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && GetFileInformationByHandle(a, &one) &&
      GetFileInformationByHandle(b, &two))
    same = one.dwVolumeSerialNumber == two.dwVolumeSerialNumber && one.nFileIndexHigh == two.nFileIndexHigh &&
           one.nFileIndexLow == two.nFileIndexLow;
  if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
  if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
  return same;
}

bool RemoveFile(const char* path) {
  wchar_t* wide = WidePath(path);
  bool removed = DeleteFileW(wide) != 0;
  ReleaseBlock(wide);
  return removed;
}

PathKind KindOfPath(const char* path) {
  wchar_t* wide = WidePath(path);
  PathKind kind = PathAbsent;
  DWORD attributes = GetFileAttributesW(wide);
  // Folders are settled by their attributes, as CreateFileW does not open a folder without
  // FILE_FLAG_BACKUP_SEMANTICS.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    kind = PathFolder;
  } else {
    // A device name (NUL, COM1) opens as a device wherever it stands.
    const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = CreateFileW(wide, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      kind = GetFileType(file) == FILE_TYPE_DISK ? PathRegularFile : PathNotRegular;
      CloseHandle(file);
    } else if (attributes != INVALID_FILE_ATTRIBUTES) {
      // Something is there but cannot be opened, for want of rights for instance; it must not pass
      // for an absent path.
      kind = PathRegularFile;
    }
  }
  ReleaseBlock(wide);
  return kind;
}

bool MayReplace(const char* path, uint32_t* error) {
  wchar_t* wide = WidePath(path);
  DWORD attributes = GetFileAttributesW(wide);
  ReleaseBlock(wide);
  // Only the read-only attribute refuses here; a path whose attributes cannot be read passes.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return true;
  *error = ERROR_ACCESS_DENIED;
  return false;
}

SfxFile CreateNewFile(const char* path, bool) {
  wchar_t* wide = WidePath(path);
  // CREATE_NEW fails when the name is taken. Sharing deletion is what lets RemoveAndEnd delete the
  // file while this handle is still open.
  HANDLE file = CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  DWORD error = GetLastError();
  ReleaseBlock(wide);
  SetLastError(error);
  return file;
}

bool ReplaceWith(const char* temporary, const char* path) {
  wchar_t* from = WidePath(temporary);
  wchar_t* to = WidePath(path);
  // Write-through returns once the move is on disk. Without MOVEFILE_COPY_ALLOWED a move to
  // another volume fails, so the temporary belongs on the volume of `path`.
  bool moved = MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  DWORD error = GetLastError();
  ReleaseBlock(from);
  ReleaseBlock(to);
  SetLastError(error);
  return moved;
}

void DescribeSystemError(uint32_t code, char* text, int capacity) {
  wchar_t wide[512];
  DWORD units = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, wide,
                               sizeof wide / sizeof wide[0], nullptr);
  // The system's texts end in a full stop and a line break: "Access is denied.\r\n" becomes
  // "Access is denied".
  while (units > 0 && (wide[units - 1] == L'\r' || wide[units - 1] == L'\n' || wide[units - 1] == L' ' ||
                       wide[units - 1] == L'.'))
    --units;
  wide[units] = 0;
  // An unknown code, or a text too long for `capacity`, is shown by its number.
  if (units == 0 || WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, capacity, nullptr, nullptr) <= 0)
    snprintf(text, static_cast<size_t>(capacity), "system error %lu", static_cast<unsigned long>(code));
}

uint32_t ProcessNumber() { return GetCurrentProcessId(); }

void RemoveOnInterrupt(const char* path) {
  // Disarmed while the buffer changes, so the handler does not delete a half-written name. A path
  // that does not convert or fit leaves it disarmed.
  InterlockedExchange(&gInterruptPathSet, 0);
  if (path == nullptr) return;
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, gInterruptPath, sizeof gInterruptPath / sizeof gInterruptPath[0]) <= 0)
    return;
  static bool installed;
  // A failed installation leaves `installed` false, so the next call tries again.
  if (!installed) installed = SetConsoleCtrlHandler(RemoveAndEnd, TRUE) != 0;
  InterlockedExchange(&gInterruptPathSet, 1);
}

void StartTicker(void (*tick)(), uint32_t periodMilliseconds) {
  gTick = tick;
  gPeriod = periodMilliseconds;
  // Manual reset: once set, the event stays set, so a stop that comes during a tick is seen at the
  // next wait.
  gTickerStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  gTicker = CreateThread(nullptr, 0, RunTicker, nullptr, 0, nullptr);
}

void StopTicker() {
  SetEvent(gTickerStop);
  // The thread uses the event until it ends, so the handles are closed after this wait.
  WaitForSingleObject(gTicker, INFINITE);
  CloseHandle(gTicker);
  CloseHandle(gTickerStop);
}

// An SRW lock is not recursive: a thread that holds it must not take it again.
void LockConsole() { AcquireSRWLockExclusive(&gConsoleLock); }
void UnlockConsole() { ReleaseSRWLockExclusive(&gConsoleLock); }
