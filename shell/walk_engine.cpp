// The member walk and the rules that decide each member's fate, in the order
// the driver has always applied them: a link is never created; a name that
// leaves the destination folder is not written; a path that cannot be
// formed is not tried; a folder is made rather than written; a method
// without a row ends the walk.
#include "walk_engine.h"

namespace {

// A path is as long as the system takes; the display name is at most the
// decoded name.
char16_t gPlanPath[kPathUnits];
char16_t gPlanDisplay[kStoredNameBytes];
// The display with its bidirectional controls marked: each unit may become
// the eight of its mark, and a name that long is cut.
char16_t gPlanShown[2 * kStoredNameBytes];

const char kDamagedArchiveMessage[] = "The attached archive is damaged: what follows the damage cannot be read.";

const StopMessage kStopMessages[] = {
    {WalkEnd, nullptr, nullptr, false, StopWithReport},
    {WalkNoName, "Error retreiving filename.", "Archive error..", true, StopWithoutReport},
    {WalkDamaged, kDamagedArchiveMessage, "Archive error..", false, StopAsDamaged},
    {WalkCutShort, kDamagedArchiveMessage, "Archive error..", false, StopAsDamaged},
    {WalkGarbled, "Password encrypted!", "Unsupported...", true, StopWithReport},
    {WalkSplitVolume, "Multi-volume archives are not supported", "Unsupported...", true, StopWithReport},
    {WalkUnreachable, "Error finding attached archive.", "Archive error..", true, StopBeforeWalk},
};

// A name that reorders itself on screen is shown with its marks.
const char16_t* ShownName(const char16_t* name) {
  if (!HoldsBidiControl(name)) return name;
  MarkBidiControls(name, gPlanShown, 2 * kStoredNameBytes);
  return gPlanShown;
}

// The entry's text: the stored path, or the bare name.
const char16_t* FormDisplayName(bool storedPaths) {
  const MemberHeader& member = gSfx.member;
  if (storedPaths) return ShownName(member.name);
  // A folder member's stored name may end in a separator; without paths it
  // shows as its last folder's name, not as an empty entry.
  gPlanDisplay[0] = 0;
  AppendWide(member.name, gPlanDisplay, kStoredNameBytes);
  int length = WideLength(gPlanDisplay);
  while (member.isFolder && length > 0 && IsPathSeparator(gPlanDisplay[length - 1])) gPlanDisplay[--length] = 0;
  return ShownName(NamePart(gPlanDisplay));
}

// The destination folder and the member's path under it, into gPlanPath;
// the rule that keeps it from being formed, or NameAccepted. On failure
// gPlanPath holds the folder alone.
NameRefusal FormMemberPath(const WalkEngine& walk, const char16_t* name) {
  gPlanPath[0] = 0;
  AppendWide(walk.folder, gPlanPath, kPathUnits);
  if (gPlanPath[0] == 0) return {NameNoRoom, 0, 0};
  NameRefusal overlong = FindOverlongPart(name);
  if (overlong.rule != NameAccepted) return overlong;
  if (gSfx.member.nameCut) return {NameCut, 0, WideLength(name)};
  if (AppendMemberPath(name, gPlanPath, kPathUnits)) return {NameAccepted, 0, 0};
  return {NamesNoFolder(name) ? NameLeavesNothing : NameNoRoom, 0, WideLength(name)};
}

void PlanMember(WalkEngine& walk) {
  MemberPlan& plan = walk.plan;
  const MemberHeader& member = gSfx.member;
  plan.display = FormDisplayName(walk.storedPaths);
  plan.listed = member.name[0] != 0;
  plan.name = walk.storedPaths ? member.name : NamePart(gPlanDisplay);
  plan.path = gPlanPath;
  plan.pathFormed = false;
  plan.method = nullptr;
  plan.refusal = {NameAccepted, 0, 0};
  gPlanPath[0] = 0;

  if (member.isLink) {
    plan.kind = PlanLink;
    return;
  }
  plan.refusal = FindLeavingPart(plan.name);
  if (plan.refusal.rule != NameAccepted) {
    plan.kind = PlanNameRefused;
    return;
  }
  plan.refusal = FormMemberPath(walk, plan.name);
  plan.pathFormed = plan.refusal.rule == NameAccepted;
  // Without stored paths a folder entry makes nothing, so its name needs no
  // path; a name that names no folder stands for the destination itself.
  if (member.isFolder && (plan.pathFormed || !walk.storedPaths || NamesNoFolder(plan.name))) {
    plan.kind = PlanFolder;
    plan.refusal = {NameAccepted, 0, 0};
    return;
  }
  if (!plan.pathFormed) {
    // Nothing left of the name, or no room for it: no system takes the path.
    AppendAsciiToWide("\\", gPlanPath, kPathUnits);
    AppendWide(plan.name, gPlanPath, kPathUnits);
    plan.kind = PlanNameUnformed;
    return;
  }
  plan.method = FindMethod(member.method);
  plan.kind = plan.method != nullptr ? PlanWrite : PlanUnsupported;
}

}  // namespace

WalkOutcome StartWalk(WalkEngine& walk) {
  walk.opened = false;
  SeekArchive(gSfx.archiveStart);
  if (gSfx.filePosition == -1) return WalkUnreachable;
  gSfx.headerBuffer = static_cast<uint8_t*>(AllocateBlock(gSfx.hooks->headerBufferBytes));
  return WalkGoOn;
}

const MemberPlan& NextPlan(WalkEngine& walk) {
  const FormatHooks& hooks = *gSfx.hooks;
  MemberPlan& plan = walk.plan;
  WalkOutcome outcome = WalkGoOn;
  int64_t header = gSfx.filePosition;
  if (!walk.opened) {
    walk.opened = true;
    plan.ordinal = -1;
    plan.listed = true;
    if (hooks.OpenWalk != nullptr) outcome = hooks.OpenWalk();
  } else {
    hooks.SkipMember();
  }
  if (outcome == WalkGoOn) {
    header = gSfx.filePosition;
    outcome = hooks.NextMember();
  }
  // Members without an entry take no place, so that the list's ordinals
  // and the command's count of members agree.
  if (plan.listed) ++plan.ordinal;
  if (outcome != WalkGoOn) {
    plan.kind = PlanStop;
    plan.stop = outcome;
    plan.stopPosition = header;
    if (outcome == WalkCutShort) {
      hooks.DecodeName();
      plan.name = gSfx.member.name;
    }
    return plan;
  }
  hooks.DecodeName();
  PlanMember(walk);
  return plan;
}

void EndWalk(WalkEngine&) {
  ReleaseBlock(gSfx.headerBuffer);
  gSfx.headerBuffer = nullptr;
}

const StopMessage& MessageForStop(WalkOutcome stop) {
  for (const StopMessage& message : kStopMessages)
    if (message.stop == stop) return message;
  return kStopMessages[0];
}
