/*
 * Opens an archive into the global gSfx, steps the walk engine through its members and decodes the
 * current one on request. The order is open, walk, close, with extraction called from inside the
 * visitor, because it reads gSfx.member as the walk left it. All calls share gSfx, so only one
 * archive can be in use at a time.
 */
#include "native_walk.h"

#include <stdio.h>
#include <string.h>

bool OpenNativeArchive(const char* path, const FormatHooks* hooks, int64_t archiveStart) {
  // This overwrites the old handle and table pointer without releasing them, so an earlier archive
  // must be closed first.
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
  // Both values mean no open file: null is what the memset leaves, kInvalidFile what a failed open
  // or an earlier close leaves.
  if (gSfx.archiveFile != kInvalidFile && gSfx.archiveFile != nullptr)
    CloseFileHandle(gSfx.archiveFile);
  ReleaseBlock(gSfx.checksumTable);
  gSfx.checksumTable = nullptr;
  gSfx.archiveFile = kInvalidFile;
}

WalkOutcome WalkNativePlans(const std::function<bool(const MemberPlan&)>& visit, bool storedPaths,
                            const char16_t* folder) {
  WalkEngine walk;
  // When the visitor stops the walk, this starting value is what the caller gets back.
  WalkOutcome outcome = StartWalk(walk);
  if (outcome == WalkUnreachable) return outcome;
  walk.storedPaths = storedPaths;
  walk.folder = folder;
  for (;;) {
    const MemberPlan& plan = NextPlan(walk);
    if (plan.kind == PlanStop) {
      // Recorded as the stub shows it at this moment.
      const StopMessage& message = MessageForStop(plan.stop);
      if (message.toldAtOnce) ShowMessage(message.text, message.caption);
      outcome = plan.stop;
      break;
    }
    if (!visit(plan)) break;
  }
  EndWalk(walk);
  return outcome;
}

WalkOutcome WalkNativeArchive(const std::function<bool()>& visit) {
  return WalkNativePlans([&](const MemberPlan&) { return visit(); });
}

NativeExtraction ExtractCurrentMemberInto(SfxFile output) {
  NativeExtraction result = {false, false, DecodeUnsupported};
  const MethodEntry* entry = FindMethod(gSfx.member.method);
  if (entry == nullptr) return result;
  result.supported = true;
  gSfx.outputFile = output;
  result.status = DecodeMember(*entry);
  result.passed = result.status == DecodeIntact;
  // The caller owns the handle and may close it next, so the global must not keep it.
  gSfx.outputFile = kInvalidFile;
  return result;
}

NativeExtraction ExtractCurrentMember(const char* outputPath) {
  NativeExtraction result = {false, false, DecodeUnsupported};
  // Checked before the file is created, so an unsupported member leaves no empty output behind.
  if (FindMethod(gSfx.member.method) == nullptr) return result;
  result.supported = true;
  SfxFile output = CreateForWriting(outputPath);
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
