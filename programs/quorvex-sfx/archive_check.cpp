#include "archive_check.h"

#include <stdio.h>
#include <string.h>
#include <wctype.h>

#include <string>
#include <unordered_map>

#include "../../shell/native_support.h"
#include "../../shell/sfx_shell.h"
#include "console.h"
#include "progress.h"

namespace {

// A name's path is formed under this folder: the name as the
// self-extractor writes it follows its separator.
const char16_t kCheckFolder[] = u"\\";
const int kPartUnits = 32;  // of an over-long part, shown

// Everything one member's verdict needs, kept off the stack.
struct MemberWork {
  char name[3 * kPathUnits + 2];  // UTF-8
  char16_t shown[kPathUnits];
  char method[16];
  char reason[3 * kStoredNameBytes + 320];
  MemberVerdict verdict;
};

const char* const kNotReached = "not extracted: the self-extractor stops at an earlier member";

// What the members judged so far made under the destination, by path as
// Windows compares names (without regard to case): a file, or a folder.
// The self-extractor asks the file system; the command, writing nothing,
// keeps the record.
class MadePaths {
 public:
  void Clear() { made_.clear(); }
  // The first part of `path` (from the destination on) that an earlier
  // member made as a file, or the whole path when it is a folder and
  // `asFolder` is false; null when nothing stands in the way.
  const char16_t* Clash(const char16_t* path, bool asFolder) {
    std::u16string key = Key(path);
    for (size_t at = 1; at < key.size(); ++at)
      if (key[at] == u'\\' && IsMade(key.substr(0, at), false)) return Prefix(path, at);
    if (IsMade(key, !asFolder)) return path;
    return nullptr;
  }
  // A member made `path`: its folders, and the path itself as a file or a
  // folder.
  void Make(const char16_t* path, bool asFolder) {
    std::u16string key = Key(path);
    for (size_t at = 1; at < key.size(); ++at)
      if (key[at] == u'\\') made_.emplace(key.substr(0, at), true);
    made_[key] = asFolder;
  }

 private:
  static std::u16string Key(const char16_t* path) {
    std::u16string key(path);
    for (char16_t& unit : key) unit = static_cast<char16_t>(towupper(unit));
    return key;
  }
  bool IsMade(const std::u16string& key, bool asFolder) const {
    auto found = made_.find(key);
    return found != made_.end() && found->second == asFolder;
  }
  const char16_t* Prefix(const char16_t* path, size_t units) {
    prefix_.assign(path, units);
    return prefix_.c_str();
  }
  std::unordered_map<std::u16string, bool> made_;  // true: a folder
  std::u16string prefix_;
};

MadePaths gMade;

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

// The name as the self-extractor writes it under the destination folder, in
// UTF-8; a folder shows with its closing separator. A name from which no
// path of its own is formed shows as decoded.
// Bidirectional controls show as marks, as in the stub's list.
void ShowWrittenName(const MemberPlan& plan, MemberWork& work) {
  const char16_t* shown = plan.pathFormed ? plan.path + WideLength(kCheckFolder) : plan.name;
  if (HoldsBidiControl(shown)) {
    MarkBidiControls(shown, work.shown, kPathUnits);
    shown = work.shown;
  }
  Utf8FromUnits(shown, work.name, sizeof work.name - 1);
  if (plan.pathFormed && plan.kind == PlanFolder) AppendText("\\", work.name, sizeof work.name);
}

// Units of a name, from `start`, as UTF-8.
void PartOfName(const char16_t* name, int32_t start, int32_t length, char* text, size_t capacity) {
  char16_t units[kPartUnits + 1];
  if (length > kPartUnits) length = kPartUnits;
  for (int32_t i = 0; i < length; ++i) units[i] = name[start + i];
  units[length] = 0;
  Utf8FromUnits(units, text, capacity);
}

}  // namespace

const char* DescribeNameRefusal(const NameRefusal& refusal, const char16_t* name, char* reason, size_t room) {
  char part[4 * kPartUnits + 4];
  PartOfName(name, refusal.start, refusal.length, part, sizeof part);
  int at = refusal.start + 1;  // counted from 1, in characters
  switch (refusal.rule) {
    case NameAccepted:
      return nullptr;
    case NameLeadsUp:
      snprintf(reason, room, "name refused: its part \"%s\" leads out of the destination folder", part);
      break;
    case NameNamesDevice:
      snprintf(reason, room, "name refused: its part \"%s\" names a DOS device, which Windows opens in place of a file",
               part);
      break;
    case NameHoldsColon:
      snprintf(reason, room, "name refused: it holds a colon (character %d), which Windows takes for a drive or a stream",
               at);
      break;
    case NameHoldsControl:
      snprintf(reason, room, "name refused: it holds the control character U+%04X (character %d), which Windows refuses",
               static_cast<unsigned>(name[refusal.start]), at);
      break;
    case NameHoldsReserved:
      snprintf(reason, room, "name refused: it holds \"%s\" (character %d), which Windows refuses in names", part, at);
      break;
    case NameOverlongPart:
      snprintf(reason, room,
               "name refused: a part of it is longer than 255 characters: \"%s%s\" has %d (\"Couldn't open...\")", part,
               refusal.length > kPartUnits ? "..." : "", refusal.length);
      break;
    case NameCut:
      snprintf(reason, room,
               "name refused: longer than the self-extractor keeps, so it may be cut: it fills all %d bytes "
               "(\"Couldn't open...\")",
               kStoredNameBytes - 1);
      break;
    case NameLeavesNothing:
      snprintf(reason, room, "name refused: nothing of it is left to write (\"Couldn't open...\")");
      break;
    case NameNoRoom:
      snprintf(reason, room, "name refused: its path is longer than Windows takes (\"Couldn't open...\")");
      break;
  }
  return reason;
}

namespace {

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

// A file or folder that an earlier member made stands where this member's
// path goes: the self-extractor says "Couldn't open..." and goes on.
bool JudgeClash(const MemberPlan& plan, MemberWork& work) {
  bool folder = plan.kind == PlanFolder;
  if (!plan.pathFormed || (plan.kind != PlanWrite && !folder)) return false;
  const char16_t* inTheWay = gMade.Clash(plan.path, folder);
  if (inTheWay == nullptr) return false;
  char part[3 * kPathUnits + 2];
  Utf8FromUnits(inTheWay + WideLength(kCheckFolder), part, sizeof part);
  if (inTheWay == plan.path)
    snprintf(work.reason, sizeof work.reason,
             "clashes: an earlier member made a %s of this name (\"Couldn't open...\")",
             folder ? "file" : "folder");
  else
    snprintf(work.reason, sizeof work.reason,
             "clashes: an earlier member made a file \"%.1024s\" where its folder must go "
             "(\"Couldn't open...\")",
             part);
  work.verdict.problem = MemberClash;
  work.verdict.reason = work.reason;
  return true;
}

// Wine makes no folder whose Unix path passes 4,095 bytes, and the Unix
// path of the destination takes some of them; Windows itself takes paths
// eight times as long. Beyond this much below the destination the
// self-extractor fails the member under Wine with "Couldn't open...".
const size_t kDeepestPathBytes = 3840;

bool JudgeDepth(const MemberPlan& plan, MemberWork& work) {
  if (!plan.pathFormed || (plan.kind != PlanWrite && plan.kind != PlanFolder)) return false;
  size_t bytes = strlen(work.name);
  if (bytes <= kDeepestPathBytes) return false;
  snprintf(work.reason, sizeof work.reason,
           "too deep: its path runs %zu bytes below the destination, past the %zu that Wine makes folders for "
           "(\"Couldn't open...\"; Windows takes up to 32,767 characters)",
           bytes, kDeepestPathBytes);
  work.verdict.problem = MemberTooDeep;
  work.verdict.reason = work.reason;
  return true;
}

// The verdict the plan makes; with `decode`, a member to write is decoded.
// `stoppedEarlier`: the stub's walk ended at an earlier member.
void JudgeByPlan(const MemberPlan& plan, bool decode, bool stoppedEarlier, MemberWork& work) {
  MemberVerdict& verdict = work.verdict;
  verdict.problem = MemberGood;
  verdict.reason = nullptr;
  if (stoppedEarlier) {
    verdict.problem = MemberNotReached;
    verdict.reason = kNotReached;
    return;
  }
  if (JudgeClash(plan, work) || JudgeDepth(plan, work)) return;
  switch (plan.kind) {
    case PlanLink:
      verdict.problem = MemberNeverCreated;
      verdict.reason = "symbolic link: never created";
      return;
    case PlanNameRefused:
    case PlanNameUnformed:
      verdict.problem = MemberNameRefused;
      verdict.reason = DescribeNameRefusal(plan.refusal, plan.name, work.reason, sizeof work.reason);
      return;
    case PlanUnsupported:
      verdict.problem = MemberUnsupportedMethod;
      snprintf(work.reason, sizeof work.reason,
               "unsupported method %s: the self-extractor says \"Unsupported compression method\" and stops here",
               work.method);
      verdict.reason = work.reason;
      return;
    case PlanWrite: {
      const char* failure = decode ? DecodeFailure(DecodeIntoNothing(*plan.method)) : nullptr;
      if (failure != nullptr) {
        verdict.problem = MemberDamaged;
        verdict.reason = failure;
      } else {
        gMade.Make(plan.path, false);
      }
      return;
    }
    case PlanFolder:
      if (plan.pathFormed) gMade.Make(plan.path, true);
      return;
    case PlanStop:
      return;
  }
}

// Where the walk stopped: the offset in the archive, and the member before
// (or the member cut short).
void DescribeStopPlace(const MemberPlan& stop, const ArchivePlace& place, const char* lastName, char* text,
                       size_t capacity) {
  long long offset = static_cast<long long>(stop.stopPosition - place.archiveStart);
  if (stop.stop == WalkCutShort) {
    char name[3 * kStoredNameBytes + 2];
    Utf8FromUnits(stop.name, name, sizeof name);
    snprintf(text, capacity, "at offset %lld of the archive, where the member \"%s\" runs past the end of the file",
             offset, name);
  } else if (stop.ordinal == 0)
    snprintf(text, capacity, "at offset %lld of the archive, its first header", offset);
  else
    snprintf(text, capacity, "at offset %lld of the archive, after the member \"%s\"", offset, lastName);
}

// What the command calls a stop before the archive's end; null for its end.
const char* StopWhat(WalkOutcome stop) {
  switch (stop) {
    case WalkDamaged:
      return "the archive is damaged here";
    case WalkCutShort:
      return "the archive is cut short";
    case WalkNoName:
      return "a header with an empty name";
    case WalkGarbled:
      return "a header garbled with a password";
    case WalkSplitVolume:
      return "a member split across volumes";
    case WalkGoOn:
    case WalkEnd:
    case WalkUnreachable:
      break;
  }
  return nullptr;
}

// Why the walk ends before the archive's end, in the command's words, from
// the engine's reason.
void DescribeStop(const MemberPlan& stop, const ArchivePlace& place, const char* lastName, ArchiveVerdict* verdict) {
  verdict->stop = stop.stop;
  const StopMessage& message = MessageForStop(stop.stop);
  if (message.toldAtOnce)
    snprintf(verdict->walkMessage, sizeof verdict->walkMessage, "\"%s\" (%s)", message.text, message.caption);
  const char* what = StopWhat(stop.stop);
  if (what == nullptr) return;
  char where[3 * kPathUnits + 96];
  DescribeStopPlace(stop, place, lastName, where, sizeof where);
  // A place longer than half the line (a name thousands of folders deep) is
  // cut there.
  const int kMostPlaceBytes = static_cast<int>(sizeof verdict->walkStopText / 2);
  const char* told = message.toldAtOnce ? "shows a message" : stop.stop == WalkDamaged ? "says so" : "says it is damaged";
  snprintf(verdict->walkStopText, sizeof verdict->walkStopText, "%s, %.*s: the self-extractor %s and reads no further",
           what, kMostPlaceBytes, where, told);
  verdict->walkStop = verdict->walkStopText;
}

}  // namespace

bool CheckArchive(const char* path, const ArchivePlace& place, bool decode, VerdictReport report,
                  void* context, ArchiveVerdict* verdict) {
  verdict->members = 0;
  verdict->failing = 0;
  verdict->walkStop = nullptr;
  verdict->walkMessage[0] = 0;
  verdict->walkStopText[0] = 0;
  verdict->stop = WalkEnd;
  if (!OpenArchive(path, place)) return false;
  if (decode) StartProgress(gSfx.archiveFile, static_cast<uint64_t>(place.archiveStart), place.fileSize);

  MemberWork* work = static_cast<MemberWork*>(AllocateBlock(sizeof(MemberWork)));
  work->name[0] = 0;
  WalkEngine walk;
  const MemberPlan* plan = nullptr;
  if (StartWalk(walk) != WalkUnreachable) {
    walk.storedPaths = true;
    walk.folder = kCheckFolder;
    gMade.Clear();
    bool stopped = false;
    for (plan = &NextPlan(walk); plan->kind != PlanStop; plan = &NextPlan(walk)) {
      // The stub lists it not, and makes nothing of it.
      if (!plan->listed) continue;
      ShowWrittenName(*plan, *work);
      place.program->NameMethod(work->method, sizeof work->method);
      work->verdict.member = &gSfx.member;
      work->verdict.plan = plan;
      work->verdict.name = work->name;
      work->verdict.method = work->method;
      JudgeByPlan(*plan, decode, stopped, *work);
      if (work->verdict.problem == MemberUnsupportedMethod) stopped = true;
      ++verdict->members;
      if (work->verdict.problem != MemberGood) ++verdict->failing;
      if (decode) NoteMemberChecked();
      report(work->verdict, context);
    }
    DescribeStop(*plan, place, work->name, verdict);
    EndWalk(walk);
  }
  if (decode) StopProgress();
  // A header of a kind the walk does not read says more than the damage
  // or the end it makes.
  WalkOutcome stop = plan != nullptr ? plan->stop : WalkEnd;
  if (stop == WalkEnd || stop == WalkDamaged) {
    const char* notRead = place.program->HeaderNotRead();
    if (notRead != nullptr) verdict->walkStop = notRead;
  }
  if (verdict->walkStop == nullptr && verdict->members == 0)
    verdict->walkStop = "no member found: the self-extractor says \"Can't read archive header\"";

  ReleaseBlock(work);
  CloseArchive();
  return true;
}
