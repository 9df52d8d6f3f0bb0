// quorvex-sfx: makes self-extracting files from ARJ and LZH archives and
// checks them with the stubs' own header walks and decoders. The commands
// and their options are the rows of kCommands (command_line.h).
//
// Exit status: 0 all good, 1 a member would fail, 2 bad usage or unreadable
// input (or an output that cannot be written).
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "archive_check.h"
#include "command_line.h"
#include "console.h"
#include "make_options.h"
#include "output_file.h"
#include "pack_command.h"
#include "pe_signature.h"
#include "progress.h"
#include "stub_locate.h"

namespace {

// The Run functions return these statuses, and main returns what RunCommandLine gives it. Verify
// and Place report in the same values, so callers pass a status on unchanged or turn a good one
// into a worse one.
const int kAllGood = 0;
const int kMemberFails = 1;
const int kBadInput = 2;

// Repeats the three values above in words, so a changed or added status has to be changed here
// too.
const char* const kExitStatuses = "exit status: 0 all good, 1 a member would fail, 2 bad usage or unreadable input\n";

// "cannot open NAME: No such file or directory", from the error the failed
// call left.
void ComplainCannotOpen(const char* path, uint32_t error) {
  // The caller passes the error in because later calls may overwrite the system's last error.
  // CopyInto, for one, saves it before it releases its buffer.
  char reason[256];
  DescribeSystemError(error, reason, sizeof reason);
  fprintf(stderr, "quorvex-sfx: cannot open %s: %s\n", path, reason);
}

// Control characters in stored names would steer the terminal.
void PrintName(const char* name) {
  // Bytes are read as unsigned so that those from 0x80 up, as in UTF-8 names, do not turn negative
  // and pass for control characters. An escape byte 0x1B is printed as the four characters \x1B.
  for (const unsigned char* at = reinterpret_cast<const unsigned char*>(name); *at != 0; ++at) {
    if (*at < 0x20 || *at == 0x7F)
      printf("\\x%02X", *at);
    else
      putchar(*at);
  }
}

// "2023-07-14 09:26:54": a DOS stamp as stored (local time), a Unix time
// in UTC.
void FormatTime(const MemberHeader& member, char* text, size_t capacity) {
  // A DOS stamp packs the year since 1980, month and day into 7, 4 and 5 bits, and hours, minutes
  // and half seconds into 5, 6 and 5. Date 0x56EE is 43, 7, 14, or 2023-07-14; time 0x4B5B is 9,
  // 26, 27, or 09:26:54. Fields are printed unchecked, so a zero date shows month 00 and day 00.
  if (!member.hasUtcTime) {
    snprintf(text, capacity, "%04u-%02u-%02u %02u:%02u:%02u", 1980u + (member.dosDate >> 9),
             (member.dosDate >> 5) & 15u, member.dosDate & 31u, member.dosTime >> 11,
             (member.dosTime >> 5) & 63u, (member.dosTime & 31u) * 2);
    return;
  }
  // Seconds from 1601-01-01, where file times start, to 1970-01-01. File times count units of 100
  // nanoseconds, hence the division by ten million below.
  const int64_t kUnixEpochSeconds = 11644473600ll;
  int64_t seconds = static_cast<int64_t>(member.utcFileTime / 10000000ull) - kUnixEpochSeconds;
  // Rounds down, where plain C++ division would round towards zero. One second before 1970 gives
  // day -1 and inDay 86399, which is 23:59:59 on 1969-12-31.
  int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int64_t inDay = seconds - days * 86400;
  // Days since 1970-01-01 to a civil date (proleptic Gregorian).
  int64_t shifted = days + 719468;
  // The shift makes day 0 the first of March of year 0, so a leap day comes last in its year. An
  // era is 400 years, or 146097 days, and is rounded down as well. 2023-07-14 is day 19552,
  // shifted 739020, which gives era 5 and day 8535 of it.
  int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  int64_t dayOfEra = shifted - era * 146097;
  // Takes out the leap days passed so far so that dividing by 365 gives whole years. For day 8535
  // this is (8535 - 5) / 365 = 23, and the day of that year is 8535 - (8395 + 5) = 135.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Counted from March, five months in a row make 153 days, which lets integer arithmetic find the
  // month without a table. Day 135 gives index 677 / 153 = 4, then day 135 - 122 + 1 = 14 and
  // month 7.
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // January and February close the year that began the March before, so they belong to the next
  // calendar year.
  int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  snprintf(text, capacity, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld UTC", static_cast<long long>(year),
           static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(inDay / 3600),
           static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60));
}

// Verify hands this to CheckArchive as its callback. The run candidate is noted before good
// members are dropped, because the member to run may well be a good one. The search pointer is
// null when RunTest does the checking.
void ReportProblem(const MemberVerdict& verdict, void* runSearch) {
  NoteRunCandidate(verdict, static_cast<RunMemberSearch*>(runSearch));
  if (verdict.problem == MemberGood) return;
  BeginReportLine();
  printf("  ");
  PrintName(verdict.name);
  printf(": %s\n", verdict.reason);
  EndReportLine();
}

// The widths match the heading RunList prints. The time column is 23 wide because "2023-07-14
// 09:26:54 UTC" has 23 characters. The name comes last, since its length is not bounded.
void ReportListed(const MemberVerdict& verdict, void*) {
  char time[64];
  FormatTime(*verdict.member, time, sizeof time);
  printf("%12llu  %-13s  %-23s  ", static_cast<unsigned long long>(verdict.member->originalSize), verdict.method,
         time);
  PrintName(verdict.name);
  putchar('\n');
}

// Prints nothing when walkStop is null, so callers need not test it first.
void PrintWalkStop(const ArchiveVerdict& verdict) {
  if (verdict.walkStop == nullptr) return;
  printf("  %s", verdict.walkStop);
  if (verdict.walkMessage[0] != 0) printf(": %s", verdict.walkMessage);
  putchar('\n');
}

// The order of the tests matters: an archive with no members gets its own line even if the walk
// stopped early, and the count of failing members is given only when some were reached.
void PrintSummary(const ArchiveVerdict& verdict) {
  PrintWalkStop(verdict);
  const char* plural = verdict.members == 1 ? "" : "s";
  if (verdict.Good())
    printf("%d member%s: all would extract\n", verdict.members, plural);
  else if (verdict.members == 0)
    printf("no member would extract\n");
  else if (verdict.walkStop != nullptr)
    printf("%d member%s reached: %d would fail, and the self-extractor stops before the archive's end\n",
           verdict.members, plural, verdict.failing);
  else
    printf("%d member%s: %d would fail\n", verdict.members, plural, verdict.failing);
}

// Where the archive of `path` is, or the exit status when there is none.
bool Place(const char* path, bool archiveOnly, ArchivePlace* place, int* status) {
  // The place is filled in for failures too, because the bare stub and wrong format messages name
  // its program.
  PlaceResult found = PlaceArchive(path, archiveOnly);
  *place = found.place;
  switch (found.outcome) {
    case PlaceFound:
      return true;
    case PlaceUnreadable:
      ComplainCannotOpen(path, found.systemError);
      *status = kBadInput;
      return false;
    case PlaceNotAnArchive:
      // Both texts take exactly one %s, the path, so either can serve as the format.
      fprintf(stderr, archiveOnly ? "quorvex-sfx: %s is not an ARJ or LZH archive\n"
                                  : "quorvex-sfx: %s is neither a Merovin or Poradex self-extractor nor an ARJ "
                                    "or LZH archive\n",
              path);
      *status = kBadInput;
      return false;
    case PlaceBareStub:
      fprintf(stderr, "quorvex-sfx: %s is a bare %s stub: no archive is attached\n", path, place->program->name);
      *status = kBadInput;
      return false;
    case PlaceWrongFormat:
      // This is a finding about a readable file and not bad input, so it goes to standard output
      // and counts as a failing member.
      printf("%s: %s reads %s archives, but an %s archive follows it (%s reads that): the self-extractor "
             "says \"Can't read archive header\"\n",
             path, place->program->name, place->program->format, found.archiveProgram->format,
             found.archiveProgram->name);
      *status = kMemberFails;
      return false;
  }
  // Reached only for an outcome the switch does not name. The status then keeps what the caller
  // put in it, which is why callers start it at kBadInput.
  return false;
}

void PrintPlace(const char* path, const ArchivePlace& place) {
  // Offset 0 means the file is the archive itself, with no stub in front; the program is then the
  // one that reads its format.
  if (place.archiveStart == 0)
    printf("%s: %s archive, for %s\n", path, place.program->format, place.program->name);
  else
    printf("%s: %s self-extractor, %s archive at offset %d\n", path, place.program->name, place.program->format,
           place.archiveStart);
}

// Checks the archive at `place`, printing what would fail, and looking for
// the member `runSearch` wants when it is given; the exit status.
int Verify(const char* path, const ArchivePlace& place, ArchiveVerdict* verdict, RunMemberSearch* runSearch) {
  // A false return means the check could not be carried out, which is kept apart from a check that
  // found failing members. RunMake relies on this: it gives up on kBadInput, but --force may
  // override kMemberFails.
  if (!CheckArchive(path, place, true, ReportProblem, runSearch, verdict)) {
    ComplainCannotOpen(path, LastSystemError());
    return kBadInput;
  }
  PrintSummary(*verdict);
  return verdict->Good() ? kAllGood : kMemberFails;
}

// The archive's name with ".exe" in place of its extension.
void DefaultOutputName(const char* archive, char* out, int capacity) {
  snprintf(out, static_cast<size_t>(capacity), "%s", archive);
  int length = TextLength(out);
  int dot = -1;
  // The search stops at a path separator so that a dot in a folder's name is not taken for an
  // extension: "old.d/files" becomes "old.d/files.exe".
  for (int i = length - 1; i >= 0 && out[i] != '/' && out[i] != '\\'; --i) {
    if (out[i] == '.') {
      dot = i;
      break;
    }
  }
  // A dot that starts the file name is part of the name, so "dir/.lzh" becomes "dir/.lzh.exe" and
  // not "dir/.exe".
  if (dot > 0 && out[dot - 1] != '/' && out[dot - 1] != '\\') out[dot] = 0;
  AppendText(".exe", out, capacity);
}

// The archive byte for byte behind what `output` holds; false with the
// complaint when it cannot be read or written whole.
bool CopyInto(OutputFile* output, const char* archive, uint64_t size) {
  SfxFile input = OpenPathForReading(archive);
  if (input == kInvalidFile) {
    ComplainCannotOpen(archive, LastSystemError());
    return false;
  }
  const uint32_t kChunk = 1u << 20;
  uint8_t* chunk = static_cast<uint8_t*>(AllocateBlock(kChunk));
  uint64_t copied = 0;
  bool written = true;
  for (;;) {
    uint32_t got = ReadFileBytes(input, chunk, kChunk);
    // The loop does not tell the file's end from a failed read; the comparison of copied with size
    // below does.
    if (got == 0) break;
    copied += got;
    if (!WriteOutput(output, chunk, got)) {
      written = false;
      break;
    }
  }
  // Taken before the buffer is released and the file closed, since those calls could replace the
  // error.
  uint32_t readError = LastSystemError();
  ReleaseBlock(chunk);
  CloseFileHandle(input);
  if (!written) {
    fprintf(stderr, "quorvex-sfx: %s\n", output->complaint);
    return false;
  }
  // The size was measured before the archive was checked. A difference either way means that what
  // was copied is not the whole of what was measured, so the output is given up.
  if (copied != size) {
    char reason[256];
    DescribeSystemError(readError, reason, sizeof reason);
    fprintf(stderr, "quorvex-sfx: %s could not be read whole (%llu of %llu bytes): %s\n", archive,
            static_cast<unsigned long long>(copied), static_cast<unsigned long long>(size), reason);
    AbandonOutput(output);
    return false;
  }
  return true;
}

// The stub (and the options' block), then the archive byte for byte, under
// the output's name only once all of it is written.
bool WriteSelfExtractor(const std::vector<uint8_t>& front, const char* archive, uint64_t archiveBytes,
                        const char* out) {
  OutputFile output;
  if (!BeginOutput(out, true, &output) ||
      !WriteOutput(&output, front.data(), static_cast<uint32_t>(front.size()))) {
    fprintf(stderr, "quorvex-sfx: %s\n", output.complaint);
    return false;
  }
  // CopyInto has already printed its complaint, so none is added here.
  if (!CopyInto(&output, archive, archiveBytes)) return false;
  if (!FinishOutput(&output)) {
    fprintf(stderr, "quorvex-sfx: %s\n", output.complaint);
    return false;
  }
  return true;
}

// All refusals come before WriteSelfExtractor, so a refused run never begins the output. The
// options are read before the check because they decide which member the search looks for.
int RunMake(const ParsedCommand& parsed) {
  if (MakeIsPacking(parsed)) return RunPackCommand(parsed, true);
  const char* archive = parsed.operands[0];
  const char* out = OptionValue(parsed, "--output");
  bool force = HasOption(parsed, "--force");
  // Declared out here because out may point into it until the last message is printed.
  char defaultOut[kOutputPathBytes];
  if (out == nullptr) {
    DefaultOutputName(archive, defaultOut, kOutputPathBytes);
    out = defaultOut;
  }
  // An archive already named "files.exe" gets that same name by default, so this has to be tested
  // without -o as well.
  if (SameFile(archive, out)) {
    fprintf(stderr, "quorvex-sfx: %s would overwrite the archive itself; name another with -o\n", out);
    return kBadInput;
  }
  char complaint[kOutputReasonBytes];
  if (!CheckOutputPath(out, complaint, sizeof complaint)) {
    fprintf(stderr, "quorvex-sfx: %s\n", complaint);
    return kBadInput;
  }
  MakerOptionTexts options;
  std::string problem;
  if (!ReadMakerOptionTexts(parsed, &options, &problem)) return ReportUsageError(parsed, problem.c_str());

  ArchivePlace place;
  int status = kBadInput;
  if (!Place(archive, true, &place, &status)) return status;
  PrintPlace(archive, place);
  ArchiveVerdict verdict;
  RunMemberSearch runSearch = SearchForRun(options);
  status = Verify(archive, place, &verdict, &runSearch);
  if (status == kBadInput) return status;
  // Verify fills the search through ReportProblem, so it can be judged only now. The test comes
  // before that of --force, which therefore does not override it.
  std::string runRefusal = RunMemberRefusal(runSearch);
  if (!runRefusal.empty()) {
    fprintf(stderr, "quorvex-sfx: %s; nothing written\n", runRefusal.c_str());
    return kBadInput;
  }
  if (status != kAllGood && !force) {
    printf("nothing written (--force writes %s all the same)\n", out);
    return status;
  }
  std::vector<uint8_t> front;
  if (!FrontOfArchive(*place.program, options, &front, &problem)) {
    fprintf(stderr, "quorvex-sfx: internal error: %s; nothing written\n", problem.c_str());
    return kBadInput;
  }
  // Brings the report out before anything the writing may print to standard error, which is not
  // held back by the same buffer.
  fflush(stdout);
  if (!WriteSelfExtractor(front, archive, place.fileSize, out)) return kBadInput;
  // The front is the stub with the options' block behind it, so what exceeds the stub's size is
  // the block; 0 means there is none.
  uint32_t blockBytes = static_cast<uint32_t>(front.size()) - place.program->stubBytes;
  if (blockBytes == 0)
    printf("wrote %s: %s (%u bytes) + %s (%llu bytes)\n", out, place.program->name, place.program->stubBytes,
           archive, static_cast<unsigned long long>(place.fileSize));
  else
    printf("wrote %s: %s (%u bytes) + options (%u bytes) + %s (%llu bytes)\n", out, place.program->name,
           place.program->stubBytes, blockBytes, archive, static_cast<unsigned long long>(place.fileSize));
  // With --force this is still kMemberFails, although the file was written.
  return status;
}

int RunTest(const ParsedCommand& parsed) {
  const char* path = parsed.operands[0];
  ArchivePlace place;
  int status = kBadInput;
  bool placed = Place(path, false, &place, &status);
  FileOptionsState options = FileOptionsNone;
  if (placed) {
    PrintPlace(path, place);
    options = PrintFileOptions(path, place.archiveStart);
  }
  // Said even where no archive is found: a stub signed before its archive
  // was appended is one reason for that.
  bool signatureSound = PrintSignature(path, placed ? place.archiveStart : 0);
  if (!placed) return status;
  ArchiveVerdict verdict;
  status = Verify(path, place, &verdict, nullptr);
  // A broken signature or damaged options turn only a good result into a failure; a status that is
  // already worse stays as it is.
  return status == kAllGood && (!signatureSound || options == FileOptionsDamaged) ? kMemberFails : status;
}

int RunList(const ParsedCommand& parsed) {
  const char* path = parsed.operands[0];
  ArchivePlace place;
  int status = kBadInput;
  if (!Place(path, false, &place, &status)) return status;
  PrintPlace(path, place);
  PrintFileOptions(path, place.archiveStart);
  // The method column fits the longest name, "-lh7- (LHARK)".
  printf("%12s  %-13s  %-23s  %s\n", "Size", "Method", "Time", "Name");
  ArchiveVerdict verdict;
  // ReportListed prints each row as CheckArchive reports the member, so the heading has to be
  // printed before this call.
  if (!CheckArchive(path, place, false, ReportListed, nullptr, &verdict)) {
    ComplainCannotOpen(path, LastSystemError());
    return kBadInput;
  }
  PrintWalkStop(verdict);
  // A walk that stops early is reported but does not change the status; judging members is left to
  // test.
  return kAllGood;
}

void PrintVersion() {
  printf("quorvex-sfx %s\n", QUORVEX_SFX_VERSION);
  printf("%s stub (%s): %u bytes\n", kMerovin.name, kMerovin.format, kMerovin.stubBytes);
  printf("%s stub (%s): %u bytes\n", kPoradex.name, kPoradex.format, kPoradex.stubBytes);
}

int RunPack(const ParsedCommand& parsed) { return RunPackCommand(parsed, false); }

// The option tables of make and pack come with their counts, which must agree with them. The
// commands test and list have no options and take exactly one operand, the only one their
// functions read.
const CommandRow kCommands[] = {
    {"make", "ARCHIVE | FOLDER|FILE...", "archive", 1, kAnyCount, kMakeOptions, kMakeOptionCount,
     "make  checks every member of an ARJ or LZH archive the way the self-extractor\n"
     "      will read it and writes the stub (Merovin for ARJ, Poradex for LZH,\n"
     "      chosen by the archive's bytes) followed by the archive, by default to\n"
     "      the archive's name with .exe; nothing is written when a member would\n"
     "      fail, unless --force. Given folders and files instead, it packs them\n"
     "      itself (Poradex with lh7 unless --method says otherwise) and writes\n"
     "      the stub followed by that archive, after the same check\n",
     RunMake},
    {"pack", "FOLDER|FILE...", "input", 1, kAnyCount, kPackOptions, kPackOptionCount,
     "pack  packs folders and files into an LZH or ARJ archive (by the extension of\n"
     "      -o), each folder named from its own name down, and checks it the way\n"
     "      the self-extractor will read it; nothing is written when a member\n"
     "      would fail\n",
     RunPack},
    {"test", "FILE.exe", "file", 1, 1, nullptr, 0,
     "test  checks every member of a self-extracting file (or of an archive)\n", RunTest},
    {"list", "FILE.exe|ARCHIVE", "file", 1, 1, nullptr, 0,
     "list  lists the members: size, method, time and the name as it is written\n", RunList},
};

// The count is worked out from the array, so a new row needs no change here.
const CommandTable kCommandTable = {"quorvex-sfx", kCommands, sizeof kCommands / sizeof kCommands[0],
                                    kExitStatuses, PrintVersion};

}  // namespace

int main(int argc, char** argv) {
  // Comes first so that the paths and options parsed are UTF-8. The count is passed by address
  // because it may change along with the array.
  argv = ArgumentsAsUtf8(&argc, argv);
  return RunCommandLine(kCommandTable, argc, argv);
}
