// The path checks and text helpers over any stored name: every result stays
// inside its buffer and is terminated, and a name with a component that
// Windows reads as the parent folder (".." followed by nothing but dots and
// spaces) is always refused, whatever else the name holds.
//
// A longer run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_path_checks -max_total_time=3600 -max_len=1100 CORPUS
#include <stdint.h>
#include <string.h>

#include "shell/sfx_shell.h"

namespace {

bool IsSeparatorByte(char c) { return c == '\\' || c == '/'; }

// The reference for the parent-folder forms, written apart from the product.
bool HasParentComponent(const char* name) {
  for (const char* start = name;;) {
    const char* end = start;
    while (*end != 0 && !IsSeparatorByte(*end)) ++end;
    if (end - start >= 2 && start[0] == '.' && start[1] == '.') {
      bool onlyDotsAndSpaces = true;
      for (const char* at = start + 2; at < end; ++at) onlyDotsAndSpaces &= *at == '.' || *at == ' ';
      if (onlyDotsAndSpaces) return true;
    }
    if (*end == 0) return false;
    start = end + 1;
  }
}

// A result of `capacity` bytes with its guard bytes after it untouched.
void CheckTerminated(const char* text, int capacity) {
  if (memchr(text, 0, static_cast<size_t>(capacity)) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char name[kStoredNameBytes];
  TextFromBuffer(data, static_cast<uint16_t>(size < 0xFFFF ? size : 0xFFFF), name, sizeof name);
  CheckTerminated(name, sizeof name);

  bool leaves = PathLeavesFolder(name);
  if (HasParentComponent(name) && !leaves) __builtin_trap();
  if (PathLeavesFolder(name) != leaves) __builtin_trap();
  char slashed[kStoredNameBytes];
  CopyText(name, slashed, sizeof slashed);
  SlashesToBackslashes(slashed);
  // Both separators split components alike.
  if (PathLeavesFolder(slashed) != leaves) __builtin_trap();

  // Small buffers, as the driver's folder and prompt buffers, with a guard.
  const int kSmall = 64;
  char part[kSmall + 8];
  memset(part, 0x5A, sizeof part);
  NamePart(name, part, kSmall);
  CheckTerminated(part, kSmall);
  FolderPart(name, part, kSmall);
  CheckTerminated(part, kSmall);
  AppendBackslash(part, kSmall);
  CheckTerminated(part, kSmall);
  AppendText(name, part, kSmall);
  CheckTerminated(part, kSmall);
  for (int i = kSmall; i < kSmall + 8; ++i)
    if (part[i] != 0x5A) __builtin_trap();
  ParseDecimal(name);
  return 0;
}
