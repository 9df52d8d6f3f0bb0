#include "crc32.h"

void BuildCrc32Table(void* table) {
  uint32_t* entries = static_cast<uint32_t*>(table);
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t v = i;
    for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
    entries[i] = v;
  }
}

uint32_t FoldCrc32(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  const uint32_t* entries = static_cast<const uint32_t*>(table);
  for (int32_t i = 0; i < count; ++i) running = UpdateCrc32(entries, running, bytes[i]);
  return running;
}

bool Crc32Matches(uint32_t running, uint32_t stored) { return ~running == stored; }
