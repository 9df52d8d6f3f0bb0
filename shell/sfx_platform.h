// The file layer: the few system services the non-window code needs.
// platform_win32.cpp implements it over the Win32 API for the stubs;
// platform_posix.cpp implements it over POSIX so decoders, header walks
// and member I/O run natively under the test tools.
#pragma once
#include <stdint.h>

typedef void* SfxFile;
// Same bit pattern as INVALID_HANDLE_VALUE.
static SfxFile const kInvalidFile = reinterpret_cast<SfxFile>(static_cast<intptr_t>(-1));

SfxFile OpenForReading(const char* path);
// Creates or truncates; write access, shared for writing.
SfxFile CreateForWriting(const char* path);
bool CloseFileHandle(SfxFile file);
// Each returns the count of bytes the call reports; failures report 0.
uint32_t ReadFileBytes(SfxFile file, void* bytes, uint32_t count);
uint32_t WriteFileBytes(SfxFile file, const void* bytes, uint32_t count);
// Absolute seek from the start; the new position, or -1 when it failed
// (a negative offset always fails).
int64_t SeekFileTo(SfxFile file, int64_t offset);
// The whole size in bytes; 0 when the system cannot tell it.
uint64_t FileSizeBytes(SfxFile file);

// A message box with no owner, the OK button only and no icon.
void ShowMessage(const char* text, const char* caption);

// Never returns null: when the heap is exhausted the program reports it and
// ends with exit code 0.
void* AllocateBlock(uint32_t bytes);
void ReleaseBlock(void* block);
