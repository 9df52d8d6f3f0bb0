// The ring window that the LZ77 decoders write their output through, and
// the copy of a match inside it. Its size is the method row's.
#pragma once
#include <stdint.h>
#include <string.h>

#include "bit_reader.h"

// The member's window (MemberContext::window): the decoded bytes gather in
// it and go to the output each time it fills.
struct SlidingWindow {
  uint8_t* bytes;
  int size;
  // The first byte not yet written out: 0, but for a ring whose writing
  // starts inside it (LArc's).
  int flushFrom;
  MemberOutput* output;
};

inline SlidingWindow MemberWindow(MemberContext& member, int start = 0) {
  SlidingWindow window = {member.window, static_cast<int>(member.method->windowBytes), start, member.output};
  return window;
}

// Writes the bytes from flushFrom up to `end`; a full window starts again
// at 0.
__attribute__((noinline)) inline void WriteWindow(SlidingWindow& window, int end) {
  WriteOutput(*window.output, window.bytes + window.flushFrom, end - window.flushFrom);
  window.flushFrom = end == window.size ? 0 : end;
}

// Stores one byte; a full window goes to the output.
SFX_STEP void PutWindowByte(SlidingWindow& window, int& windowPos, uint8_t byte) {
  window.bytes[windowPos] = byte;
  if (++windowPos == window.size) {
    WriteWindow(window, window.size);
    windowPos = 0;
  }
}

// Copies pieces of 4 or 8 bytes, the last piece ending at the copy's end
// and overlapping the one before it. The source lies at least 8 bytes away
// from the destination, so each piece reads only bytes that this copy has
// written before it or does not write at all.
SFX_STEP void CopyPieces(uint8_t* to, const uint8_t* from, int length) {
  if (length >= 8) {
    for (int k = 0; k < length - 8; k += 8) memcpy(to + k, from + k, 8);
    memcpy(to + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    memcpy(to, from, 4);
    memcpy(to + length - 4, from + length - 4, 4);
  } else {
    for (int k = 0; k < length; ++k) to[k] = from[k];
  }
}

// What copying one byte at a time and forward gives. A source less than 8
// bytes behind repeats its bytes with that period, so once a stretch of
// whole periods of at least 8 bytes is written, the rest copies from that
// far back.
SFX_STEP void CopyForward(uint8_t* to, const uint8_t* from, int length) {
  int gap = static_cast<int>(to - from);
  if (gap < 8 && gap > -8) {
    // A source a whole window back is the destination itself.
    if (gap <= 0) {
      for (int k = 0; k < length; ++k) to[k] = from[k];
      return;
    }
    int period = gap;
    while (period < 8) period += gap;
    int head = length < period ? length : period;
    for (int k = 0; k < head; ++k) to[k] = from[k];
    if (length <= period) return;
    from = to;
    to += period;
    length -= period;
  }
  CopyPieces(to, from, length);
}

// Copies `length` (at most 256) bytes from `source` to windowPos, as one
// byte at a time and forward would, so an overlapping source repeats the
// bytes this copy has just written. Both positions are inside the window.
SFX_STEP void CopyInWindow(SlidingWindow& window, int& windowPos, int source, int length) {
  int pos = windowPos;
  int windowBytes = window.size;
  uint8_t* bytes = window.bytes;
  if (pos + length < windowBytes && source + length <= windowBytes) {
    // Neither side reaches the window's end, which holds for every source
    // behind a write position a longest match short of it: no test per byte.
    CopyForward(bytes + pos, bytes + source, length);
    windowPos = pos + length;
    return;
  }
  for (int k = 0; k < length; ++k) {
    bytes[pos] = bytes[source];
    if (++pos == windowBytes) {
      WriteWindow(window, windowBytes);
      pos = 0;
    }
    if (++source == windowBytes) source = 0;
  }
  windowPos = pos;
}

// The longest match the LZ77 decoders copy.
const int kLongestMatch = 256;

// The bytes a run of symbols (see ChunkBits) starting at windowPos may
// produce, `most` at most (what the input and the caller allow); 0 or less
// when no run fits. Each symbol produces at least one byte, so this also
// bounds its symbols. The window keeps room for a whole match, since a
// match's pieces never write beyond the longest match, and a symbol that
// starts with at least the longest match still to go is never cut.
SFX_STEP int RunBytesWithin(int most, int windowBytes, int windowPos, uint64_t left) {
  int room = windowBytes - kLongestMatch - windowPos;
  if (room < most) most = room;
  if (most <= 0) return 0;
  if (left < static_cast<uint64_t>(most) + (kLongestMatch - 1)) most = static_cast<int>(left) - (kLongestMatch - 1);
  return most;
}

// A run's copy of a match (see ChunkBits), 8 bytes a piece and in order,
// so that with the source 8 bytes or more behind (or ahead, a window
// less) a piece reads only bytes that earlier pieces have written or that
// this copy does not write. The last piece may write up to 7 bytes past
// the match, never past the longest match from its start; later symbols
// write over them before they are read, unless a source reaches back to
// them: the distance must stay 8 bytes or more short of the window.
// Reads as far past the source.
SFX_STEP void CopyMatchInPieces(uint8_t* to, const uint8_t* from, int length) {
  memcpy(to, from, 8);
  for (int k = 8; k < length; k += 8) memcpy(to + k, from + k, 8);
}
