// Unattended mode's switches. One convention: a slash, a letter or word in
// any case, words apart by blanks; /D= comes last and takes the rest of the
// line, so that a folder with spaces needs no quotes.
#include "switches.h"

SfxSwitches gSwitches;

namespace {

// The switches after their slash, in lower case, in the order of their
// bits (SwitchBit).
const char kSwitchNames[] = "s\0o\0norun\0";

bool IsBlank(char16_t c) { return c == ' ' || c == '\t'; }

// The word after its slash is `name` (lower case letters) in any case.
bool WordIs(const char16_t* word, int32_t units, const char* name) {
  int32_t at = 1;
  for (; at < units && name[at - 1] != 0; ++at)
    if ((word[at] | 0x20) != name[at - 1] || word[at] < 'A') return false;
  return at == units && name[at - 1] == 0;
}

}  // namespace

// Kept one function that writes through its argument: a copy specialised for
// gSwitches would address each field absolutely, and the stubs pay a
// relocation for every such address.
SFX_ONE_COPY bool ReadSwitches(const char16_t* commandLine, SfxSwitches& switches) {
  switches = SfxSwitches{0, nullptr, 0, nullptr, 0};
  // The program name ends at the first blank outside quotes, as the
  // system's own start-up code reads it.
  const char16_t* at = commandLine;
  for (bool quoted = false; *at != 0 && (quoted || !IsBlank(*at)); ++at)
    if (*at == '"') quoted = !quoted;
  for (;;) {
    while (IsBlank(*at)) ++at;
    if (*at == 0) break;
    const char16_t* word = at;
    while (*at != 0 && !IsBlank(*at)) ++at;
    int32_t units = static_cast<int32_t>(at - word);
    bool slash = word[0] == '/';
    if (slash && units >= 3 && (word[1] | 0x20) == 'd' && word[2] == '=') {
      const char16_t* end = at;
      while (*end != 0) ++end;
      while (end > word + 3 && IsBlank(end[-1])) --end;
      switches.folder = word + 3;
      switches.folderUnits = static_cast<int32_t>(end - switches.folder);
      break;
    }
    uint8_t given = 0;
    const char* name = kSwitchNames;
    for (uint8_t bit = 1; slash && *name != 0; bit = static_cast<uint8_t>(bit << 1), name += TextLength(name) + 1)
      if (WordIs(word, units, name)) given = bit;
    switches.given = static_cast<uint8_t>(switches.given | given);
    if (given == 0 && switches.unknown == nullptr) {
      switches.unknown = word;
      switches.unknownUnits = units;
    }
  }
  return switches.unknown == nullptr;
}
