// Member input and output: the bounded reader of a member's compressed
// bytes, the stored copy, and the output sink that feeds the checksum.
#include "sfx_shell.h"

#include <string.h>

namespace {

// The next read's size: the smaller of what the member has left and a chunk.
uint32_t NextChunkBytes(const ArchiveInput& input) {
  uint64_t remaining = input.remaining;
  return remaining < kArchiveChunkBytes ? static_cast<uint32_t>(remaining) : kArchiveChunkBytes;
}

// Up to `count` of the member's next bytes: those the walk read ahead, else
// from the file. Fewer only where those ahead run out, or the file ends.
__attribute__((noinline)) uint32_t ReadMemberBytes(ArchiveInput& input, uint8_t* bytes, uint32_t count) {
  if (input.aheadBytes == 0) return ReadFileBytes(input.file, bytes, count);
  if (count > input.aheadBytes) count = input.aheadBytes;
  memcpy(bytes, input.ahead, count);
  input.ahead += count;
  input.aheadBytes -= count;
  return count;
}

// Taken at once, before any other call can replace the system's code.
void NoteOutputFailure(MemberOutput& output) {
  if (!output.failed) output.error = LastSystemError();
  output.failed = true;
}

// Paced by time, so the clock is read once per chunk written and the
// window side runs a few dozen times a second whatever the decoder's speed.
void NoteOutputWritten(OutputProgress& progress, uint32_t count) {
  progress.written += count;
  if (progress.serve == nullptr) return;
  uint32_t now = TickCount();
  if (now - progress.servedAt < progress.serveEveryMs) return;
  progress.servedAt = now;
  progress.serve(now);
}

uint8_t ZeroPastEnd(ArchiveInput& input) {
  if (input.bytesPastEnd != 0xFFFFFFFFu) ++input.bytesPastEnd;
  return 0;
}

}  // namespace

void SeekArchive(int64_t offset) {
  ++gSfx.archiveSeeks;
  gSfx.archiveInput.aheadBytes = 0;  // they stood in front of where the file was
  gSfx.filePosition = SeekFileTo(gSfx.archiveFile, offset);
}

void ResetArchiveInput(ArchiveInput& input) {
  input.position = static_cast<uint16_t>(kArchiveChunkBytes);
  input.filled = 0;
  input.bytesPastEnd = 0;
}

uint8_t ReadArchiveByte(ArchiveInput& input) {
  if (input.remaining == 0) return ZeroPastEnd(input);
  // Written as position + 1 < filled so that a filled of 0 always reads.
  if (static_cast<uint32_t>(input.position) + 1 < input.filled) {
    ++input.position;
  } else {
    input.filled = ReadMemberBytes(input, input.buffer, NextChunkBytes(input));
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

// A byte past the end is counted as one, so that the routine ends on the
// shared status like the bit readers' users.
bool NextMemberByte(ArchiveInput& input, uint8_t* byte) {
  *byte = ReadArchiveByte(input);
  return input.bytesPastEnd == 0;
}

DecodeStatus CopyStoredMember(MemberContext& member) {
  // Stored data is its own decoded stream: two sizes that differ cannot
  // both be right.
  if (member.compressedSize != member.originalSize) return DecodeDamaged;
  ArchiveInput& input = *member.input;
  while (input.remaining > 0) {
    uint32_t got = ReadMemberBytes(input, input.buffer, NextChunkBytes(input));
    if (got == 0) return DecodeInputExhausted;  // the archive ends before the member
    input.remaining -= got;
    if (!WriteOutput(*member.output, input.buffer, static_cast<int32_t>(got))) return DecodeWriteFailed;
  }
  return DecodeIntact;
}

bool WriteOutput(MemberOutput& output, const uint8_t* bytes, int32_t count) {
  if (count <= 0) return true;
  uint32_t written = output.sink != nullptr
                         ? output.sink->take(*output.sink, output.file, bytes, static_cast<uint32_t>(count))
                         : WriteFileBytes(output.file, bytes, static_cast<uint32_t>(count));
  if (written != static_cast<uint32_t>(count)) NoteOutputFailure(output);
  FeedChecksum(output, bytes, static_cast<int32_t>(written));
  NoteOutputWritten(*output.progress, written);
  // A stop asked for ends the member as a failed write does, so every
  // routine's own test for that ends it; DecodeMember tells the two apart.
  if (output.progress->stopRequested) output.failed = true;
  return !output.failed;
}

void FeedChecksum(MemberOutput& output, const uint8_t* bytes, int32_t count) {
  if (count <= 0) return;
  output.checksum = output.fold(output.checksumTable, output.checksum, bytes, count);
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

DecodeStatus DecodeMemberIn(const MethodEntry& entry, const MemberBlocks& blocks) {
  ArchiveInput& input = gSfx.archiveInput;
  input.remaining = gSfx.member.compressedSize;
  input.file = gSfx.archiveFile;
  input.buffer = blocks.input;
  ResetArchiveInput(input);
  gSfx.progress.written = 0;
  MemberOutput output = {gSfx.outputFile,    gSfx.memberSink, gSfx.hooks->FoldChecksum,
                         gSfx.checksumTable, gSfx.hooks->checksumInitial, false, 0, &gSfx.progress};
  if (entry.windowBytes != 0) memset(blocks.window, entry.windowFill, entry.windowBytes);
  MemberContext member = {&entry, gSfx.member.originalSize, gSfx.member.compressedSize, &input,
                          blocks.window, blocks.work, &output};
  DecodeStatus status = entry.decode(member);
  input.buffer = nullptr;
  input.aheadBytes = 0;
  if (output.sink != nullptr && output.sink->take(*output.sink, output.file, nullptr, 0) != 0)
    NoteOutputFailure(output);
  gSfx.runningChecksum = output.checksum;
  gSfx.outputFailed = output.failed;
  gSfx.outputError = output.error;
  if (gSfx.progress.stopRequested) return DecodeStopped;
  if (output.failed) return DecodeWriteFailed;
  if (status != DecodeIntact) return status;
  if (!gSfx.hooks->ChecksumMatches(output.checksum, gSfx.member.checksum)) return DecodeChecksumFailed;
  return DecodeIntact;
}

namespace {

uint8_t* ObtainBlock(uint32_t bytes) { return bytes == 0 ? nullptr : static_cast<uint8_t*>(AllocateBlock(bytes)); }

void ReleaseObtained(uint8_t* block) {
  if (block != nullptr) ReleaseBlock(block);
}

}  // namespace

DecodeStatus DecodeMember(const MethodEntry& entry) {
  uint64_t compressed = gSfx.member.compressedSize;
  // A member smaller than a chunk is read into a buffer of its size.
  uint32_t inputBytes = compressed < kArchiveChunkBytes ? static_cast<uint32_t>(compressed) : kArchiveChunkBytes;
  MemberBlocks blocks = {ObtainBlock(inputBytes + 2), ObtainBlock(entry.windowBytes), ObtainBlock(entry.workBytes)};
  DecodeStatus status = DecodeMemberIn(entry, blocks);
  ReleaseObtained(blocks.work);
  ReleaseObtained(blocks.window);
  ReleaseBlock(blocks.input);
  return status;
}
