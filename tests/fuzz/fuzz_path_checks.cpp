// The path checks over any member name (the input's bytes in pairs, as
// UTF-16 units): every result stays inside its buffer and is terminated, a
// name with a component that Windows reads as the parent folder (".."
// followed by nothing but dots and spaces) is always refused, both
// separators split alike, and what AppendMemberPath makes of a name that
// passes, or AbsoluteFolder of a typed folder (not a UNC or long-form one),
// never holds a "." or ".." component.
//
// A longer run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_path_checks -max_total_time=3600 -max_len=2100 CORPUS
#include <stdint.h>
#include <string.h>

#include "shell/sfx_shell.h"

namespace {

const int kNameUnits = 1024;
const int kSmallUnits = 96;  // small enough that long names do not fit
const char16_t kGuard = 0x5A5A;

bool IsSeparatorUnit(char16_t c) { return c == u'\\' || c == u'/'; }

// Calls `test` on each component (start, length) until it says true.
template <typename Test>
bool AnyComponent(const char16_t* name, Test test) {
  for (const char16_t* start = name;;) {
    const char16_t* end = start;
    while (*end != 0 && !IsSeparatorUnit(*end)) ++end;
    if (test(start, static_cast<int>(end - start))) return true;
    if (*end == 0) return false;
    start = end + 1;
  }
}

// The references, written apart from the product.
bool HasParentComponent(const char16_t* name) {
  return AnyComponent(name, [](const char16_t* at, int length) {
    if (length < 2 || at[0] != u'.' || at[1] != u'.') return false;
    for (int i = 2; i < length; ++i)
      if (at[i] != u'.' && at[i] != u' ') return false;
    return true;
  });
}

bool HasDotComponent(const char16_t* path) {
  return AnyComponent(path, [](const char16_t* at, int length) {
    return (length == 1 && at[0] == u'.') || (length == 2 && at[0] == u'.' && at[1] == u'.');
  });
}

void CheckTerminated(const char16_t* text, int capacity) {
  for (int i = 0; i < capacity; ++i)
    if (text[i] == 0) return;
  __builtin_trap();
}

void CheckGuards(const char16_t* buffer, int used, int total) {
  for (int i = used; i < total; ++i)
    if (buffer[i] != kGuard) __builtin_trap();
}

void CopyUnits(const char16_t* from, char16_t* to) {
  while ((*to++ = *from++) != 0) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char16_t name[kNameUnits + 1];
  int units = 0;
  for (size_t i = 0; i + 1 < size && units < kNameUnits; i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) break;
    name[units++] = unit;
  }
  name[units] = 0;

  bool refused = PathLeavesFolder(name);
  if (HasParentComponent(name) && !refused) __builtin_trap();
  if (PathLeavesFolder(name) != refused) __builtin_trap();
  char16_t slashed[kNameUnits + 1];
  CopyUnits(name, slashed);
  for (char16_t* at = slashed; *at != 0; ++at)
    if (*at == u'/') *at = u'\\';
  if (PathLeavesFolder(slashed) != refused) __builtin_trap();
  const char16_t* tail = NamePart(name);
  if (tail < name || tail > name + units) __builtin_trap();

  char16_t path[kSmallUnits + 8];
  for (char16_t& unit : path) unit = kGuard;
  CopyUnits(u"C:\\out", path);
  if (!refused && AppendMemberPath(name, path, kSmallUnits)) {
    CheckTerminated(path, kSmallUnits);
    if (memcmp(path, u"C:\\out\\", 7 * sizeof(char16_t)) != 0) __builtin_trap();
    if (HasParentComponent(path) || HasDotComponent(path)) __builtin_trap();
  } else if (memcmp(path, u"C:\\out", 7 * sizeof(char16_t)) != 0) {
    __builtin_trap();  // a refused or overlong name leaves the path unchanged
  }
  CheckGuards(path, kSmallUnits, kSmallUnits + 8);

  char16_t folder[kSmallUnits + 8];
  for (char16_t& unit : folder) unit = kGuard;
  // A folder typed in the long form is taken as it stands, and so are the
  // server and share of a UNC path.
  bool longTyped = IsSeparatorUnit(name[0]) && IsSeparatorUnit(name[1]);
  if (AbsoluteFolder(name, u"C:\\current\\folder", folder, kSmallUnits)) {
    CheckTerminated(folder, kSmallUnits);
    if (!longTyped && HasDotComponent(folder)) __builtin_trap();
  }
  CheckGuards(folder, kSmallUnits, kSmallUnits + 8);

  char16_t longForm[kSmallUnits + 8];
  for (char16_t& unit : longForm) unit = kGuard;
  if (LongPathForm(name, longForm, kSmallUnits)) CheckTerminated(longForm, kSmallUnits);
  CheckGuards(longForm, kSmallUnits, kSmallUnits + 8);
  return 0;
}
