// LArc's -lzs-: LZSS over a 2048-byte ring that starts filled with spaces, in a bit
// stream read from each byte's highest bit: 1 and 8 bits is a literal, 0,
// 11 bits of absolute ring position and 4 bits of length - 2 a match.
#include "larc_ring.h"
#include "lzh_format.h"

namespace {

const int kLzsRingStart = kLzsRingBytes - 17;
const uint32_t kLzsMinimumMatch = 2;
const int kLzsPositionBits = 11;
const int kLzsLengthBits = 4;

// The bits are taken a byte at a time as they are needed, so the reader
// never looks past the member's last byte.
struct LzsBits {
  uint32_t buffer;  // the low `count` bits are the stream's next ones
  int count;
};

// The next n (up to 16) bits, first bit highest; false when the member's
// bytes end before them.
bool TakeLzsBits(ArchiveInput& input, LzsBits& bits, int n, uint32_t* value) {
  while (bits.count < n) {
    uint8_t byte;
    if (!NextMemberByte(input, &byte)) return false;
    bits.buffer = (bits.buffer << 8) | byte;
    bits.count += 8;
  }
  bits.count -= n;
  *value = (bits.buffer >> bits.count) & ((1u << n) - 1);
  return true;
}

}  // namespace

DecodeStatus DecodeLzs(MemberContext& member) {
  LarcRing ring = StartLarcRing(member, kLzsRingStart);
  ArchiveInput& input = *member.input;
  LzsBits bits = {0, 0};
  while (ring.left > 0 && !MemberMustStop(member, 0)) {
    uint32_t literal, value, length;
    if (!TakeLzsBits(input, bits, 1, &literal) ||
        !TakeLzsBits(input, bits, literal ? 8 : kLzsPositionBits, &value))
      break;
    if (literal) {
      PutLarcByte(ring, static_cast<uint8_t>(value));
      continue;
    }
    if (!TakeLzsBits(input, bits, kLzsLengthBits, &length)) break;
    CopyLarcMatch(ring, value, length + kLzsMinimumMatch);
  }
  FlushLarcRing(ring);
  return LarcStatus(member, ring);
}
