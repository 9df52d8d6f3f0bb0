// The member-path invariant the walk fuzz targets check on every decoded
// name: a name the checks let through becomes a path inside the
// destination, with no colon, no parent component and no reserved character.
#pragma once
#include <stdlib.h>

#include "shell/sfx_shell.h"

inline void CheckMemberPathStaysInside(const char16_t* name) {
  static const char16_t kDestination[] = u"C:\\out";
  static char16_t path[kPathUnits];
  for (int i = 0; i < 7; ++i) path[i] = kDestination[i];
  if (PathLeavesFolder(name) || !AppendMemberPath(name, path, kPathUnits)) return;
  if (path[6] != '\\') abort();
  int start = 7;
  for (int i = 7;; ++i) {
    char16_t c = path[i];
    if (c == 0 || c == '\\') {
      if (i == start) abort();  // an empty component
      if (i - start == 2 && path[start] == '.' && path[start + 1] == '.') abort();
      if (path[i - 1] == '.' || path[i - 1] == ' ') abort();  // Windows would strip it
      if (c == 0) return;
      start = i + 1;
    } else if (c < 0x20 || c == ':' || c == '/' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
               c == '|') {
      abort();
    }
  }
}
