#include <windows.h>

#include "console.h"

namespace {

HANDLE gTicker;
HANDLE gTickerStop;
void (*gTick)();
uint32_t gPeriod;
SRWLOCK gConsoleLock = SRWLOCK_INIT;

DWORD WINAPI RunTicker(void*) {
  while (WaitForSingleObject(gTickerStop, gPeriod) == WAIT_TIMEOUT) gTick();
  return 0;
}

}  // namespace

const char* const kNullDevice = "NUL";

bool StandardErrorIsTerminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void WriteStandardError(const char* text) {
  DWORD length = 0;
  while (text[length] != 0) ++length;
  DWORD put;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, length, &put, nullptr);
}

uint64_t MonotonicMilliseconds() { return GetTickCount64(); }

uint64_t FilePositionOf(SfxFile file) {
  LARGE_INTEGER none, at;
  none.QuadPart = 0;
  return SetFilePointerEx(file, none, &at, FILE_CURRENT) ? static_cast<uint64_t>(at.QuadPart) : 0;
}

bool SameFile(const char* first, const char* second) {
  BY_HANDLE_FILE_INFORMATION one, two;
  bool same = false;
  HANDLE a = CreateFileA(first, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE b = CreateFileA(second, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE && GetFileInformationByHandle(a, &one) &&
      GetFileInformationByHandle(b, &two))
    same = one.dwVolumeSerialNumber == two.dwVolumeSerialNumber && one.nFileIndexHigh == two.nFileIndexHigh &&
           one.nFileIndexLow == two.nFileIndexLow;
  if (a != INVALID_HANDLE_VALUE) CloseHandle(a);
  if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
  return same;
}

bool RemoveFile(const char* path) { return DeleteFileA(path) != 0; }

void StartTicker(void (*tick)(), uint32_t periodMilliseconds) {
  gTick = tick;
  gPeriod = periodMilliseconds;
  gTickerStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  gTicker = CreateThread(nullptr, 0, RunTicker, nullptr, 0, nullptr);
}

void StopTicker() {
  SetEvent(gTickerStop);
  WaitForSingleObject(gTicker, INFINITE);
  CloseHandle(gTicker);
  CloseHandle(gTickerStop);
}

void LockConsole() { AcquireSRWLockExclusive(&gConsoleLock); }
void UnlockConsole() { ReleaseSRWLockExclusive(&gConsoleLock); }
