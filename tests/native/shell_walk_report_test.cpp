// The closing report of an extraction walk: the original texts where they
// are true, counts and reasons everywhere else, and the exit code.
#include <gtest/gtest.h>

#include <string>

#include "shell/walk_report.h"

namespace {

// Each unit is cast to a char, so the comparison is faithful only for ASCII text. The loop runs to
// a terminating zero, so it relies on FormReportText having written one.
std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; *text != 0; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

// The failures are an initializer_list, which refers to its elements without owning them. That
// holds for the static table below, but a case built in a function and returned from it would
// refer to a dead array.
struct ReportCase {
  const char* name;
  int extracted;
  int skipped;
  std::initializer_list<FailReason> failures;
  WalkEnding ending;
  const char* text;
  ExitCode code;
};

// The "remaining hilited" wording covers checksum and damaged-data failures only when nothing was
// skipped and the walk reached the last member. Otherwise the text is built from counts: "mixed"
// gives 12 extracted, 3 skipped and 1 failed. A split volume gives ExitMemberFailed even with no
// failed member.
const ReportCase kCases[] = {
    {"all", 3, 0, {}, EndedAtLastMember, "CRC validation passed on all file( s )... extraction successful",
     ExitAllExtracted},
    {"checksum only", 2, 0, {FailChecksum}, EndedAtLastMember, "The remaining hilited file( s ) failed CRC validation",
     ExitMemberFailed},
    {"damaged data only", 0, 0, {FailDamagedData, FailChecksum}, EndedAtLastMember,
     "The remaining hilited file( s ) failed CRC validation", ExitMemberFailed},
    // Nothing written is never a success, not even when nothing failed.
    {"nothing selected", 0, 0, {}, EndedAtLastMember, "0 extracted", ExitAllExtracted},
    {"all skipped", 0, 3, {}, EndedAtLastMember, "0 extracted, 3 skipped", ExitAllExtracted},
    {"refused", 1, 0, {FailNameRefused, FailNameRefused}, EndedAtLastMember, "1 extracted; 2 failed: name refused",
     ExitMemberFailed},
    {"mixed", 12, 3, {FailNameRefused}, EndedAtLastMember, "12 extracted, 3 skipped; 1 failed: name refused",
     ExitMemberFailed},
    {"checksum beside skipped", 1, 1, {FailChecksum}, EndedAtLastMember, "1 extracted, 1 skipped; 1 failed: checksum",
     ExitMemberFailed},
    {"reasons in order", 0, 0, {FailWriteFailed, FailChecksum, FailCouldNotOpen}, EndedAtLastMember,
     "0 extracted; 3 failed: checksum, couldn't open, write failed", ExitMemberFailed},
    {"unsupported", 2, 0, {FailUnsupported}, EndedAtLastMember, "2 extracted; 1 failed: unsupported method",
     ExitMemberFailed},
    {"split first", 0, 0, {}, EndedSplitVolume, "0 extracted; the archive continues on another volume",
     ExitMemberFailed},
    {"split later", 2, 0, {}, EndedSplitVolume, "2 extracted; the archive continues on another volume",
     ExitMemberFailed},
    {"split after a checksum", 1, 0, {FailChecksum}, EndedSplitVolume,
     "1 extracted; 1 failed: checksum; the archive continues on another volume", ExitMemberFailed},
    {"damaged", 4, 0, {}, EndedDamaged, "4 extracted", ExitArchiveUnusable},
    {"stopped", 1, 0, {}, EndedByUser, "1 extracted", ExitStoppedByUser},
};

TEST(WalkReportTest, TextAndExitCodeOfEachEnding) {
  for (const ReportCase& c : kCases) {
    // The report is one process-wide object, so without this reset the counts of the previous case
    // would add to this one.
    BeginReport();
    for (int i = 0; i < c.extracted; ++i) NoteExtracted();
    for (int i = 0; i < c.skipped; ++i) NoteSkipped();
    // The ending is noted before the failures, so a case passes only if failures recorded
    // afterwards still reach the text and the exit code.
    NoteEnding(c.ending);
    for (FailReason reason : c.failures) NoteFailed(reason);
    const WalkReport& report = gWalkReport;
    char16_t text[160];
    FormReportText(report, text, 160);
    EXPECT_EQ(Narrow(text), c.text) << c.name;
    EXPECT_EQ(ReportExitCode(report), c.code) << c.name;
  }
}

TEST(WalkReportTest, EveryReasonHasWordsThatFitTheStatusLine) {
  BeginReport();
  // The counts are set directly because reaching ten digits through NoteExtracted would take two
  // billion calls.
  gWalkReport.extracted = 2000000000;
  gWalkReport.skipped = 2000000000;
  // The cast needs the reasons to be numbered from zero without gaps. Adding a reason changes the
  // "9 failed" expected below, so that text must change with it.
  for (int reason = 0; reason < kFailReasons; ++reason) NoteFailed(static_cast<FailReason>(reason));
  NoteEnding(EndedSplitVolume);
  const WalkReport& report = gWalkReport;
  char16_t text[kReportUnits];
  FormReportText(report, text, kReportUnits);
  std::string shown = Narrow(text);
  // The volume notice comes last in the text, so finding "another volume" shows that the end was
  // not cut off at kReportUnits.
  for (const char* words : {"2000000000 extracted, 2000000000 skipped; 9 failed", "checksum", "damaged data", "name refused", "link not made", "couldn't open",
                            "folder not made", "write failed", "unsupported method", "encrypted", "another volume"})
    EXPECT_NE(shown.find(words), std::string::npos) << words << " in " << shown;
}

}  // namespace
