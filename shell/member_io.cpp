// Member input and output: the bounded reader of a member's compressed
// bytes, the stored copy, and the output sink that feeds the checksum.
#include "sfx_shell.h"

#include <string.h>

namespace {

// The next read's size: the smaller of what the member has left and a chunk.
uint32_t NextChunkBytes() {
  uint64_t remaining = gSfx.archiveInput.remaining;
  return remaining < kArchiveChunkBytes ? static_cast<uint32_t>(remaining) : kArchiveChunkBytes;
}

// Up to `count` of the member's next bytes: those the walk read ahead, else
// from the file. Fewer only where those ahead run out, or the file ends.
__attribute__((noinline)) uint32_t ReadMemberBytes(uint8_t* bytes, uint32_t count) {
  ArchiveInput& input = gSfx.archiveInput;
  if (input.aheadBytes == 0) return ReadFileBytes(gSfx.archiveFile, bytes, count);
  if (count > input.aheadBytes) count = input.aheadBytes;
  memcpy(bytes, input.ahead, count);
  input.ahead += count;
  input.aheadBytes -= count;
  return count;
}

// Taken at once, before any other call can replace the system's code.
void NoteOutputFailure() {
  if (!gSfx.outputFailed) gSfx.outputError = LastSystemError();
  gSfx.outputFailed = true;
}

// Paced by time, so the clock is read once per chunk written and the
// window side runs a few dozen times a second whatever the decoder's speed.
void NoteOutputWritten(uint32_t count) {
  OutputProgress& progress = gSfx.progress;
  progress.written += count;
  if (progress.serve == nullptr) return;
  uint32_t now = TickCount();
  if (now - progress.servedAt < kServeIntervalMs) return;
  progress.servedAt = now;
  progress.serve(now);
}

}  // namespace

void SeekArchive(int64_t offset) {
  ++gSfx.archiveSeeks;
  gSfx.archiveInput.aheadBytes = 0;  // they stood in front of where the file was
  gSfx.filePosition = SeekFileTo(gSfx.archiveFile, offset);
}

void ResetArchiveInput() {
  gSfx.archiveInput.position = static_cast<uint16_t>(kArchiveChunkBytes);
  gSfx.archiveInput.filled = 0;
  gSfx.archiveInput.bytesPastEnd = 0;
}

namespace {

uint8_t ZeroPastEnd(ArchiveInput& input) {
  if (input.bytesPastEnd != 0xFFFFFFFFu) ++input.bytesPastEnd;
  return 0;
}

}  // namespace

uint8_t ReadArchiveByte() {
  ArchiveInput& input = gSfx.archiveInput;
  if (input.remaining == 0) return ZeroPastEnd(input);
  // Written as position + 1 < filled so that a filled of 0 always reads.
  if (static_cast<uint32_t>(input.position) + 1 < input.filled) {
    ++input.position;
  } else {
    input.filled = ReadMemberBytes(input.buffer, NextChunkBytes());
    input.position = 0;
    if (input.filled == 0) {
      // The archive ends before the member does: the missing bytes read as 0,
      // as they do after the member's end.
      input.remaining = 0;
      return ZeroPastEnd(input);
    }
  }
  --input.remaining;
  return input.buffer[input.position];
}

bool NextMemberByte(uint8_t* byte) {
  if (gSfx.archiveInput.remaining == 0) return false;
  *byte = ReadArchiveByte();
  return gSfx.archiveInput.filled != 0;
}

DecodeStatus CopyStoredMember() {
  // Stored data is its own decoded stream: two sizes that differ cannot
  // both be right.
  if (gSfx.member.compressedSize != gSfx.member.originalSize) return DecodeDamaged;
  uint64_t& remaining = gSfx.archiveInput.remaining;
  uint8_t* block = static_cast<uint8_t*>(AllocateBlock(NextChunkBytes() + 2));
  DecodeStatus status = DecodeIntact;
  while (remaining > 0) {
    uint32_t got = ReadMemberBytes(block, NextChunkBytes());
    if (got == 0) {
      status = DecodeInputExhausted;  // the archive ends before the member
      break;
    }
    remaining -= got;
    if (!WriteOutput(block, static_cast<int32_t>(got))) {
      status = DecodeWriteFailed;
      break;
    }
  }
  ReleaseBlock(block);
  return status;
}

bool WriteOutput(const uint8_t* bytes, int32_t count) {
  if (count <= 0) return true;
  uint32_t written = gSfx.memberSink != nullptr
                         ? gSfx.memberSink(bytes, static_cast<uint32_t>(count))
                         : WriteFileBytes(gSfx.outputFile, bytes, static_cast<uint32_t>(count));
  if (written != static_cast<uint32_t>(count)) NoteOutputFailure();
  FeedChecksum(bytes, static_cast<int32_t>(written));
  NoteOutputWritten(written);
  // A stop asked for ends the member as a failed write does, so every
  // routine's own test for that ends it; DecodeMember tells the two apart.
  if (gSfx.progress.stopRequested) gSfx.outputFailed = true;
  return !gSfx.outputFailed;
}

void FeedChecksum(const uint8_t* bytes, int32_t count) {
  if (count <= 0) return;
  gSfx.runningChecksum =
      gSfx.hooks->FoldChecksum(gSfx.checksumTable, gSfx.runningChecksum, bytes, count);
}

uint32_t SharePercent(uint64_t done, uint64_t total) {
  if (total == 0) return 0;
  if (done > total) done = total;
  // Both scaled down alike until done * 100 fits in 32 bits: the stubs have
  // no 64-bit division.
  while (total > 0xFFFFFFu) {
    total >>= 1;
    done >>= 1;
  }
  return static_cast<uint32_t>(done) * 100u / static_cast<uint32_t>(total);
}

const MethodEntry* FindMethod(uint8_t method) {
  for (const MethodEntry* entry = gSfx.hooks->methods; entry->decode != nullptr; ++entry)
    if (entry->method == method) return entry;
  return nullptr;
}

DecodeStatus DecodeMember(const MethodEntry& entry) {
  gSfx.runningChecksum = gSfx.hooks->checksumInitial;
  gSfx.archiveInput.remaining = gSfx.member.compressedSize;
  gSfx.archiveInput.bytesPastEnd = 0;
  gSfx.outputFailed = false;
  gSfx.outputError = 0;
  gSfx.progress.written = 0;
  DecodeStatus status;
  if (entry.driverWindowBytes != 0) {
    gSfx.archiveInput.buffer = static_cast<uint8_t*>(AllocateBlock(kArchiveInputBufferBytes));
    gSfx.methodWindow = static_cast<uint8_t*>(AllocateBlock(entry.driverWindowBytes));
    gSfx.methodWindowBytes = entry.driverWindowBytes;
    status = entry.decode();
    ReleaseBlock(gSfx.methodWindow);
    ReleaseBlock(gSfx.archiveInput.buffer);
    gSfx.methodWindow = nullptr;
    gSfx.archiveInput.buffer = nullptr;
  } else {
    status = entry.decode();
  }
  gSfx.archiveInput.aheadBytes = 0;
  if (gSfx.memberSink != nullptr && gSfx.memberSink(nullptr, 0) != 0) NoteOutputFailure();
  if (gSfx.progress.stopRequested) return DecodeStopped;
  if (gSfx.outputFailed) return DecodeWriteFailed;
  if (status != DecodeIntact) return status;
  if (!gSfx.hooks->ChecksumMatches(gSfx.runningChecksum, gSfx.member.checksum))
    return DecodeChecksumFailed;
  return DecodeIntact;
}
