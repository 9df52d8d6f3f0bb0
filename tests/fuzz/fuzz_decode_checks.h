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
#pragma once
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "shell/sfx_shell.h"

const uint32_t kFuzzOutputCapacity = 8u << 20;

inline int FuzzDescriptorOf(SfxFile file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }

inline SfxFile FuzzOutputFile() {
  static int descriptor = -1;
  if (descriptor < 0) {
    descriptor = memfd_create("sfx_fuzz_output", MFD_ALLOW_SEALING);
    if (descriptor < 0 || ftruncate(descriptor, kFuzzOutputCapacity) != 0 ||
        fcntl(descriptor, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK) != 0)
      abort();
  }
  lseek(descriptor, 0, SEEK_SET);
  return reinterpret_cast<SfxFile>(static_cast<intptr_t>(descriptor));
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

inline FuzzDecodeRun FuzzDecodeOnce(const MethodEntry& entry) {
  SeekArchive(gSfx.member.dataPosition);
  gSfx.outputFile = FuzzOutputFile();
  FuzzCountingState().written = 0;
  FuzzDecodeRun run;
  run.status = DecodeMember(entry);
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
