// The self-extractor's command line: the switches of unattended mode, read
// from the whole command line as the system gives it (program name first).
// Platform neutral, so that the parsing is tested natively.
#pragma once
#include "sfx_shell.h"

enum SwitchBit : uint8_t {
  SwitchSilent = 1,     // /S: no dialog and no message box
  SwitchOverwrite = 2,  // /O: existing files are replaced without asking
  SwitchNoRun = 4,      // /NORUN: the member the maker named is not started
};

struct SfxSwitches {
  uint8_t given;  // SwitchBit of each switch given
  // /D=FOLDER: the rest of the command line, spaces included, up to its
  // trailing blanks; null without /D=.
  const char16_t* folder;
  int32_t folderUnits;
  // The first word that is no switch; null when every word was one.
  const char16_t* unknown;
  int32_t unknownUnits;
};

// Reads the switches behind the program name. False when a word is none of
// them: `unknown` names the first such word; the switches around it are
// read all the same, so that /S holds wherever it stands.
bool ReadSwitches(const char16_t* commandLine, SfxSwitches& switches);

extern SfxSwitches gSwitches;

inline bool SwitchGiven(SwitchBit bit) { return (gSwitches.given & bit) != 0; }
