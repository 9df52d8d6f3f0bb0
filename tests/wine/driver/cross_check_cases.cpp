// The cross-check cases: every archive of the data folder extracted as a
// user extracts a whole archive (stored paths, every member selected,
// "&Overwrite (don't ask)", an empty folder), and the list the stub leaves
// compared member by member with what quorvex-sfx says of the same
// self-extractor (command_verdicts.sh saved it).
#include <stdio.h>

#include "case_run.h"
#include "cross_check.h"
#include "driver_files.h"
#include "driver_text.h"

namespace sfxdriver {
namespace {

const struct {
  const char* set;
  const char* group;
  int timeoutSeconds;
} kVerdictSets[] = {
    {"small", "crosscheck", 300},
    // Members of gigabytes, several of them.
    {"large", "crosscheck-large", 1200},
};

// The name a file has, from the name as the list and the command show it:
// a bidirectional control shows as "<U+202E>" and is that character in the
// file's name.
std::string UnmarkedName(const std::string& shown) {
  std::string name;
  for (size_t at = 0; at < shown.size();) {
    unsigned value = 0;
    if (shown.compare(at, 3, "<U+") == 0 && at + 8 <= shown.size() && shown[at + 7] == '>' &&
        sscanf(shown.c_str() + at + 3, "%4X", &value) == 1 && value >= 0x2000 && value <= 0x2FFF) {
      name += static_cast<char>(0xE0 | (value >> 12));
      name += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
      name += static_cast<char>(0x80 | (value & 0x3F));
      at += 8;
      continue;
    }
    name += shown[at++];
  }
  return name;
}

}  // namespace

std::vector<Case> CrossCheckCases(const std::string& dataFolder) {
  std::vector<Case> cases;
  for (const auto& set : kVerdictSets) {
    std::string index;
    if (!ReadWholeFile(PathIn(dataFolder, std::string("verdicts\\index-") + set.set + ".txt"), &index)) continue;
    for (const std::string& line : Split(index, '\n')) {
      std::vector<std::string> fields = Split(line, ' ');
      if (fields.size() != 3) continue;
      const std::string& program = fields[0];
      const std::string& archive = fields[1];
      const std::string& verdicts = fields[2];
      Case c = MakeCase(program, set.group, "crosscheck-" + verdicts, archive,
                        {Start(), Boxes(), Click(IDC_OVERWRITE), Click(IDC_SELECT_ALL), Extract(), Boxes(),
                         CrossCheck(verdicts), Exit(kExitLikeCommand)});
      c.timeoutSeconds = set.timeoutSeconds;
      c.removeAfter = true;
      cases.push_back(c);
    }
  }
  return cases;
}

void CaseRun::DoCrossCheck(const Step& step) {
  if (!program_.SettleTo(Now::Idle, "about to read the list")) return;
  std::string listOutput, testOutput;
  std::string saved = PathIn(PathIn(data_, "verdicts"), step.verdicts);
  if (!ReadWholeFile(saved + ".list", &listOutput) || !ReadWholeFile(saved + ".test", &testOutput))
    return Fail("no saved verdicts " + saved + ".list and .test (command_verdicts.sh)");
  CommandVerdicts command = ReadCommandVerdicts(listOutput, testOutput);
  commandStatus_ = command.testStatus;
  if (!command.unreadable.empty()) return Fail("quorvex-sfx's output: " + command.unreadable);

  StubWalk stub;
  for (const ListEntry& entry : view_.ListEntries(program_.MainWindow()))
    stub.entries.push_back({entry.text, entry.selected, entry.itemData});
  stub.listingBoxes = listingBoxes_;
  stub.status = view_.TextOf(Control(IDC_STATUS));
  stub.destination = out_;
  for (const std::string& mismatch : CompareWithStub(command, stub)) Fail(mismatch);

  // What the stub extracted is where the command says it writes it; the
  // tree check finds anything else it left.
  size_t extracted = 0;
  for (size_t i = 0; i < command.names.size(); ++i) {
    if (!command.reasons[i].empty()) continue;
    const std::string name = UnmarkedName(command.names[i]);
    bool folder = !name.empty() && name.back() == '\\';
    std::string path = PathIn(out_, name);
    if (folder ? !IsFolder(path) : !IsFile(path))
      Fail("member " + std::to_string(i + 1) + " " + Shown(name) + " would extract, but the stub left no " +
           (folder ? "folder" : "file") + " there");
    NoteKnown(name);
    ++extracted;
  }
  printf("  %zu members, %zu of them extracted\n", command.names.size(), extracted);
}

}  // namespace sfxdriver
