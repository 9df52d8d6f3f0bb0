#include "sfx_programs.h"

#include <stdio.h>

#include "../../arj/arj_format.h"
#include "../../lzh/lzh_format.h"
#include "../merovin/merovin_hooks.h"
#include "../poradex/poradex_hooks.h"

namespace {

void NameArjMethod(char* text, int capacity) {
  snprintf(text, static_cast<size_t>(capacity), "method %u", gSfx.member.method);
}

void NameLzhMethod(char* text, int capacity) {
  const LzhFixedHeader& header = *reinterpret_cast<const LzhFixedHeader*>(gSfx.currentHeader);
  char id[sizeof header.method + 1];
  for (size_t i = 0; i < sizeof header.method; ++i) {
    uint8_t c = header.method[i];
    id[i] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  id[sizeof header.method] = 0;
  // LHARK's -lh7- keeps the id of the method it is not.
  snprintf(text, static_cast<size_t>(capacity), "%s%s", id, gSfx.member.method == kLharkMethod ? " (LHARK)" : "");
}

const char* NothingToTell() { return nullptr; }

// The walk reads header levels 0 to 3; a header with an LZH method id and
// any other level ends it.
const char* LzhHeaderNotRead() {
  const LzhFixedHeader& header = *reinterpret_cast<const LzhFixedHeader*>(gSfx.currentHeader);
  if (header.method[0] != '-' || header.method[1] != 'l' || header.level <= 3) return nullptr;
  // Static so that the text outlives the call; the next such header overwrites it.
  static char reason[96];
  snprintf(reason, sizeof reason,
           "a header of level %u, which the stub does not read: it stops there, as at damage", header.level);
  return reason;
}

}  // namespace

// Other code compares the addresses of these two records to tell the programs apart, so a copy
// would not match.
const SfxProgram kMerovin = {"Merovin", "ARJ", &kMerovinHooks, kMerovinStub, kMerovinStubBytes, NameArjMethod,
                            NothingToTell};
const SfxProgram kPoradex = {"Poradex", "LZH", &kPoradexHooks, kPoradexStub, kPoradexStubBytes, NameLzhMethod,
                            LzhHeaderNotRead};

const SfxProgram* ProgramForArchiveBytes(const uint8_t* bytes, uint32_t count) {
  // The counts guard the reads, so a file too short for either test yields null.
  if (count >= 2 && ReadLe16(bytes) == kArjHeaderId) return &kMerovin;
  // Every LZH header level keeps the five-byte method id, "-lh5-" or the
  // like, at offset 2.
  if (count >= 7 && bytes[2] == '-' && bytes[3] == 'l' && bytes[6] == '-') return &kPoradex;
  return nullptr;
}
