// The cross-check of quorvex-sfx against the stub: what the command says
// of each member ("quorvex-sfx list" and "quorvex-sfx test", saved by
// command_verdicts.sh) beside what the stub did with it under Wine.
#pragma once
#include <string>
#include <vector>

namespace sfxdriver {

// The command's word on one archive. Members are in archive order, each
// with the name the command gives it (as the stub writes it under the
// destination folder; a folder ends in "\").
struct CommandVerdicts {
  std::string unreadable;  // why the saved output cannot be read; empty when it can
  int testStatus = -1;     // "quorvex-sfx test"'s exit status
  std::vector<std::string> names;
  std::vector<std::string> reasons;  // empty: the member would extract
  // The message box the command says the stub's walk stops with, when it
  // quotes one.
  std::string stopText, stopCaption;
};

// `listOutput` and `testOutput` as command_verdicts.sh saved them: the
// command's standard output, then "exit status N".
CommandVerdicts ReadCommandVerdicts(const std::string& listOutput, const std::string& testOutput);

// True for the reason of a member the command says the stub never
// reaches, as the walk stops at an earlier one.
bool SaysNotReached(const std::string& reason);

// One entry of the stub's member list after the extraction walk: its
// member's ordinal in the archive is the entry's item data.
struct StubEntry {
  std::string text;
  bool selected;
  long ordinal;
};

// What the stub's extraction walk showed: the message boxes of the listing
// walk and of the extraction walk, and the status line at its end.
struct StubWalk {
  std::vector<StubEntry> entries;
  std::vector<std::pair<std::string, std::string>> listingBoxes;  // text, caption
  std::string status;
  std::string destination;  // the folder the members went into
};

// Every disagreement between the two, one line each; none when the stub
// left selected exactly the members the command says would fail, and any
// member it never reached is one the command calls not extracted.
std::vector<std::string> CompareWithStub(const CommandVerdicts& command, const StubWalk& stub);

}  // namespace sfxdriver
