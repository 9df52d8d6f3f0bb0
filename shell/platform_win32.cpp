// The file layer over the Win32 API. The stubs show their messages in
// message boxes (message_box_win32.cpp); a console program links a
// ShowMessage of its own.
#include <windows.h>

#include "sfx_shell.h"
#include "sfx_windows.h"
#include "walk_report.h"

const wchar_t* SystemPath(const char16_t* path) {
  static char16_t longForm[kPathUnits + 8];
  // A path too long for the buffer is too long for the system too; it is
  // passed whole for the system to refuse.
  if (!LongPathForm(path, longForm, sizeof longForm / sizeof longForm[0]))
    return reinterpret_cast<const wchar_t*>(path);
  return reinterpret_cast<const wchar_t*>(longForm);
}

SfxFile OpenForReading(const char16_t* path) {
  return CreateFileW(SystemPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

SfxFile CreateForWriting(const char16_t* path) {
  return CreateFileW(SystemPath(path), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CloseFileHandle(SfxFile file) { return CloseHandle(file) != 0; }

uint32_t ReadFileBytes(SfxFile file, void* bytes, uint32_t count) {
  DWORD got = 0;
  if (!ReadFile(file, bytes, count, &got, nullptr)) return 0;
  return got;
}

// A write the system takes in part (a disk that fills up) is carried on
// until a call fails, so that the system's error code tells why.
uint32_t WriteFileBytes(SfxFile file, const void* bytes, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    DWORD put = 0;
    if (!WriteFile(file, static_cast<const uint8_t*>(bytes) + done, count - done, &put, nullptr) || put == 0) break;
    done += put;
  }
  return done;
}

int64_t SeekFileTo(SfxFile file, int64_t offset) {
  if (offset < 0) return -1;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER at;
  if (!SetFilePointerEx(file, distance, &at, FILE_BEGIN)) return -1;
  return at.QuadPart;
}

uint64_t FileSizeBytes(SfxFile file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return 0;
  return static_cast<uint64_t>(size.QuadPart);
}

uint32_t LastSystemError() { return GetLastError(); }

bool FileTimeFromDosStamp(uint16_t date, uint16_t time, uint64_t* fileTime) {
  FILETIME converted;
  if (!DosDateTimeToFileTime(date, time, &converted)) return false;
  *fileTime = static_cast<uint64_t>(converted.dwHighDateTime) << 32 | converted.dwLowDateTime;
  return true;
}

uint32_t TickCount() { return GetTickCount(); }

int DecodeCodePage(uint16_t codePage, const uint8_t* bytes, int count, char16_t* units, int capacity) {
  // Only Shift-JIS is checked: the OEM code page is the fallback that must
  // always give a name.
  DWORD flags = codePage == kShiftJisCodePage ? MB_ERR_INVALID_CHARS : 0;
  int decoded = MultiByteToWideChar(codePage, flags, reinterpret_cast<const char*>(bytes), count,
                                    reinterpret_cast<wchar_t*>(units), capacity);
  return decoded > 0 ? decoded : -1;
}

void* AllocateBlock(uint32_t bytes) {
  void* block = HeapAlloc(GetProcessHeap(), 0, bytes);
  if (block == nullptr) {
    // Whatever was still to be extracted is not: no success to report.
    ShowMessage("Out of memory", "Error");
    ExitProcess(ExitMemberFailed);
  }
  return block;
}

void ReleaseBlock(void* block) {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}
