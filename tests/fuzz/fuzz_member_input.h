// Feeds a fuzz input to a decoder as the current member's data, through
// ArchiveInput and DecodeMember as the extraction driver does.
// Input: one byte choosing the method row, the original size in 3 bytes
// (little-endian, kept below 128 KiB so runs stay fast; that still spans
// several windows), then the data.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include "programs/merovin/merovin_hooks.h"
#include "shell/native_support.h"
#include "shell/sfx_shell.h"

inline void RunFuzzMember(const uint8_t* input, size_t size, const MethodEntry& entry) {
  static int memory = -1;
  static char path[64];
  if (memory < 0) {
    memory = memfd_create("sfx_fuzz_member", 0);
    snprintf(path, sizeof path, "/proc/self/fd/%d", memory);
    gSfx.hooks = &kMerovinHooks;
    gSfx.checksumTable = AllocateBlock(kMerovinHooks.checksumTableBytes);
    kMerovinHooks.BuildChecksumTable(gSfx.checksumTable);
    gSfx.outputFile = CreateForWriting("/dev/null");
  }
  if (size < 4) return;
  size_t data = size - 4;
  if (ftruncate(memory, 0) != 0 || pwrite(memory, input + 4, data, 0) != static_cast<ssize_t>(data))
    return;
  gSfx.archiveFile = OpenForReading(path);
  if (gSfx.archiveFile == kInvalidFile) return;
  gSfx.member.method = entry.method;
  gSfx.member.compressedSize = static_cast<int32_t>(data);
  gSfx.member.originalSize = (input[1] | (input[2] << 8) | (input[3] << 16)) & 0x1FFFF;
  gSfx.member.checksum = 0;
  DecodeMember(entry);
  CloseFileHandle(gSfx.archiveFile);
  gSfx.archiveFile = kInvalidFile;
}
