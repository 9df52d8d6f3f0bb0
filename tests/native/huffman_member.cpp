/*
 * Runs hand-built compressed bytes through DecodeMember and records both statuses, the output and
 * the size of each checksum call. RunMember writes the bytes to a temporary archive between runs
 * of 0xFF, describes the member in the shared gSfx state and swaps in two recording wrappers.
 * Those wrappers reach the current run through file-scope variables, so runs must not overlap.
 * OpenMemberStream stops short of decoding and must be paired with CloseMemberStream.
 */
#include "huffman_member.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "arj/crc32.h"
#include "programs/merovin/merovin_hooks.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

namespace {

FormatHooks gRecordingHooks;
// Points into the running RunMember's local result, and is null between runs.
std::vector<int32_t>* gCounts;
MemberDecoder gInnerDecoder;
DecodeStatus gInnerResult;

DecodeStatus RecordingDecoder(MemberContext& member) {
  gInnerResult = gInnerDecoder(member);
  return gInnerResult;
}

uint32_t RecordingFold(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  if (gCounts != nullptr) gCounts->push_back(count);
  return FoldCrc32(table, running, bytes, count);
}

void WriteArchive(const std::string& path, const std::vector<uint8_t>& compressed) {
  std::vector<uint8_t> file(kLeadingJunk, 0xFF);
  file.insert(file.end(), compressed.begin(), compressed.end());
  file.insert(file.end(), kTrailingJunk, 0xFF);
  FILE* out = fopen(path.c_str(), "wb");
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);
}

}  // namespace

std::string TempPath(const std::string& name) {
  // Created once per process, so a repeated name gives the same path and the later run overwrites
  // the file.
  static std::string folder;
  if (folder.empty()) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/sfx_huffman_XXXXXX";
    folder = mkdtemp(&pattern[0]);
  }
  return folder + "/" + name;
}

uint32_t Crc32Of(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> table(kCrc32TableBytes / 4);
  BuildCrc32Table(table.data());
  // The sum starts at all ones and is inverted at the end, so no bytes give ~0xFFFFFFFF = 0.
  return ~FoldCrc32(table.data(), 0xFFFFFFFFu, bytes.data(), static_cast<int32_t>(bytes.size()));
}

const MethodEntry& MerovinMethod(uint8_t method) {
  for (const MethodEntry* entry = kMerovinHooks.methods; entry->decode != nullptr; ++entry)
    if (entry->method == method) return *entry;
  abort();
}

const MethodEntry& StaticHuffmanMethod(uint8_t method) {
  // '0' is 48: ARJ methods 1 to 3 fall below it, while '4' (52) and 'x' (120) go to Poradex.
  const FormatHooks& hooks = method < '0' ? kMerovinHooks : kPoradexHooks;
  for (const MethodEntry* entry = hooks.methods; entry->decode != nullptr; ++entry)
    if (entry->method == method) return *entry;
  abort();
}

MemberRun RunMember(const MethodEntry& entry, uint8_t method, const std::vector<uint8_t>& compressed,
                    uint64_t originalSize, const std::vector<uint8_t>& expected) {
  MemberRun run{false, false, DecodeDamaged, DecodeDamaged, {}, {}};
  gRecordingHooks = kMerovinHooks;
  gRecordingHooks.FoldChecksum = RecordingFold;
  std::string archive = TempPath("member.bin");
  std::string output = TempPath("member.out");
  WriteArchive(archive, compressed);
  if (!OpenNativeArchive(archive.c_str(), &gRecordingHooks)) return run;
  SeekArchive(kLeadingJunk);
  gSfx.member.method = method;
  gSfx.member.compressedSize = compressed.size();
  gSfx.member.originalSize = originalSize;
  gSfx.member.checksum = Crc32Of(expected);
  gSfx.outputFile = CreateForWriting(output.c_str());
  gCounts = &run.checksumCounts;
  gInnerDecoder = entry.decode;
  // Reset so that a decoder that is never reached can't show the previous run's result.
  gInnerResult = DecodeDamaged;
  // Only the decode pointer changes in the copy; window and work sizes stay the entry's own.
  MethodEntry recording = entry;
  recording.decode = RecordingDecoder;
  run.status = DecodeMember(recording);
  run.passed = run.status == DecodeIntact;
  run.routineStatus = gInnerResult;
  run.completed = gInnerResult == DecodeIntact;
  gCounts = nullptr;
  CloseFileHandle(gSfx.outputFile);
  gSfx.outputFile = kInvalidFile;
  // Tests read gSfx.archiveInput.remaining after this returns to count the bytes consumed.
  CloseNativeArchive();
  run.output = ReadWholeFile(output);
  return run;
}

ArchiveInput& OpenMemberStream(const std::vector<uint8_t>& bytes) {
  std::string archive = TempPath("stream.bin");
  WriteArchive(archive, bytes);
  OpenNativeArchive(archive.c_str(), &kMerovinHooks);
  SeekArchive(kLeadingJunk);
  ArchiveInput& input = gSfx.archiveInput;
  input.buffer = static_cast<uint8_t*>(AllocateBlock(kArchiveInputBufferBytes));
  // Excludes the junk: 3 member bytes give 3, though the file holds 7 + 3 + 64 = 74.
  input.remaining = bytes.size();
  input.file = gSfx.archiveFile;
  return input;
}

void CloseMemberStream() {
  ReleaseBlock(gSfx.archiveInput.buffer);
  gSfx.archiveInput.buffer = nullptr;
  CloseNativeArchive();
}
