#include "crc16.h"

namespace {
const uint16_t kCrc16Polynomial = 0xA001;
}

void BuildCrc16Table(void* table) {
  uint16_t* entries = static_cast<uint16_t*>(table);
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = 0;
    uint32_t d = i;
    for (int bit = 0; bit < 8; ++bit) {
      r = ((r ^ d) & 1) ? (r >> 1) ^ kCrc16Polynomial : r >> 1;
      d >>= 1;
    }
    entries[i] = static_cast<uint16_t>(r);
  }
  // Table k: the step of a byte followed by k zero bytes.
  for (uint32_t i = 256; i < 8 * 256; ++i)
    entries[i] = static_cast<uint16_t>((entries[i - 256] >> 8) ^ entries[entries[i - 256] & 0xFF]);
}

// The byte step is a chain of dependent table reads; eight bytes folded at
// once keep eight independent reads in flight. The running value has 16
// bits, so it meets only the first two bytes of each eight.
uint32_t FoldCrc16(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  const uint16_t* t = static_cast<const uint16_t*>(table);
  for (; count >= 8; count -= 8, bytes += 8) {
    uint32_t first = running ^ (bytes[0] | bytes[1] << 8);
    running = t[7 * 256 + (first & 0xFF)] ^ t[6 * 256 + (first >> 8)] ^ t[5 * 256 + bytes[2]] ^
              t[4 * 256 + bytes[3]] ^ t[3 * 256 + bytes[4]] ^ t[2 * 256 + bytes[5]] ^
              t[1 * 256 + bytes[6]] ^ t[bytes[7]];
  }
  for (int32_t i = 0; i < count; ++i) running = UpdateCrc16(t, running, bytes[i]);
  return running;
}

bool Crc16Matches(uint32_t running, uint32_t stored) { return running == (stored & 0xFFFFu); }
