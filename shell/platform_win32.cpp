// The file layer over the Win32 API, for the stubs.
#include <windows.h>

#include "sfx_platform.h"

SfxFile OpenForReading(const char* path) {
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

SfxFile CreateForWriting(const char* path) {
  return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CloseFileHandle(SfxFile file) { return CloseHandle(file) != 0; }

uint32_t ReadFileBytes(SfxFile file, void* bytes, uint32_t count) {
  DWORD got = 0;
  if (!ReadFile(file, bytes, count, &got, nullptr)) return 0;
  return got;
}

uint32_t WriteFileBytes(SfxFile file, const void* bytes, uint32_t count) {
  DWORD put = 0;
  if (!WriteFile(file, bytes, count, &put, nullptr)) return 0;
  return put;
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

void ShowMessage(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}

void* AllocateBlock(uint32_t bytes) {
  void* block = HeapAlloc(GetProcessHeap(), 0, bytes);
  if (block == nullptr) {
    MessageBoxA(nullptr, "Out of memory", "Error", MB_OK);
    ExitProcess(0);
  }
  return block;
}

void ReleaseBlock(void* block) {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}
