/*
 * Drives an archive through its format's hooks, with the shared gSfx carrying the state from one
 * call to the next. Opening sets up the archive file and the checksum table and must come first.
 * The walk then reads one member at a time, decodes its name and hands control to the visitor,
 * which may extract that member before it is skipped. Closing gives up the file and the table.
 */
#include "native_walk.h"

#include <stdio.h>
#include <string.h>

bool OpenNativeArchive(const char* path, const FormatHooks* hooks, int64_t archiveStart) {
  memset(&gSfx, 0, sizeof gSfx);
  gSfx.hooks = hooks;
  gSfx.archiveFile = OpenForReading(path);
  if (gSfx.archiveFile == kInvalidFile) return false;
  gSfx.archiveStart = archiveStart;
  gSfx.checksumTable = AllocateBlock(hooks->checksumTableBytes);
  hooks->BuildChecksumTable(gSfx.checksumTable);
  return true;
}

void CloseNativeArchive() {
  if (gSfx.archiveFile != kInvalidFile && gSfx.archiveFile != nullptr)
    CloseFileHandle(gSfx.archiveFile);
  ReleaseBlock(gSfx.checksumTable);
  gSfx.checksumTable = nullptr;
  gSfx.archiveFile = kInvalidFile;
}

WalkOutcome WalkNativeArchive(const std::function<bool()>& visit) {
  SeekArchive(gSfx.archiveStart);
  if (gSfx.filePosition == -1) return WalkEnd;
  gSfx.headerBuffer = static_cast<uint8_t*>(AllocateBlock(gSfx.hooks->headerBufferBytes));
  WalkOutcome outcome = gSfx.hooks->OpenWalk ? gSfx.hooks->OpenWalk() : WalkGoOn;
  while (outcome == WalkGoOn) {
    outcome = gSfx.hooks->NextMember();
    if (outcome != WalkGoOn) break;
    gSfx.hooks->DecodeName();
    // A visitor that returns false ends the walk with the outcome still WalkGoOn, so a caller can
    // tell this from an end the hooks reported.
    if (!visit()) break;
    gSfx.hooks->SkipMember();
  }
  ReleaseBlock(gSfx.headerBuffer);
  gSfx.headerBuffer = nullptr;
  return outcome;
}

NativeExtraction ExtractCurrentMemberInto(SfxFile output) {
  NativeExtraction result = {false, false, DecodeUnsupported};
  const MethodEntry* entry = FindMethod(gSfx.member.method);
  if (entry == nullptr) return result;
  result.supported = true;
  gSfx.outputFile = output;
  result.status = DecodeMember(*entry);
  result.passed = result.status == DecodeIntact;
  gSfx.outputFile = kInvalidFile;
  return result;
}

NativeExtraction ExtractCurrentMember(const char* outputPath) {
  NativeExtraction result = {false, false, DecodeUnsupported};
  // Looked up before the output is created, so an unsupported method does not touch the output
  // path.
  if (FindMethod(gSfx.member.method) == nullptr) return result;
  result.supported = true;
  SfxFile output = CreateForWriting(outputPath);
  // A failed creation shows as supported set while the status is still DecodeUnsupported.
  if (output == kInvalidFile) return result;
  result = ExtractCurrentMemberInto(output);
  CloseFileHandle(output);
  return result;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  fclose(file);
  return bytes;
}
