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
}

uint32_t FoldCrc16(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  const uint16_t* entries = static_cast<const uint16_t*>(table);
  for (int32_t i = 0; i < count; ++i) running = UpdateCrc16(entries, running, bytes[i]);
  return running;
}

bool Crc16Matches(uint32_t running, uint32_t stored) { return running == (stored & 0xFFFFu); }
