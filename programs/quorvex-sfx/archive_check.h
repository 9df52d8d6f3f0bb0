// What a user of the self-extractor would get of each member: the walk
// engine's plan of it with stored paths, every member selected, as the
// extraction driver (shell/walk_archive.cpp) carries it out, and with
// decoding the production decoders' verdict.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "../../shell/native_support.h"
#include "../../shell/walk_engine.h"
#include "stub_locate.h"

enum MemberProblem : uint8_t {
  MemberGood,
  MemberNameRefused,        // the driver leaves it unwritten
  MemberNeverCreated,       // a symbolic link
  MemberUnsupportedMethod,  // the driver stops the walk at it
  MemberDamaged,            // the decoder stopped or the checksum differs
  MemberClash,              // an earlier member made a file where a folder goes, or the reverse
  MemberTooDeep,            // a path deeper than Wine makes folders for
  MemberNotReached,         // behind a member the walk stops at
};

struct MemberVerdict {
  const MemberHeader* member;
  const MemberPlan* plan;  // the walk engine's
  const char* name;    // as the self-extractor writes it, under the destination
  const char* method;  // "-lh5-", "method 4"
  MemberProblem problem;
  const char* reason;  // why it would fail; null for a good member
};

struct ArchiveVerdict {
  int members;
  int failing;                  // members with a problem
  const char* walkStop;         // what ends the walk before its end, or null
  // The message the stub shows for the stop: "text" (caption); empty when none.
  char walkMessage[sizeof(NativeMessage::text) + sizeof(NativeMessage::caption) + 8];
  WalkOutcome stop;             // the walk engine's reason for the end
  char walkStopText[3 * kStoredNameBytes + 256];
  bool Good() const { return members > 0 && failing == 0 && walkStop == nullptr; }
};

// Why the self-extractor refuses `name` (UTF-16) by `refusal`: the rule and
// the part of the name it refuses, in `reason`; null for NameAccepted.
const char* DescribeNameRefusal(const NameRefusal& refusal, const char16_t* name, char* reason, size_t room);

typedef void (*VerdictReport)(const MemberVerdict& verdict, void* context);

// One walk over the archive at `place`; with `decode`, every member is
// decoded too (without writing it anywhere). `report` sees each member in
// archive order. False when the file cannot be opened.
bool CheckArchive(const char* path, const ArchivePlace& place, bool decode, VerdictReport report,
                  void* context, ArchiveVerdict* verdict);
