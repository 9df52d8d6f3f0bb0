#include "crc32.h"

void BuildCrc32Table(void* table) {
  uint32_t* entries = static_cast<uint32_t*>(table);
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t v = i;
    for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
    entries[i] = v;
  }
  // Table k: the step of a byte followed by k zero bytes.
  for (uint32_t i = 256; i < 8 * 256; ++i)
    entries[i] = (entries[i - 256] >> 8) ^ entries[entries[i - 256] & 0xFF];
}

// The byte step is a chain of dependent table reads; eight bytes folded at
// once keep eight independent reads in flight.
uint32_t FoldCrc32(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  const uint32_t* t = static_cast<const uint32_t*>(table);
  for (; count >= 8; count -= 8, bytes += 8) {
    uint32_t low = running ^ (bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                              static_cast<uint32_t>(bytes[3]) << 24);
    uint32_t high = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    running = t[7 * 256 + (low & 0xFF)] ^ t[6 * 256 + ((low >> 8) & 0xFF)] ^
              t[5 * 256 + ((low >> 16) & 0xFF)] ^ t[4 * 256 + (low >> 24)] ^
              t[3 * 256 + (high & 0xFF)] ^ t[2 * 256 + ((high >> 8) & 0xFF)] ^
              t[1 * 256 + ((high >> 16) & 0xFF)] ^ t[high >> 24];
  }
  for (int32_t i = 0; i < count; ++i) running = UpdateCrc32(t, running, bytes[i]);
  return running;
}

bool Crc32Matches(uint32_t running, uint32_t stored) { return ~running == stored; }
