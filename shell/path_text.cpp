// Text helpers for paths: 8-bit texts with "\", "/" and ":" as separators.
#include "sfx_shell.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }
bool IsSlash(char c) { return c == '\\' || c == '/'; }

int LastSeparatorPosition(const char* path) {  // 1-based, 0 when none
  int last = 0;
  for (int i = 0; path[i] != 0; ++i)
    if (IsSeparator(path[i])) last = i + 1;
  return last;
}

void CopyCount(const char* from, int count, char* to, int capacity) {
  if (capacity <= 0) return;
  if (count > capacity - 1) count = capacity - 1;
  for (int i = 0; i < count; ++i) to[i] = from[i];
  to[count] = 0;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool ReadsAsParentFolder(const char* component, int length) {
  if (length < 2 || component[0] != '.' || component[1] != '.') return false;
  for (int i = 2; i < length; ++i)
    if (component[i] != '.' && component[i] != ' ') return false;
  return true;
}

bool NamesDevice(const char* component, int length) {
  int base = 0;
  while (base < length && component[base] != '.') ++base;
  while (base > 0 && component[base - 1] == ' ') --base;
  char upper[4];
  if (base == 3) {
    for (int i = 0; i < 3; ++i) upper[i] = UpperAscii(component[i]);
    static const char kDevices[4][4] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : kDevices)
      if (upper[0] == device[0] && upper[1] == device[1] && upper[2] == device[2]) return true;
    return false;
  }
  if (base == 4 && component[3] >= '1' && component[3] <= '9') {
    for (int i = 0; i < 3; ++i) upper[i] = UpperAscii(component[i]);
    return (upper[0] == 'C' && upper[1] == 'O' && upper[2] == 'M') ||
           (upper[0] == 'L' && upper[1] == 'P' && upper[2] == 'T');
  }
  return false;
}

}  // namespace

int TextLength(const char* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

void TextFromBuffer(const uint8_t* bytes, uint16_t count, char* text, int capacity) {
  int length = 0;
  while (length < count && bytes[length] != 0) ++length;
  CopyCount(reinterpret_cast<const char*>(bytes), length, text, capacity);
}

void NamePart(const char* path, char* name, int capacity) {
  const char* tail = path + LastSeparatorPosition(path);
  int length = TextLength(tail);
  if (length > 255) length = 255;
  CopyCount(tail, length, name, capacity);
}

void FolderPart(const char* path, char* folder, int capacity) {
  int length = TextLength(path);
  if (length == 3 && (path[0] == ':' || path[1] == ':' || path[2] == ':')) {
    CopyCount(path, length, folder, capacity);
    return;
  }
  int i = LastSeparatorPosition(path);
  if (i > 0 && IsSlash(path[i - 1]) && !(i == 3 && path[1] == ':')) --i;
  CopyCount(path, i, folder, capacity);
}

void AppendBackslash(char* text, int capacity) {
  int length = TextLength(text);
  if (length == 0 || text[length - 1] == '\\' || length + 1 >= capacity) return;
  text[length] = '\\';
  text[length + 1] = 0;
}

void SlashesToBackslashes(char* text) {
  for (; *text != 0; ++text)
    if (*text == '/') *text = '\\';
}

void CopyText(const char* from, char* to, int capacity) {
  CopyCount(from, TextLength(from), to, capacity);
}

void AppendText(const char* tail, char* text, int capacity) {
  int length = TextLength(text);
  CopyCount(tail, TextLength(tail), text + length, capacity - length);
}

int32_t ParseDecimal(const char* text) {
  int32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    int32_t digit = *text - '0';
    if (value > (0x7FFFFFFF - digit) / 10) return value;  // this digit would overflow
    value = value * 10 + digit;
  }
  return value;
}

bool PathLeavesFolder(const char* name) {
  int start = 0;
  for (int i = 0;; ++i) {
    if (name[i] == 0 || IsSeparator(name[i])) {
      const char* component = name + start;
      int length = i - start;
      if (ReadsAsParentFolder(component, length) || NamesDevice(component, length)) return true;
      if (name[i] == 0) return false;
      start = i + 1;
    }
  }
}
