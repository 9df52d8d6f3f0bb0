// The ring that LArc's LZSS methods write through: the member's window,
// written from a position inside it, whose matches name an absolute ring
// position.
#pragma once
#include <stdint.h>

#include "../huffman/sliding_window.h"

struct LarcRing {
  SlidingWindow window;  // a power of two in size
  int position;          // where the next byte goes
  uint64_t left;         // bytes the member's original size still asks for
};

inline LarcRing StartLarcRing(MemberContext& member, int start) {
  LarcRing ring = {MemberWindow(member, start), start, member.originalSize};
  return ring;
}

inline void FlushLarcRing(LarcRing& ring) { WriteWindow(ring.window, ring.position); }

inline void PutLarcByte(LarcRing& ring, uint8_t byte) {
  --ring.left;
  PutWindowByte(ring.window, ring.position, byte);
}

// Copies `length` bytes from ring position `from` forward, one at a time,
// so that a source overlapping the write position repeats what this copy
// has just written; a copy past the original size is cut at it. The
// matches are short: CopyInWindow's pieces would cost more than they save.
inline void CopyLarcMatch(LarcRing& ring, uint32_t from, uint32_t length) {
  if (length > ring.left) length = static_cast<uint32_t>(ring.left);
  for (uint32_t k = 0; k < length; ++k) PutLarcByte(ring, ring.window.bytes[(from + k) & (ring.window.size - 1)]);
}

// The ends of both methods: the bytes come one at a time as needed, so no
// byte is read ahead.
inline DecodeStatus LarcStatus(const MemberContext& member, const LarcRing& ring) {
  return StatusAfterDecoding(member, ring.left == 0, 0);
}
