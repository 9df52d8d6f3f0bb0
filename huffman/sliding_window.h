// The 26624-byte ring window that the LZ77 decoders write their output
// through, and the copy of a match inside it.
#pragma once
#include <stdint.h>
#include <string.h>

#include "bit_reader.h"

const int kWindowBytes = 26624;
// A write position below this leaves room for the longest match (256 bytes)
// without reaching the window's end.
const int kFastCopyLimit = kWindowBytes - 256 - 1;

// Stores one byte; a full window goes to the output file.
SFX_STEP void PutWindowByte(uint8_t* window, int& windowPos, uint8_t byte) {
  window[windowPos] = byte;
  if (++windowPos == kWindowBytes) {
    WriteOutput(window, kWindowBytes);
    windowPos = 0;
  }
}

// Copies `length` (at most 256) bytes from `source` to windowPos, one byte
// at a time and forward, so an overlapping source repeats the bytes this
// copy has just written. Both positions are inside the window.
SFX_STEP void CopyInWindow(uint8_t* window, int& windowPos, int source, int length) {
  int pos = windowPos;
  if (source < pos && pos < kFastCopyLimit) {
    // Neither side can reach the window's end: no test per byte.
    uint8_t* to = window + pos;
    const uint8_t* from = window + source;
    int k = 0;
    // Eight bytes at a time when each piece's source was written before it.
    if (pos - source >= 8)
      for (; k + 8 <= length; k += 8) memcpy(to + k, from + k, 8);
    for (; k < length; ++k) to[k] = from[k];
    windowPos = pos + length;
    return;
  }
  for (int k = 0; k < length; ++k) {
    window[pos] = window[source];
    if (++pos == kWindowBytes) {
      WriteOutput(window, kWindowBytes);
      pos = 0;
    }
    if (++source == kWindowBytes) source = 0;
  }
  windowPos = pos;
}
