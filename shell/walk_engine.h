// The member walk that the stubs' driver, the native tools and quorvex-sfx
// share: the seek to the archive, the format's header reads, the name
// decoding and the skip to the next header, and for every member one plan
// of what becomes of it. What only the window side can know (the list's
// selection, the files that exist, the overwrite question) and everything
// that is created stays with the driver; so does what the user is told.
#pragma once
#include "sfx_shell.h"

enum PlanKind : uint8_t {
  PlanWrite,         // a file: decoded by `method` into `path`
  PlanFolder,        // a folder entry: with stored paths `path` is created
  PlanLink,          // a symbolic link: never created
  PlanNameRefused,   // the name would leave the destination folder: unwritten, nothing said
  PlanNameUnformed,  // no path can be formed from the name: "Couldn't open..." with `path`
  PlanUnsupported,   // no method row: the walk ends at the member, `path` shown
  PlanStop,          // no member: the walk ends for `stop`
};

struct MemberPlan {
  PlanKind kind;
  // The member's place among the archive's listed members, from 0; at a
  // stop, the count of listed members before it.
  int32_t ordinal;
  // The member's list entry: the stored path, or the bare name, its
  // bidirectional controls shown as marks (the file keeps them).
  const char16_t* display;
  // False for a member with nothing to show (a folder entry without a
  // name, the destination itself): it has no entry, and is passed over.
  bool listed;
  // What the name rules judged: the stored path with stored paths, else
  // the display name.
  const char16_t* name;
  // PlanWrite and PlanUnsupported: the destination folder and the member's
  // path under it. PlanFolder: the folder to create, the destination folder
  // itself for a name that names none. PlanNameUnformed: the destination
  // folder, "\" and the name, as the message shows it. The driver may change
  // it while it handles the member, and puts it back.
  char16_t* path;
  bool pathFormed;  // `path` holds the member's own path under the destination
  const MethodEntry* method;  // PlanWrite
  // PlanNameRefused and PlanNameUnformed: the rule, and the part of `name`
  // it refuses.
  NameRefusal refusal;
  // PlanStop: why, and where the header the walk stopped at begins (the
  // archive start for its first header). For WalkCutShort `name` is the
  // name of the member that runs past the end.
  WalkOutcome stop;
  int64_t stopPosition;
};

// Lives for one whole walk, so that a rule that depends on what earlier
// members made (a file and a folder of one name) can keep its record here.
struct WalkEngine {
  // Set by the driver before the first NextPlan.
  bool storedPaths;
  // The destination folder paths are formed under; an empty folder forms
  // none.
  const char16_t* folder;
  // The engine's own.
  bool opened;
  MemberPlan plan;
};

// Moves the archive file to the archive start and obtains the walk's
// header buffer. WalkUnreachable, with nothing obtained, when the seek
// fails; WalkGoOn otherwise.
WalkOutcome StartWalk(WalkEngine& walk);
// Steps to the next member: past the member planned last, through the
// format's header reads and its name decoding, to the member's plan. Once a
// plan is PlanStop the walk is over.
const MemberPlan& NextPlan(WalkEngine& walk);
// Releases what StartWalk obtained.
void EndWalk(WalkEngine& walk);

// What the stubs tell the user of a stop, and when: at once, as the reason
// comes back from the header walk (`toldAtOnce`), or at the walk's close.
enum StopClosing : uint8_t {
  StopWithReport,     // the walk's closing report follows
  StopWithoutReport,  // the walk's clean-up alone
  StopAsDamaged,      // the damage is told at the close, and no success reported
  StopBeforeWalk,     // neither: the walk has not begun
};
struct StopMessage {
  WalkOutcome stop;
  const char* text;
  const char* caption;
  bool toldAtOnce;
  StopClosing closing;
};
// The row for a stop reason; WalkEnd has one without a text.
const StopMessage& MessageForStop(WalkOutcome stop);
