// What every fuzz target checks about a member it decodes, beyond the
// absence of crashes: the decoded stream is exactly the declared original
// size unless the routine reports a failure, the routine reads no byte
// behind the member's compressed data, and a second run over the same
// member gives the same outcome, byte count and checksum (nothing left over
// from the run before, no stale memory in the output).
//
// The output is a memory file that cannot grow past kFuzzOutputCapacity, so
// a stream that decodes to gigabytes ends as a failed write: the
// write-failure path is fuzzed too, and no run takes long.
//
// A member is decoded in blocks obtained once per process for each method
// row, each of exactly the size the row asks, so that AddressSanitizer
// still sees a step past a window or a table; under MemorySanitizer the
// work block and the input chunk are marked unwritten before each run, as
// fresh heap blocks would be.
#pragma once
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "shell/sfx_shell.h"

#if defined(__has_feature)
#if __has_feature(memory_sanitizer)
#include <sanitizer/msan_interface.h>
#define SFX_FUZZ_MARK_UNWRITTEN(bytes, count) __msan_poison(bytes, count)
#endif
#endif
#ifndef SFX_FUZZ_MARK_UNWRITTEN
#define SFX_FUZZ_MARK_UNWRITTEN(bytes, count) ((void)0)
#endif

// Past ARJ's window, and room for the 32,455 symbols after which -lh1-
// rebuilds its tree; small enough that a stream claiming gigabytes ends
// within a millisecond.
const uint32_t kFuzzOutputCapacity = 64u << 10;

inline int FuzzDescriptorOf(SfxFile file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }
inline SfxFile FuzzFileOf(int descriptor) { return reinterpret_cast<SfxFile>(static_cast<intptr_t>(descriptor)); }

inline SfxFile FuzzOutputFile() {
  static int descriptor = -1;
  if (descriptor < 0) {
    descriptor = memfd_create("sfx_fuzz_output", MFD_ALLOW_SEALING);
    if (descriptor < 0 || ftruncate(descriptor, kFuzzOutputCapacity) != 0 ||
        fcntl(descriptor, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK) != 0)
      abort();
  }
  lseek(descriptor, 0, SEEK_SET);
  return FuzzFileOf(descriptor);
}

struct FuzzDecodeRun {
  DecodeStatus status;
  uint64_t written;
  uint32_t checksum;
};

// The format's hooks with a fold that also counts what reaches the output.
struct FuzzCounting {
  FormatHooks hooks;
  uint32_t (*fold)(const void*, uint32_t, const uint8_t*, int32_t);
  uint64_t written;
};

inline FuzzCounting& FuzzCountingState() {
  static FuzzCounting state;
  return state;
}

inline uint32_t FuzzCountingFold(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  FuzzCountingState().written += static_cast<uint64_t>(count);
  return FuzzCountingState().fold(table, running, bytes, count);
}

// The hooks to open an archive with in place of `format`.
inline const FormatHooks* FuzzCountingHooks(const FormatHooks* format) {
  FuzzCounting& state = FuzzCountingState();
  state.hooks = *format;
  state.fold = format->FoldChecksum;
  state.hooks.FoldChecksum = FuzzCountingFold;
  return &state.hooks;
}

// The blocks for the current member (gSfx.member) under `entry`: the row's
// window and work block, obtained the first time the row is met, and an
// input chunk whose end is the end of its block, as DecodeMember sizes it.
inline MemberBlocks FuzzBlocksFor(const MethodEntry& entry) {
  struct RowBlocks {
    const MethodEntry* row;
    uint8_t* window;
    uint8_t* work;
  };
  static RowBlocks rows[32];
  static int rowCount = 0;
  static uint8_t* input = static_cast<uint8_t*>(malloc(kArchiveInputBufferBytes));
  int i = 0;
  while (i < rowCount && rows[i].row != &entry) ++i;
  if (i == rowCount) {
    if (rowCount == 32) abort();
    rows[i] = {&entry, entry.windowBytes != 0 ? static_cast<uint8_t*>(malloc(entry.windowBytes)) : nullptr,
               entry.workBytes != 0 ? static_cast<uint8_t*>(malloc(entry.workBytes)) : nullptr};
    ++rowCount;
  }
  uint64_t compressed = gSfx.member.compressedSize;
  uint32_t inputBytes = (compressed < kArchiveChunkBytes ? static_cast<uint32_t>(compressed) : kArchiveChunkBytes) + 2;
  MemberBlocks blocks = {input + kArchiveInputBufferBytes - inputBytes, rows[i].window, rows[i].work};
  SFX_FUZZ_MARK_UNWRITTEN(blocks.input, inputBytes);
  if (blocks.work != nullptr) SFX_FUZZ_MARK_UNWRITTEN(blocks.work, entry.workBytes);
  return blocks;
}

inline FuzzDecodeRun FuzzDecodeOnce(const MethodEntry& entry) {
  SeekArchive(gSfx.member.dataPosition);
  gSfx.outputFile = FuzzOutputFile();
  FuzzCountingState().written = 0;
  FuzzDecodeRun run;
  run.status = DecodeMemberIn(entry, FuzzBlocksFor(entry));
  run.written = FuzzCountingState().written;
  run.checksum = gSfx.runningChecksum;
  gSfx.outputFile = kInvalidFile;
  off_t after = lseek(FuzzDescriptorOf(gSfx.archiveFile), 0, SEEK_CUR);
  // Nothing behind the member's data is read.
  if (after < 0 || static_cast<uint64_t>(after) >
                       static_cast<uint64_t>(gSfx.member.dataPosition) + gSfx.member.compressedSize)
    __builtin_trap();
  if (run.written > gSfx.member.originalSize) __builtin_trap();
  bool decodedInFull = run.status == DecodeIntact || run.status == DecodeChecksumFailed;
  if (decodedInFull && run.written != gSfx.member.originalSize) __builtin_trap();
  if (run.status == DecodeWriteFailed && run.written > kFuzzOutputCapacity) __builtin_trap();
  return run;
}

// Decodes the current member (gSfx.member, dataPosition set; the archive
// opened with FuzzCountingHooks) twice and checks both runs.
inline void FuzzDecodeChecked(const MethodEntry& entry) {
  FuzzDecodeRun first = FuzzDecodeOnce(entry);
  FuzzDecodeRun second = FuzzDecodeOnce(entry);
  if (first.status != second.status || first.written != second.written || first.checksum != second.checksum)
    __builtin_trap();
}
