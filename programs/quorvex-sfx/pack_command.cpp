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
  const char* output = nullptr;
  const char* method = nullptr;
  const char* level = "normal";
  int threads = 0;
  bool follow = false;
};

bool TakesValue(const char* option) {
  return strcmp(option, "-o") == 0 || strcmp(option, "--method") == 0 || strcmp(option, "--level") == 0 ||
         strcmp(option, "-j") == 0;
}

bool ParseOptions(int argc, char** argv, PackOptions* options) {
  for (int i = 2; i < argc; ++i) {
    const char* arg = argv[i];
    if (TakesValue(arg)) {
      if (i + 1 >= argc) return false;
      const char* value = argv[++i];
      if (strcmp(arg, "-o") == 0) {
        if (options->output != nullptr) return false;
        options->output = value;
      } else if (strcmp(arg, "--method") == 0) {
        options->method = value;
      } else if (strcmp(arg, "--level") == 0) {
        options->level = value;
      } else {
        char* end;
        long n = strtol(value, &end, 10);
        if (*end != 0 || n < 1 || n > 1024) return false;
        options->threads = static_cast<int>(n);
      }
    } else if (strcmp(arg, "--follow") == 0) {
      options->follow = true;
    } else if (arg[0] == '-' && arg[1] != 0) {
      return false;
    } else {
      options->inputs.push_back(arg);
    }
  }
  return !options->inputs.empty();
}

int Usage() {
  fputs(kPackUsage, stderr);
  return kBadUsage;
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

struct ProgressLine {
  uint64_t total;
  uint64_t startedAt;
  uint64_t shownAt;
  bool shown;
};

void ShowProgress(uint64_t bytesRead, void* context) {
  ProgressLine& line = *static_cast<ProgressLine*>(context);
  uint64_t now = MonotonicMilliseconds();
  if (now - line.shownAt < 250 || now - line.startedAt < 1000) return;
  line.shownAt = now;
  line.shown = true;
  double seconds = (now - line.startedAt) / 1000.0;
  double rate = bytesRead / seconds;
  double left = rate > 0 ? (line.total - bytesRead) / rate : 0;
  char text[160];
  snprintf(text, sizeof text, "\rpacking: %llu of %llu MiB, %.1f MiB/s, %.0f s left   ",
           static_cast<unsigned long long>(bytesRead >> 20), static_cast<unsigned long long>(line.total >> 20),
           rate / 1048576.0, left);
  LockConsole();
  WriteStandardError(text);
  UnlockConsole();
}

void ReportFailing(const MemberVerdict& verdict, void*) {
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

const char* const kPackUsage =
    "usage: quorvex-sfx pack FOLDER|FILE... -o OUT.lzh|OUT.arj [options]\n"
    "       quorvex-sfx make FOLDER|FILE... [-o OUT.exe] [options]\n"
    "options: --method lh5|lh6|lh7|lhx|arj1|arj4|store (default lh7; arj1 for OUT.arj)\n"
    "         --level fast|normal|best (default normal)  -j N threads (default all cores)\n"
    "         --follow  packs what symbolic links point to (they are skipped otherwise)\n";

bool MakeIsPacking(int argc, char** argv) {
  PackOptions options;
  if (!ParseOptions(argc, argv, &options)) return false;
  if (options.method != nullptr || options.threads != 0 || options.follow || strcmp(options.level, "normal") != 0)
    return true;
  if (options.inputs.size() != 1) return true;
  SourceStat stat;
  if (!StatSource(options.inputs[0], true, &stat)) return false;
  if (stat.kind != SourceFile) return true;
  return PlaceArchive(options.inputs[0].c_str(), true).outcome == PlaceNotAnArchive;
}

int RunPackCommand(int argc, char** argv, bool makeProgram) {
  PackOptions options;
  if (!ParseOptions(argc, argv, &options)) return Usage();
  std::string output = options.output != nullptr ? options.output : "";
  PackFormat format = PackLzh;
  if (makeProgram) {
    if (output.empty()) output = DefaultProgramName(options.inputs[0]);
    if (output.empty()) return Usage();
    if (options.method != nullptr && strncmp(options.method, "arj", 3) == 0) format = PackArj;
  } else {
    if (output.empty()) return Usage();
    if (EndsWith(output, ".arj")) format = PackArj;
    else if (!EndsWith(output, ".lzh") && !EndsWith(output, ".lha")) {
      fprintf(stderr, "quorvex-sfx: %s: name the archive .lzh (or .lha) or .arj\n", output.c_str());
      return kBadUsage;
    }
  }
  const char* methodName = options.method != nullptr ? options.method : format == PackArj ? "arj1" : "lh7";
  const PackMethod* method = FindPackMethod(methodName, format);
  if (method == nullptr || method->format != format) {
    fprintf(stderr, "quorvex-sfx: --method %s does not write %s archives\n", methodName,
            format == PackArj ? "ARJ" : "LZH");
    return kBadUsage;
  }
  PackLevel level;
  if (!FindPackLevel(options.level, &level)) return Usage();
  for (const std::string& input : options.inputs) {
    SourceStat stat;
    if (!StatSource(input, true, &stat)) {
      fprintf(stderr, "quorvex-sfx: cannot open %s\n", input.c_str());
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
  std::string temporary = output + ".quorvex-partial";
  SfxFile file = CreatePathForWriting(temporary.c_str());
  if (file == kInvalidFile) {
    fprintf(stderr, "quorvex-sfx: cannot write %s\n", output.c_str());
    return kBadUsage;
  }
  uint32_t archiveStart = makeProgram ? program.stubBytes : 0;
  bool written = !makeProgram || WriteFileBytes(file, program.stub, program.stubBytes) == program.stubBytes;
  ProgressLine line = {tree.fileBytes, MonotonicMilliseconds(), 0, false};
  // The name an ARJ main header records: the archive's, inside a program.
  std::string archiveName = BaseName(output);
  if (makeProgram) archiveName = (EndsWith(archiveName, ".exe") ? archiveName.substr(0, archiveName.size() - 4) : archiveName) + ".arj";
  PackRequest request = {&tree, method, level, options.threads > 0 ? options.threads : LogicalCores(), archiveName,
                         StandardErrorIsTerminal() ? ShowProgress : nullptr, &line};
  PackOutcome outcome = written ? WriteArchive(request, file, &failure) : PackOutputFailed;
  if (line.shown) WriteStandardError("\n");
  uint64_t size = FileSizeBytes(file);
  if (!CloseFileHandle(file) && outcome == PackWritten) outcome = PackOutputFailed;
  if (outcome != PackWritten) {
    RemoveFile(temporary.c_str());
    if (outcome == PackInputFailed) {
      fprintf(stderr, "quorvex-sfx: %s; nothing written\n", failure.c_str());
      return kInputFails;
    }
    fprintf(stderr, "quorvex-sfx: cannot write %s\n", output.c_str());
    return kBadUsage;
  }

  // Checked as `make ARCHIVE` checks what it is given.
  ArchivePlace place = {&program, static_cast<int32_t>(archiveStart), size};
  ArchiveVerdict verdict;
  if (!CheckArchive(temporary.c_str(), place, true, ReportFailing, nullptr, &verdict) || !verdict.Good()) {
    RemoveFile(temporary.c_str());
    printf("%d member%s would fail; nothing written\n", verdict.failing, verdict.failing == 1 ? "" : "s");
    return kInputFails;
  }
  if (!MoveOverFile(temporary.c_str(), output.c_str())) {
    RemoveFile(temporary.c_str());
    fprintf(stderr, "quorvex-sfx: cannot write %s\n", output.c_str());
    return kBadUsage;
  }
  uint64_t archiveBytes = size - archiveStart;
  printf("wrote %s: %s%d members, %s, %llu bytes from %llu (%.1f%%)\n", output.c_str(),
         makeProgram ? (std::string(program.name) + " + ").c_str() : "", verdict.members, methodName,
         static_cast<unsigned long long>(archiveBytes), static_cast<unsigned long long>(tree.fileBytes),
         tree.fileBytes > 0 ? 100.0 * archiveBytes / tree.fileBytes : 0.0);
  return kWritten;
}
