// Feeds a fuzz input to a decoder as the current member's data, through
// ArchiveInput and DecodeMemberIn as the extraction driver does, with the
// checks of fuzz_decode_checks.h. The program's hooks and checksum table
// are set up once per process; the data goes to a memory file that stays
// open, with bytes of 0xFF behind it: read by mistake, they show as a read
// behind the member.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_decode_checks.h"
#include "shell/native_support.h"
#include "shell/sfx_shell.h"

// The row a program dispatches `method` to.
inline const MethodEntry& ProgramMethod(const FormatHooks& hooks, uint8_t method) {
  const MethodEntry* entry = hooks.methods;
  while (entry->decode != nullptr && entry->method != method) ++entry;
  if (entry->decode == nullptr) abort();
  return *entry;
}

// Decodes `data` as a member of `originalSize` bytes through `entry` of the
// program `program`.
inline void RunFuzzMember(const FormatHooks& program, const MethodEntry& entry, uint64_t originalSize,
                          const uint8_t* data, size_t size) {
  static int memory = -1;
  static uint8_t junk[64];
  static const FormatHooks* openFor = nullptr;
  if (memory < 0) {
    for (uint8_t& byte : junk) byte = 0xFF;
    memory = memfd_create("sfx_fuzz_member", 0);
    if (memory < 0) abort();
  }
  if (openFor != &program) {
    if (gSfx.checksumTable != nullptr) ReleaseBlock(gSfx.checksumTable);
    gSfx.hooks = FuzzCountingHooks(&program);
    gSfx.checksumTable = AllocateBlock(program.checksumTableBytes);
    program.BuildChecksumTable(gSfx.checksumTable);
    openFor = &program;
  }
  if (ftruncate(memory, 0) != 0 || pwrite(memory, data, size, 0) != static_cast<ssize_t>(size) ||
      pwrite(memory, junk, sizeof junk, static_cast<off_t>(size)) != static_cast<ssize_t>(sizeof junk))
    return;
  gSfx.archiveFile = FuzzFileOf(memory);
  gSfx.memberSink = nullptr;
  gSfx.member.method = entry.method;
  gSfx.member.dataPosition = 0;
  gSfx.member.compressedSize = size;
  gSfx.member.originalSize = originalSize;
  gSfx.member.checksum = 0;
  FuzzDecodeChecked(entry);
  gSfx.archiveFile = kInvalidFile;
}

// Input: the original size in 4 bytes (little-endian: any size to
// 4 GiB - 1, as the headers give), then the data.
inline void RunFuzzMember(const FormatHooks& program, uint8_t method, const uint8_t* input, size_t size) {
  if (size < 4) return;
  RunFuzzMember(program, ProgramMethod(program, method), ReadLe32(input), input + 4, size - 4);
}
