// The closing report of an extraction walk.
#include "walk_report.h"

namespace {

// The reasons' words in FailReason's order, each ended by its NUL: one
// text, where a table of pointers would add a relocation each.
const char kReasonWords[] =
    "checksum\0damaged data\0name refused\0link not made\0couldn't open\0folder not made\0write failed\0"
    "unsupported method\0encrypted";

const char kAllPassed[] = "CRC validation passed on all file( s )... extraction successful";
const char kChecksumsFailed[] = "The remaining hilited file( s ) failed CRC validation";

uint16_t Bit(FailReason reason) { return static_cast<uint16_t>(1u << reason); }

// The failures the original text "failed CRC validation" is true of.
bool OnlyDataFailed(const WalkReport& report) {
  return (report.reasons & ~(Bit(FailChecksum) | Bit(FailDamagedData))) == 0;
}

void AppendCount(int32_t count, const char* what, char16_t* text, int capacity) {
  AppendDecimal(static_cast<uint32_t>(count), text, capacity);
  AppendAsciiToWide(what, text, capacity);
}

}  // namespace

WalkReport gWalkReport;

void BeginReport() { gWalkReport = WalkReport{0, 0, 0, 0, EndedAtLastMember}; }

void NoteExtracted() { ++gWalkReport.extracted; }

void NoteSkipped() { ++gWalkReport.skipped; }

void NoteFailed(FailReason reason) {
  ++gWalkReport.failed;
  gWalkReport.reasons = static_cast<uint16_t>(gWalkReport.reasons | Bit(reason));
}

void NoteEnding(WalkEnding ending) { gWalkReport.ending = ending; }

bool ReportHas(const WalkReport& report, FailReason reason) { return (report.reasons & Bit(reason)) != 0; }

// Not specialised for gWalkReport, for the relocations its fields' absolute
// addresses would cost the stubs (as ReadSwitches).
SFX_ONE_COPY void FormReportText(const WalkReport& report, char16_t* text, int capacity) {
  text[0] = 0;
  bool plainEnd = report.ending == EndedAtLastMember && report.skipped == 0;
  if (plainEnd && report.failed == 0 && report.extracted > 0) {
    AppendAsciiToWide(kAllPassed, text, capacity);
    return;
  }
  if (plainEnd && report.failed > 0 && OnlyDataFailed(report)) {
    AppendAsciiToWide(kChecksumsFailed, text, capacity);
    return;
  }
  AppendCount(report.extracted, " extracted", text, capacity);
  if (report.skipped > 0) {
    AppendAsciiToWide(", ", text, capacity);
    AppendCount(report.skipped, " skipped", text, capacity);
  }
  if (report.failed > 0) {
    AppendAsciiToWide("; ", text, capacity);
    AppendCount(report.failed, " failed: ", text, capacity);
    const char* separator = "";
    const char* words = kReasonWords;
    for (int reason = 0; reason < kFailReasons; ++reason, words += TextLength(words) + 1) {
      if (!ReportHas(report, static_cast<FailReason>(reason))) continue;
      AppendAsciiToWide(separator, text, capacity);
      AppendAsciiToWide(words, text, capacity);
      separator = ", ";
    }
  }
  if (report.ending == EndedSplitVolume) AppendAsciiToWide("; the archive continues on another volume", text, capacity);
}

ExitCode ReportExitCode(const WalkReport& report) {
  if (report.ending == EndedByUser) return ExitStoppedByUser;
  if (report.ending == EndedDamaged) return ExitArchiveUnusable;
  // The members a split volume holds on for are not extracted.
  bool anyFailed = report.failed > 0 || report.ending == EndedSplitVolume;
  return anyFailed ? ExitMemberFailed : ExitAllExtracted;
}
