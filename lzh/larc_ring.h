// The ring that LArc's LZSS methods write through: matches name an absolute
// ring position, and the ring goes to the output as it fills.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"

struct LarcRing {
  uint8_t* bytes;      // SfxState::methodWindow, `size` bytes
  uint32_t size;       // a power of two
  uint32_t position;   // where the next byte goes
  uint32_t flushFrom;  // the first byte not yet written out
  uint64_t left;       // bytes the member's original size still asks for
};

inline void StartLarcRing(LarcRing& ring, uint32_t size, uint32_t start) {
  ring.bytes = gSfx.methodWindow;
  ring.size = size;
  ring.position = start;
  ring.flushFrom = start;
  ring.left = gSfx.member.originalSize;
}

inline void FlushLarcRing(LarcRing& ring) {
  WriteOutput(ring.bytes + ring.flushFrom, static_cast<int32_t>(ring.position - ring.flushFrom));
  ring.flushFrom = ring.position;
}

inline void PutLarcByte(LarcRing& ring, uint8_t byte) {
  ring.bytes[ring.position] = byte;
  --ring.left;
  if (++ring.position == ring.size) {
    FlushLarcRing(ring);
    ring.position = 0;
    ring.flushFrom = 0;
  }
}

// Copies `length` bytes from ring position `from` forward, one at a time,
// so that a source overlapping the write position repeats what this copy
// has just written; a copy past the original size is cut at it.
inline void CopyLarcMatch(LarcRing& ring, uint32_t from, uint32_t length) {
  if (length > ring.left) length = static_cast<uint32_t>(ring.left);
  for (uint32_t k = 0; k < length; ++k) PutLarcByte(ring, ring.bytes[(from + k) & (ring.size - 1)]);
}
