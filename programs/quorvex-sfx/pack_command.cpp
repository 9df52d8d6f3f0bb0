#include "pack_command.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "../../arj/arj_header_writer.h"
#include "archive_check.h"
#include "console.h"
#include "make_options.h"
#include "output_file.h"
#include "pack_archive.h"
#include "sfx_programs.h"
#include "stub_locate.h"

namespace {

const int kWritten = 0;
const int kInputFails = 1;
const int kBadUsage = 2;

// ARJ's basic header holds at most 2600 bytes: its fixed part, the name,
// and the comment's NUL.
const size_t kLongestArjName = 2600 - 46 - 2;

struct PackOptions {
  std::vector<std::string> inputs;
  const char* output;
  const char* method;
  const char* level;
  int threads;
  bool follow;
  bool force;
};

PackOptions OptionsOf(const ParsedCommand& parsed) {
  PackOptions options;
  for (int i = 0; i < parsed.operandCount; ++i) options.inputs.push_back(parsed.operands[i]);
  options.output = OptionValue(parsed, "--output");
  options.method = OptionValue(parsed, "--method");
  options.level = OptionValue(parsed, "--level");
  const char* threads = OptionValue(parsed, "--threads");
  options.threads = threads == nullptr ? 0 : atoi(threads);
  if (threads != nullptr && (options.threads < 1 || options.threads > 1024)) options.threads = -1;
  options.follow = HasOption(parsed, "--follow");
  options.force = HasOption(parsed, "--force");
  return options;
}


bool EndsWith(const std::string& text, const char* tail) {
  size_t n = strlen(tail);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (tolower(static_cast<unsigned char>(text[text.size() - n + i])) != tail[i]) return false;
  return true;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The output beside the first input: its name with ".exe".
std::string DefaultProgramName(const std::string& input) {
  std::string path = input;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  std::string base = BaseName(path);
  if (base.empty() || base == "." || base == "..") return "";
  return path + ".exe";
}

// On a terminal a bar redrawn in place; elsewhere (a log) a plain line now
// and then. Nothing for a pack of less than a second.
struct ProgressLine {
  uint64_t total;
  uint64_t startedAt;
  uint64_t shownAt;
  bool terminal;
  bool shown;
};
const uint64_t kBarIntervalMs = 250;
const uint64_t kLineIntervalMs = 10000;

void ShowProgress(uint64_t bytesRead, void* context) {
  ProgressLine& line = *static_cast<ProgressLine*>(context);
  uint64_t now = MonotonicMilliseconds();
  uint64_t interval = line.terminal ? kBarIntervalMs : kLineIntervalMs;
  if (now - line.startedAt < 1000 || (line.shown && now - line.shownAt < interval)) return;
  line.shownAt = now;
  line.shown = true;
  double seconds = (now - line.startedAt) / 1000.0;
  double rate = bytesRead / seconds;
  double left = rate > 0 ? (line.total - bytesRead) / rate : 0;
  char text[160];
  snprintf(text, sizeof text, line.terminal ? "\rpacking: %llu of %llu MiB read, %.1f MiB/s, %.0f s left   "
                                            : "packing: %llu of %llu MiB read, %.1f MiB/s, %.0f s left\n",
           static_cast<unsigned long long>(bytesRead >> 20), static_cast<unsigned long long>(line.total >> 20),
           rate / 1048576.0, left);
  LockConsole();
  WriteStandardError(text);
  UnlockConsole();
}

void ReportFailing(const MemberVerdict& verdict, void* runSearch) {
  NoteRunCandidate(verdict, static_cast<RunMemberSearch*>(runSearch));
  if (verdict.problem == MemberGood) return;
  printf("  %s: %s\n", verdict.name, verdict.reason);
}

// Why the chosen method cannot take this tree; empty when it can.
std::string ArjRefusal(const SourceTree& tree) {
  for (const SourceEntry& entry : tree.entries) {
    if (const char* why = ArjSizeRefusal(entry.stat.size)) return entry.diskPath + ": " + why;
    if (entry.memberPath.size() > kLongestArjName)
      return entry.diskPath + ": its path is longer than an ARJ header holds (" + std::to_string(kLongestArjName) +
             " bytes)";
  }
  return "";
}

}  // namespace

// What packing adds to the options of make, and all of pack's but -o.
#define SFX_PACKING_OPTIONS                                                                                  \
  {"--method", nullptr, "METHOD", "lh5, lh6, lh7, lhx (LZH), arj1, arj4 (ARJ) or store (default lh7; arj1 " \
                                  "for OUT.arj)"},                                                           \
      {"--level", nullptr, "LEVEL", "fast, normal or best (default normal)"},                                \
      {"--threads", "-j", "N", "threads that compress (default: all cores)"},                                \
      {"--follow", nullptr, nullptr, "pack what symbolic links point to (they are skipped otherwise)"}
const int kMakeOwnOptions = 6;

const OptionRow kMakeOptions[] = {
    {"--output", "-o", "OUT.exe", "the file to write (default: the archive's or first input's name with .exe)"},
    {"--force", nullptr, nullptr, "write it even when a member would fail"},
    SFX_MAKER_OPTION_ROWS,
    SFX_PACKING_OPTIONS,
};
const int kMakeOptionCount = sizeof kMakeOptions / sizeof kMakeOptions[0];

const OptionRow kPackOptions[] = {
    {"--output", "-o", "OUT.lzh|OUT.arj", "the archive to write; its extension picks the format"},
    SFX_PACKING_OPTIONS,
};
const int kPackOptionCount = sizeof kPackOptions / sizeof kPackOptions[0];

bool MakeIsPacking(const ParsedCommand& parsed) {
  for (int i = kMakeOwnOptions; i < kMakeOptionCount; ++i)
    if (HasOption(parsed, kMakeOptions[i].longName)) return true;
  if (parsed.operandCount != 1) return true;
  SourceStat stat;
  if (!StatSource(parsed.operands[0], true, &stat)) return false;
  if (stat.kind != SourceFile) return stat.kind == SourceFolder;
  return PlaceArchive(parsed.operands[0], true).outcome == PlaceNotAnArchive;
}

int RunPackCommand(const ParsedCommand& parsed, bool makeProgram) {
  PackOptions options = OptionsOf(parsed);
  if (options.threads < 0) return ReportUsageError(parsed, "-j takes a count of threads from 1 to 1024");
  std::string output = options.output != nullptr ? options.output : "";
  PackFormat format = PackLzh;
  if (makeProgram) {
    if (output.empty()) output = DefaultProgramName(options.inputs[0]);
    if (output.empty()) return ReportUsageError(parsed, "name the program to write with -o OUT.exe");
    if (options.method != nullptr && strncmp(options.method, "arj", 3) == 0) format = PackArj;
  } else {
    if (output.empty()) return ReportUsageError(parsed, "name the archive to write with -o OUT.lzh or -o OUT.arj");
    if (EndsWith(output, ".arj")) format = PackArj;
    else if (!EndsWith(output, ".lzh") && !EndsWith(output, ".lha"))
      return ReportUsageError(parsed, (output + ": name the archive .lzh (or .lha) or .arj").c_str());
  }
  const char* methodName = options.method != nullptr ? options.method : format == PackArj ? "arj1" : "lh7";
  const PackMethod* method = FindPackMethod(methodName, format);
  if (method == nullptr || method->format != format)
    return ReportUsageError(parsed, (std::string("--method ") + methodName + " does not write " +
                                     (format == PackArj ? "ARJ" : "LZH") + " archives")
                                        .c_str());
  PackLevel level = LevelNormal;
  if (options.level != nullptr && !FindPackLevel(options.level, &level))
    return ReportUsageError(parsed, "--level takes fast, normal or best");
  MakerOptionTexts madeOptions;
  std::string problem;
  if (makeProgram && !ReadMakerOptionTexts(parsed, &madeOptions, &problem))
    return ReportUsageError(parsed, problem.c_str());
  for (const std::string& input : options.inputs) {
    SourceStat stat;
    if (!StatSource(input, true, &stat)) {
      char reason[256];
      DescribeSystemError(LastSystemError(), reason, sizeof reason);
      fprintf(stderr, "quorvex-sfx: cannot open %s: %s\n", input.c_str(), reason);
      return kBadUsage;
    }
  }

  SourceTree tree;
  std::string failure;
  if (!GatherSources(options.inputs, options.follow, &tree, &failure)) {
    fprintf(stderr, "quorvex-sfx: %s; nothing written\n", failure.c_str());
    return kInputFails;
  }
  for (const std::string& line : tree.skipped) printf("%s\n", line.c_str());
  if (format == PackArj) {
    std::string refusal = ArjRefusal(tree);
    if (!refusal.empty()) {
      fprintf(stderr, "quorvex-sfx: %s; nothing written\n", refusal.c_str());
      return kInputFails;
    }
  }
  if (tree.entries.empty()) {
    fprintf(stderr, "quorvex-sfx: nothing to pack; nothing written\n");
    return kInputFails;
  }

  const SfxProgram& program = format == PackArj ? kMerovin : kPoradex;
  std::vector<uint8_t> front;
  if (makeProgram && !FrontOfArchive(program, madeOptions, &front, &failure)) {
    fprintf(stderr, "quorvex-sfx: internal error: %s; nothing written\n", failure.c_str());
    return kBadUsage;
  }
  OutputFile out;
  if (!BeginOutput(output.c_str(), makeProgram, &out)) {
    fprintf(stderr, "quorvex-sfx: %s\n", out.complaint);
    return kBadUsage;
  }
  uint32_t archiveStart = static_cast<uint32_t>(front.size());
  bool written = !makeProgram || WriteOutput(&out, front.data(), archiveStart);
  ProgressLine line = {tree.fileBytes, MonotonicMilliseconds(), 0, StandardErrorIsTerminal(), false};
  // The name an ARJ main header records: the archive's, inside a program.
  std::string archiveName = BaseName(output);
  if (makeProgram)
    archiveName = (EndsWith(archiveName, ".exe") ? archiveName.substr(0, archiveName.size() - 4) : archiveName) + ".arj";
  PackRequest request = {&tree, method, level, options.threads > 0 ? options.threads : LogicalCores(), archiveName,
                         ShowProgress, &line};
  PackOutcome outcome = written ? WriteArchive(request, out.file, &failure) : PackOutputFailed;
  if (line.shown && line.terminal) WriteStandardError("\n");
  uint64_t size = written ? FileSizeBytes(out.file) : 0;
  if (outcome == PackInputFailed) {
    AbandonOutput(&out);
    fprintf(stderr, "quorvex-sfx: %s; nothing written\n", failure.c_str());
    return kInputFails;
  }
  if (outcome != PackWritten) {
    if (out.complaint[0] == 0) {
      char reason[256];
      DescribeSystemError(LastSystemError(), reason, sizeof reason);
      snprintf(out.complaint, sizeof out.complaint, "cannot write %s: %s", output.c_str(), reason);
    }
    AbandonOutput(&out);
    fprintf(stderr, "quorvex-sfx: %s\n", out.complaint);
    return kBadUsage;
  }
  if (!CloseOutputEarly(&out)) {
    fprintf(stderr, "quorvex-sfx: %s\n", out.complaint);
    return kBadUsage;
  }

  // Checked as `make ARCHIVE` checks what it is given.
  ArchivePlace place = {&program, static_cast<int32_t>(archiveStart), size};
  ArchiveVerdict verdict;
  RunMemberSearch runSearch = SearchForRun(madeOptions);
  bool checked = CheckArchive(out.temporary, place, true, ReportFailing, &runSearch, &verdict);
  std::string runRefusal = checked ? RunMemberRefusal(runSearch) : "";
  if (!runRefusal.empty()) {
    AbandonOutput(&out);
    fprintf(stderr, "quorvex-sfx: %s; nothing written\n", runRefusal.c_str());
    return kBadUsage;
  }
  int status = checked && verdict.Good() ? kWritten : kInputFails;
  if (status != kWritten && !options.force) {
    AbandonOutput(&out);
    printf("%d member%s would fail; nothing written (--force writes %s all the same)\n", verdict.failing,
           verdict.failing == 1 ? "" : "s", output.c_str());
    return status;
  }
  if (!FinishOutput(&out)) {
    fprintf(stderr, "quorvex-sfx: %s\n", out.complaint);
    return kBadUsage;
  }
  uint64_t archiveBytes = size - archiveStart;
  printf("wrote %s: %s%d members, %s, %llu bytes from %llu (%.1f%%)\n", output.c_str(),
         makeProgram ? (std::string(program.name) + (madeOptions.Any() ? " + options + " : " + ")).c_str() : "", verdict.members, methodName,
         static_cast<unsigned long long>(archiveBytes), static_cast<unsigned long long>(tree.fileBytes),
         tree.fileBytes > 0 ? 100.0 * archiveBytes / tree.fileBytes : 0.0);
  return status;
}
