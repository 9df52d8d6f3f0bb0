// The file layer: the few system services the non-window code needs.
// platform_win32.cpp implements it over the Win32 API for the stubs;
// platform_posix.cpp implements it over POSIX so decoders, header walks
// and member I/O run natively under the test tools.
#pragma once
#include <stdint.h>

typedef void* SfxFile;
// Same bit pattern as INVALID_HANDLE_VALUE.
static SfxFile const kInvalidFile = reinterpret_cast<SfxFile>(static_cast<intptr_t>(-1));

// Paths are UTF-16. The Win32 layer passes a drive or UNC path to the
// system in its long form ("\\?\C:\...", "\\?\UNC\server\...").
SfxFile OpenForReading(const char16_t* path);
// Creates or truncates; write access, shared for writing.
SfxFile CreateForWriting(const char16_t* path);
bool CloseFileHandle(SfxFile file);
// Each returns the count of bytes the call reports; failures report 0.
uint32_t ReadFileBytes(SfxFile file, void* bytes, uint32_t count);
// The count written: short only when the system refused the rest, and then
// LastSystemError tells why.
uint32_t WriteFileBytes(SfxFile file, const void* bytes, uint32_t count);
// Absolute seek from the start; the new position, or -1 when it failed
// (a negative offset always fails).
int64_t SeekFileTo(SfxFile file, int64_t offset);
// The whole size in bytes; 0 when the system cannot tell it.
uint64_t FileSizeBytes(SfxFile file);
// The error code the failed call before it left (GetLastError, errno).
uint32_t LastSystemError();

// A DOS date and time as the file time of the same wall-clock reading (no
// time zone applied); false when the stamp names no real date or time.
bool FileTimeFromDosStamp(uint16_t date, uint16_t time, uint64_t* fileTime);

// Milliseconds since a fixed moment; wraps round.
uint32_t TickCount();

// A message box with no owner, the OK button only and no icon. The fixed
// texts are ASCII; a name or path is shown as UTF-16.
void ShowMessage(const char* text, const char* caption);
void ShowNameMessage(const char16_t* name, const char* caption);

// The code page CP_OEMCP stands for: the system's OEM code page.
const uint16_t kOemCodePage = 1;
const uint16_t kShiftJisCodePage = 932;
// Decodes `count` bytes written in `codePage` into at most `capacity` UTF-16
// units (no NUL is added). Returns the count of units, or -1 when the bytes
// are not valid in the code page (Shift-JIS is checked; an 8-bit OEM code
// page takes every byte).
int DecodeCodePage(uint16_t codePage, const uint8_t* bytes, int count, char16_t* units, int capacity);

// Never returns null: when the heap is exhausted the program reports it and
// ends with exit code 0.
void* AllocateBlock(uint32_t bytes);
void ReleaseBlock(void* block);
