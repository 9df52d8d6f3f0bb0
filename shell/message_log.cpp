// Messages recorded instead of shown, for programs without windows: the
// native tests, fuzzers and benchmark, and the command-line tool, which
// reports what a self-extractor would have shown.
#include <stddef.h>
#include <stdio.h>

#include "native_support.h"
#include "sfx_platform.h"

namespace {

// Messages are kept in call order in a fixed array, where gMessageCount is both how many are held
// and the next free slot. ShowNameMessage turns its UTF-16 name into UTF-8 and hands it to
// ShowMessage, so both kinds land in one store. A message that arrives when the array is full is
// dropped, until ClearNativeMessages sets the count back to zero.
NativeMessage gMessages[kNativeMessageCapacity];
int gMessageCount;

void AppendUtf8(uint32_t value, char* text, size_t& length, size_t capacity) {
  char bytes[4];
  int count;
  if (value < 0x80) {
    bytes[0] = static_cast<char>(value), count = 1;
  } else if (value < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | value >> 6), bytes[1] = static_cast<char>(0x80 | (value & 0x3F)), count = 2;
  } else if (value < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | value >> 12), bytes[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (value & 0x3F)), count = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | value >> 18), bytes[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F)), bytes[3] = static_cast<char>(0x80 | (value & 0x3F));
    count = 4;
  }
  // A character goes in whole or not at all, with one byte kept for the NUL, so the text never
  // ends in half a sequence.
  if (length + count + 1 > capacity) return;
  for (int i = 0; i < count; ++i) text[length++] = bytes[i];
  text[length] = 0;
}

}  // namespace

void Utf8FromUnits(const char16_t* units, char* text, size_t capacity) {
  size_t length = 0;
  text[0] = 0;
  for (; *units != 0; ++units) {
    uint32_t value = *units;
    // Looking at units[1] stays inside the text: units[0] is not the NUL here, so at worst
    // units[1] is.
    if (value >= 0xD800 && value <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      value = 0x10000 + ((value - 0xD800) << 10) + (units[1] - 0xDC00);
      ++units;
    } else if (value >= 0xD800 && value <= 0xDFFF) {
      value = 0xFFFD;
    }
    AppendUtf8(value, text, length, capacity);
  }
}

void ShowMessage(const char* text, const char* caption) {
  if (gMessageCount >= kNativeMessageCapacity) return;
  NativeMessage& message = gMessages[gMessageCount++];
  snprintf(message.text, sizeof message.text, "%s", text);
  snprintf(message.caption, sizeof message.caption, "%s", caption);
}

void ShowNameMessage(const char16_t* name, const char* caption) {
  char text[sizeof(NativeMessage::text)];
  Utf8FromUnits(name, text, sizeof text);
  ShowMessage(text, caption);
}

int NativeMessageCount() { return gMessageCount; }
const NativeMessage& NativeMessageAt(int index) { return gMessages[index]; }
// The old texts stay in the array until new messages overwrite them.
void ClearNativeMessages() { gMessageCount = 0; }
