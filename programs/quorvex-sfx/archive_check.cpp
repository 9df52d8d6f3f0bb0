#include "archive_check.h"

#include <stdio.h>
#include <string.h>

#include "../../shell/native_support.h"
#include "../../shell/sfx_shell.h"
#include "console.h"
#include "progress.h"

namespace {

const int kNameUnits = kStoredNameBytes + 2;

// Everything one member's verdict needs, kept off the stack.
struct MemberWork {
  char16_t path[kNameUnits];
  char name[3 * kNameUnits + 2];  // UTF-8
  char method[16];
  char reason[kStoredNameBytes + 160];
  MemberVerdict verdict;
};

const char* const kNotReached = "not extracted: the self-extractor stops at an earlier member";

bool OpenArchive(const char* path, const ArchivePlace& place) {
  memset(&gSfx, 0, sizeof gSfx);
  gSfx.hooks = place.program->hooks;
  gSfx.outputFile = kInvalidFile;
  gSfx.archiveFile = OpenPathForReading(path);
  if (gSfx.archiveFile == kInvalidFile) return false;
  gSfx.archiveStart = place.archiveStart;
  gSfx.checksumTable = AllocateBlock(gSfx.hooks->checksumTableBytes);
  gSfx.hooks->BuildChecksumTable(gSfx.checksumTable);
  return true;
}

void CloseArchive() {
  CloseFileHandle(gSfx.archiveFile);
  ReleaseBlock(gSfx.checksumTable);
  gSfx.archiveFile = kInvalidFile;
  gSfx.checksumTable = nullptr;
}

// The path under the destination folder as the driver forms it with stored
// paths (AppendMemberPath), in UTF-8; a folder shows with its closing
// separator. False when no path is formed: nothing is left of the name, or
// the walk may have cut it. A name the path check refuses, or one that forms
// no path, shows as decoded.
bool FormWrittenName(MemberWork& work) {
  work.path[0] = 0;
  bool formed = !PathLeavesFolder(gSfx.member.name) && !gSfx.member.nameCut &&
                !HoldsOverlongName(gSfx.member.name) && AppendMemberPath(gSfx.member.name, work.path, kNameUnits);
  const char16_t* shown = formed ? work.path + 1 : gSfx.member.name;  // past the leading "\"
  Utf8FromUnits(shown, work.name, sizeof work.name - 1);
  if (formed && gSfx.member.isFolder) AppendText("\\", work.name, sizeof work.name);
  return formed;
}

// Decodes the member into the null device through the production method
// table and DecodeMember.
DecodeStatus DecodeIntoNothing(const MethodEntry& method) {
  gSfx.outputFile = CreatePathForWriting(kNullDevice);
  if (gSfx.outputFile == kInvalidFile) return DecodeWriteFailed;
  DecodeStatus status = DecodeMember(method);
  CloseFileHandle(gSfx.outputFile);
  gSfx.outputFile = kInvalidFile;
  return status;
}

const char* DecodeFailure(DecodeStatus status) {
  switch (status) {
    case DecodeIntact:
      return nullptr;
    case DecodeDamaged:
      return "damaged: the data break the format or contradict the header's sizes";
    case DecodeInputExhausted:
      return "damaged: the data end before the member's original size";
    case DecodeWriteFailed:
      return "could not be decoded: the output took fewer bytes than it was given";
    case DecodeChecksumFailed:
      return "damaged: decoded in full, but the checksum differs";
    case DecodeUnsupported:
      return "unsupported: the method routine has no variant for this member";
    case DecodeStopped:
      // Only a dialog's Exit stops a member; the command has none.
      return "stopped before its end";
  }
  return "damaged";
}

// The rules of the driver's ExtractMember, in its order. `stoppedEarlier`:
// an earlier member stops the walk.
void JudgeMember(bool decode, bool stoppedEarlier, bool nameFormed, MemberWork& work) {
  MemberVerdict& verdict = work.verdict;
  verdict.problem = MemberGood;
  verdict.reason = nullptr;
  if (gSfx.member.isLink) {
    verdict.problem = MemberNeverCreated;
    verdict.reason = "symbolic link: never created";
    return;
  }
  if (PathLeavesFolder(gSfx.member.name)) {
    verdict.problem = MemberNameRefused;
    verdict.reason = "name refused: it leads out of the destination folder, or holds a device name, a colon or a "
                     "character Windows refuses";
    return;
  }
  // The stub tries no name with a part over 255 characters, folders
  // included: the system would cut it or refuse it.
  if (HoldsOverlongName(gSfx.member.name)) {
    verdict.problem = MemberNameRefused;
    verdict.reason = "name refused: a part of it is longer than 255 characters (\"Couldn't open...\")";
    return;
  }
  if (gSfx.member.isFolder) return;
  if (!nameFormed) {
    verdict.problem = MemberNameRefused;
    verdict.reason = gSfx.member.nameCut
                         ? "name refused: longer than the self-extractor keeps, so it may be cut (\"Couldn't open...\")"
                         : "name refused: nothing of it is left to write (\"Couldn't open...\")";
    return;
  }
  const MethodEntry* method = FindMethod(gSfx.member.method);
  if (method == nullptr && stoppedEarlier) {
    verdict.problem = MemberNotReached;
    verdict.reason = kNotReached;
    return;
  }
  if (method == nullptr) {
    verdict.problem = MemberUnsupportedMethod;
    snprintf(work.reason, sizeof work.reason,
             "unsupported method %s: the self-extractor says \"Unsupported compression method\" and "
             "stops here",
             work.method);
    verdict.reason = work.reason;
    return;
  }
  const char* failure = decode ? DecodeFailure(DecodeIntoNothing(*method)) : nullptr;
  if (failure != nullptr) {
    verdict.problem = MemberDamaged;
    verdict.reason = failure;
    return;
  }
  if (stoppedEarlier) {
    verdict.problem = MemberNotReached;
    verdict.reason = kNotReached;
  }
}

void NoteWalkMessage(ArchiveVerdict* verdict) {
  if (NativeMessageCount() == 0) return;
  const NativeMessage& message = NativeMessageAt(0);
  snprintf(verdict->walkMessage, sizeof verdict->walkMessage, "\"%s\" (%s)", message.text, message.caption);
  verdict->walkStop = "the self-extractor shows a message and reads no further";
}

}  // namespace

bool CheckArchive(const char* path, const ArchivePlace& place, bool decode, VerdictReport report,
                  void* context, ArchiveVerdict* verdict) {
  verdict->members = 0;
  verdict->failing = 0;
  verdict->walkStop = nullptr;
  verdict->walkMessage[0] = 0;
  if (!OpenArchive(path, place)) return false;
  ClearNativeMessages();
  if (decode) StartProgress(gSfx.archiveFile, static_cast<uint64_t>(place.archiveStart), place.fileSize);

  MemberWork* work = static_cast<MemberWork*>(AllocateBlock(sizeof(MemberWork)));
  gSfx.headerBuffer = static_cast<uint8_t*>(AllocateBlock(gSfx.hooks->headerBufferBytes));
  SeekArchive(gSfx.archiveStart);
  WalkOutcome outcome = gSfx.filePosition == -1 ? WalkEnd
                        : gSfx.hooks->OpenWalk != nullptr ? gSfx.hooks->OpenWalk()
                                                           : WalkGoOn;
  bool stopped = false;
  while (outcome == WalkGoOn) {
    outcome = gSfx.hooks->NextMember();
    if (outcome != WalkGoOn) break;
    gSfx.hooks->DecodeName();
    bool nameFormed = FormWrittenName(*work);
    place.program->NameMethod(work->method, sizeof work->method);
    work->verdict.member = &gSfx.member;
    work->verdict.name = work->name;
    work->verdict.method = work->method;
    JudgeMember(decode, stopped, nameFormed, *work);
    if (work->verdict.problem == MemberUnsupportedMethod) stopped = true;
    ++verdict->members;
    if (work->verdict.problem != MemberGood) ++verdict->failing;
    if (decode) NoteMemberChecked();
    report(work->verdict, context);
    gSfx.hooks->SkipMember();
  }
  if (decode) StopProgress();
  NoteWalkMessage(verdict);
  if (verdict->walkStop == nullptr && outcome != WalkGoOn && outcome != WalkAborted)
    verdict->walkStop = place.program->HeaderNotRead();
  if (verdict->walkStop == nullptr && outcome == WalkDamaged)
    verdict->walkStop = "the archive is damaged here: the self-extractor says so and reads no further";
  if (verdict->walkStop == nullptr && outcome == WalkAborted)
    verdict->walkStop = "the self-extractor stops reading the archive here";
  if (verdict->walkStop == nullptr && verdict->members == 0)
    verdict->walkStop = "no member found: the self-extractor says \"Can't read archive header\"";

  ReleaseBlock(gSfx.headerBuffer);
  gSfx.headerBuffer = nullptr;
  ReleaseBlock(work);
  CloseArchive();
  return true;
}
