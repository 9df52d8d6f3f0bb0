// What an extraction walk did, member by member, and what it says at its
// end: the status line's counts and reasons, and the exit code. Platform
// neutral, so that the texts are checked natively as the stubs show them.
#pragma once
#include "sfx_shell.h"

// Why a selected member was not extracted, each with the words the status
// line gives it.
enum FailReason : uint8_t {
  FailChecksum,       // decoded in full, the checksum differs
  FailDamagedData,    // the member's data break the format or end early
  FailNameRefused,    // the name would leave the destination, or forms no path
  FailLinkNotMade,    // a symbolic link, which is never created
  FailCouldNotOpen,   // the system refused to create or replace the file
  FailFolderNotMade,  // the member's folder could not be created
  FailWriteFailed,    // a write or a close fell short
  FailUnsupported,    // no decoder for the member's method
  FailEncrypted,      // garbled with a password
  kFailReasons,
};

// How the walk ended, beside its members.
enum WalkEnding : uint8_t {
  EndedAtLastMember,
  EndedDamaged,      // the archive is damaged where a header should be
  EndedSplitVolume,  // a member goes on in another volume
  EndedByUser,       // stopped while a member was written
};

struct WalkReport {
  int32_t extracted;
  int32_t skipped;  // an existing file kept: not a failure
  int32_t failed;
  uint16_t reasons;  // a bit for each FailReason met
  WalkEnding ending;
};

// The process's exit codes.
enum ExitCode : uint8_t {
  ExitAllExtracted = 0,
  ExitMemberFailed = 1,
  ExitArchiveUnusable = 2,  // no archive, a damaged one, or bad switches
  ExitStoppedByUser = 3,
};

// The report of the extraction walk that runs, or ran last: one for the
// process, so that noting a member costs its callers a call alone.
extern WalkReport gWalkReport;

void BeginReport();
void NoteExtracted();
void NoteSkipped();
void NoteFailed(FailReason reason);
void NoteEnding(WalkEnding ending);
// Whether the reason's bit is set.
bool ReportHas(const WalkReport& report, FailReason reason);
// The status line after the walk: the program's long-standing texts where they are
// true (every selected member extracted, or only checksums failed), else
// the counts and the reasons, e.g. "12 extracted, 3 skipped; 1 failed:
// name refused". `text` holds `capacity` units and is always terminated.
void FormReportText(const WalkReport& report, char16_t* text, int capacity);
// Room for the longest report: every count at its largest, every reason.
const int kReportUnits = 256;
ExitCode ReportExitCode(const WalkReport& report);
