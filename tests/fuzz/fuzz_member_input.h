// Feeds a fuzz input to a decoder as the current member's data, through
// ArchiveInput and DecodeMember as the extraction driver does, with the
// checks of fuzz_decode_checks.h.
// Input: one byte choosing the method row, the original size in 4 bytes
// (little-endian: any size to 4 GiB - 1, as ARJ headers give), then the
// data. Bytes of 0xFF follow the data in the file: read by mistake, they
// show as a read behind the member.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_decode_checks.h"
#include "programs/merovin/merovin_hooks.h"
#include "shell/native_support.h"
#include "shell/sfx_shell.h"

// The row a program dispatches `method` to.
inline const MethodEntry& ProgramMethod(const FormatHooks& hooks, uint8_t method) {
  const MethodEntry* entry = hooks.methods;
  while (entry->decode != nullptr && entry->method != method) ++entry;
  if (entry->decode == nullptr) abort();
  return *entry;
}

inline void RunFuzzMember(const uint8_t* input, size_t size, const MethodEntry& entry) {
  static int memory = -1;
  static char path[64];
  static uint8_t junk[64];
  if (memory < 0) {
    for (uint8_t& byte : junk) byte = 0xFF;
    memory = memfd_create("sfx_fuzz_member", 0);
    snprintf(path, sizeof path, "/proc/self/fd/%d", memory);
    gSfx.hooks = FuzzCountingHooks(&kMerovinHooks);
    gSfx.checksumTable = AllocateBlock(kMerovinHooks.checksumTableBytes);
    kMerovinHooks.BuildChecksumTable(gSfx.checksumTable);
  }
  const size_t kHeaderBytes = 5;
  if (size < kHeaderBytes) return;
  size_t data = size - kHeaderBytes;
  if (ftruncate(memory, 0) != 0 || pwrite(memory, input + kHeaderBytes, data, 0) != static_cast<ssize_t>(data) ||
      pwrite(memory, junk, sizeof junk, static_cast<off_t>(data)) != static_cast<ssize_t>(sizeof junk))
    return;
  gSfx.archiveFile = OpenForReading(path);
  if (gSfx.archiveFile == kInvalidFile) return;
  gSfx.member.method = entry.method;
  gSfx.member.dataPosition = 0;
  gSfx.member.compressedSize = data;
  gSfx.member.originalSize = ReadLe32(input + 1);
  gSfx.member.checksum = 0;
  FuzzDecodeChecked(entry);
  CloseFileHandle(gSfx.archiveFile);
  gSfx.archiveFile = kInvalidFile;
}
