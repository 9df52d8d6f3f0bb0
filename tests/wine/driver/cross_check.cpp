/*
 * Turns the command's two saved outputs into one verdict per member and sets these beside what the
 * stub's list showed. ReadCommandVerdicts takes the names from "list" and then hangs the reasons
 * from "test" on them, so names and reasons stay parallel. CompareWithStub joins the two sides by
 * the member's place in the archive, not by its name. It does not look at unreadable, so the
 * caller has to check that first. Nothing here touches windows or files.
 */
#include "cross_check.h"

#include <stdlib.h>

#include <map>

#include "driver_text.h"

namespace sfxdriver {
namespace {

// An array rather than a pointer, so that sizeof less the closing zero gives the 12 characters to
// skip before the number.
const char kExitStatus[] = "exit status ";

// The lines of a saved output without its closing "exit status N", and N.
std::vector<std::string> OutputLines(const std::string& output, int* exitStatus) {
  // Trailing empty lines are dropped before the last line is looked at, so "a\nexit status 3\n"
  // gives the line "a" and 3. Without a status line the result is -1, which the caller takes for
  // an incomplete output.
  std::vector<std::string> lines = Split(Replace(output, "\r\n", "\n"), '\n');
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  *exitStatus = -1;
  if (!lines.empty() && lines.back().rfind(kExitStatus, 0) == 0) {
    *exitStatus = atoi(lines.back().c_str() + sizeof kExitStatus - 1);
    lines.pop_back();
  }
  return lines;
}

// A member's line of "list" holds its size right-aligned in the first
// column; the walk's stop, indented, holds words there.
bool IsListedMember(const std::string& line, size_t nameColumn) {
  // The first character that is no space must be a digit left of the name column, and the line
  // must go past that column, so a name taken from it is not empty.
  size_t digit = line.find_first_not_of(' ');
  return nameColumn > 0 && line.size() > nameColumn && digit != std::string::npos && digit < nameColumn &&
         line[digit] >= '0' && line[digit] <= '9';
}

// `"TEXT" (CAPTION)` at the end of the walk's stop line, when it quotes the
// stub's message.
void ReadStopMessage(const std::string& line, CommandVerdicts* verdicts) {
  // For `  x: "AB" (C)` close is 8 and open is 3: the text is the 2 characters from 6 on, and the
  // caption is the 1 character from 11 on, without the last parenthesis. Both stay empty when the
  // line has another form.
  size_t close = line.rfind("\" (");
  size_t open = close == std::string::npos ? close : line.rfind(": \"", close);
  if (open == std::string::npos || line.back() != ')') return;
  verdicts->stopText = line.substr(open + 3, close - open - 3);
  verdicts->stopCaption = line.substr(close + 3, line.size() - close - 4);
}

}  // namespace

bool SaysNotReached(const std::string& reason) { return reason.rfind("not extracted", 0) == 0; }

CommandVerdicts ReadCommandVerdicts(const std::string& listOutput, const std::string& testOutput) {
  CommandVerdicts verdicts;
  int listStatus, testStatus;
  std::vector<std::string> listed = OutputLines(listOutput, &listStatus);
  std::vector<std::string> tested = OutputLines(testOutput, &testStatus);
  verdicts.testStatus = testStatus;
  if (listStatus < 0 || testStatus < 0) {
    verdicts.unreadable = "an output has no exit status";
    return verdicts;
  }
  // 2: the command takes the file for no self-extractor and reads no member.
  if (listStatus == 2 || testStatus == 2) {
    if (listStatus != testStatus) verdicts.unreadable = "list and test end with different exit statuses";
    // With equal statuses names stays empty and unreadable too, so CompareWithStub then expects a
    // stub list without entries.
    return verdicts;
  }
  // "list": the place, the column heads, a line per member.
  size_t nameColumn = listed.size() > 1 ? listed[1].find("Name") : std::string::npos;
  if (nameColumn == std::string::npos) {
    verdicts.unreadable = "list has no column heads";
    return verdicts;
  }
  for (size_t i = 2; i < listed.size() && IsListedMember(listed[i], nameColumn); ++i)
    verdicts.names.push_back(listed[i].substr(nameColumn));
  verdicts.reasons.assign(verdicts.names.size(), std::string());

  // "test": the place, "  NAME: reason" per failing member in archive
  // order, the walk's stop (indented as well), the summary.
  size_t member = 0;
  bool stopSeen = false;
  for (size_t i = 1; i < tested.size(); ++i) {
    const std::string& line = tested[i];
    if (line.rfind("  ", 0) != 0) continue;
    // The search goes on from the member after the last match, so when two members of one name
    // both fail, the second line lands on the second of them. A line that matches no name leaves
    // member where it was.
    size_t next = member;
    while (next < verdicts.names.size() && line.rfind("  " + verdicts.names[next] + ": ", 0) != 0) ++next;
    if (next == verdicts.names.size()) {
      if (stopSeen) verdicts.unreadable = "test says more than one thing of no member: " + Shown(line);
      stopSeen = true;
      ReadStopMessage(line, &verdicts);
      continue;
    }
    if (stopSeen) verdicts.unreadable = "test names a member after the walk's stop: " + Shown(line);
    // The 4 are the two leading spaces and ": ", so "  a.txt: bad" gives "bad".
    verdicts.reasons[next] = line.substr(verdicts.names[next].size() + 4);
    member = next + 1;
  }
  return verdicts;
}

std::vector<std::string> CompareWithStub(const CommandVerdicts& command, const StubWalk& stub) {
  std::vector<std::string> mismatches;
  const std::vector<std::string>& names = command.names;
  if (stub.entries.size() != names.size())
    mismatches.push_back("the stub lists " + std::to_string(stub.entries.size()) + " members, the command " +
                         std::to_string(names.size()));
  std::map<long, const StubEntry*> byOrdinal;
  for (const StubEntry& entry : stub.entries) {
    // An ordinal out of range or already taken is reported and not entered, so the first entry
    // keeps its place and the loop over the names can rely on the map.
    if (entry.ordinal < 0 || entry.ordinal >= static_cast<long>(names.size()) || byOrdinal.count(entry.ordinal))
      mismatches.push_back("entry " + Shown(entry.text) + " carries ordinal " + std::to_string(entry.ordinal) +
                           ", which no other entry and no member of the command's may have");
    else
      byOrdinal[entry.ordinal] = &entry;
  }

  // A walk that ended without its closing report still shows the member it
  // stopped at, and reached none after it.
  long stoppedAt = static_cast<long>(names.size());
  const std::string kExtracting = "Extracting: " + stub.destination + "\\";
  if (stub.status.rfind(kExtracting, 0) == 0) {
    std::string path = stub.status.substr(kExtracting.size());
    stoppedAt = -1;
    for (size_t i = 0; i < names.size() && stoppedAt < 0; ++i)
      if (names[i] == path) stoppedAt = static_cast<long>(i);
    if (stoppedAt < 0) {
      mismatches.push_back("the stub's walk stopped at " + Shown(path) + ", which the command does not list");
      // Back to the value that puts no member after the stop; otherwise this one mismatch would be
      // repeated for nearly every member below.
      stoppedAt = static_cast<long>(names.size());
    }
  }

  for (size_t i = 0; i < names.size(); ++i) {
    auto found = byOrdinal.find(static_cast<long>(i));
    std::string member = "member " + std::to_string(i + 1) + " " + Shown(names[i]);
    if (found == byOrdinal.end()) {
      mismatches.push_back(member + " has no entry in the stub's list");
      continue;
    }
    const StubEntry& entry = *found->second;
    const std::string& reason = command.reasons[i];
    member += " (entry " + Shown(entry.text) + ")";
    // An entry still selected after the walk stands for a member that failed, so selected has to
    // go with a reason and unselected with none.
    if (entry.selected && reason.empty())
      mismatches.push_back(member + ": the stub left it selected, the command says it would extract");
    if (!entry.selected && !reason.empty())
      mismatches.push_back(member + ": the stub extracted it, the command says " + Shown(reason));
    // The member the walk stopped at counts as reached. With stoppedAt 2 of 5 members, indexes 3
    // and 4 need a "not extracted" reason, and 0 to 2 must not have one.
    bool notReached = static_cast<long>(i) > stoppedAt;
    if (notReached && !SaysNotReached(reason))
      mismatches.push_back(member + ": the stub stopped before it, at member " + std::to_string(stoppedAt + 1) +
                           "; the command says " + (reason.empty() ? "it would extract" : Shown(reason)));
    if (!notReached && SaysNotReached(reason))
      mismatches.push_back(member + ": the command says " + Shown(reason) + ", but the stub's walk went on past it");
  }

  if (!command.stopText.empty()) {
    bool shown = false;
    // Text and caption must match in the same box; a text from one box and a caption from another
    // do not count.
    for (const auto& box : stub.listingBoxes)
      shown = shown || (box.first == command.stopText && box.second == command.stopCaption);
    if (!shown)
      mismatches.push_back("the command says the walk stops with " + Shown(command.stopText) + " / " +
                           Shown(command.stopCaption) + ", which the stub's listing did not show");
  }
  return mismatches;
}

}  // namespace sfxdriver
