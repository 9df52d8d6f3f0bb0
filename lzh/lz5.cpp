// LArc's -lz5-: LZSS over a 4096-byte ring that starts filled with a fixed
// pattern. Groups of a flag byte and eight items, taken from the flag's
// lowest bit up: a set bit is a literal byte, a clear bit two bytes b0 b1,
// the ring position b0 | (b1 & 0xF0) << 4 and the length (b1 & 0x0F) + 3.
#include "larc_ring.h"
#include "lzh_format.h"

namespace {

const int kLz5RingStart = kLz5RingBytes - 18;
const uint32_t kLz5RunBytes = 13;
const uint32_t kLz5MinimumMatch = 3;

// For every byte value a run of 13 copies of it, then the values rising,
// then falling, then 128 zeros, 110 spaces and the 18 zeros where writing
// starts.
void FillLz5Ring(uint8_t* ring) {
  uint32_t at = 0;
  for (uint32_t value = 0; value < 256; ++value)
    for (uint32_t k = 0; k < kLz5RunBytes; ++k) ring[at++] = static_cast<uint8_t>(value);
  for (uint32_t value = 0; value < 256; ++value) ring[at++] = static_cast<uint8_t>(value);
  for (uint32_t value = 256; value-- > 0;) ring[at++] = static_cast<uint8_t>(value);
  for (uint32_t k = 0; k < 128; ++k) ring[at++] = 0;
  for (uint32_t k = 0; k < 110; ++k) ring[at++] = ' ';
  while (at < kLz5RingBytes) ring[at++] = 0;
}

}  // namespace

// The pattern replaces the row's fill.
DecodeStatus DecodeLz5(MemberContext& member) {
  LarcRing ring = StartLarcRing(member, kLz5RingStart);
  FillLz5Ring(ring.window.bytes);
  ArchiveInput& input = *member.input;
  // The flag byte sits in the low 8 bits; bit 8 and up mark the items
  // still to come, so it is read again once they are used up.
  uint32_t flags = 0;
  while (ring.left > 0 && !MemberMustStop(member, 0)) {
    flags >>= 1;
    uint8_t b0, b1;
    if ((flags & 0x100) == 0) {
      if (!NextMemberByte(input, &b0)) break;
      flags = b0 | 0xFF00u;
    }
    if (!NextMemberByte(input, &b0)) break;
    if (flags & 1) {
      PutLarcByte(ring, b0);
      continue;
    }
    if (!NextMemberByte(input, &b1)) break;
    CopyLarcMatch(ring, b0 | (b1 & 0xF0u) << 4, (b1 & 0x0Fu) + kLz5MinimumMatch);
  }
  FlushLarcRing(ring);
  return LarcStatus(member, ring);
}
