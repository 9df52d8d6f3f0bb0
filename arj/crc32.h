// CRC-32 as ARJ stores it: reflected, polynomial 0xEDB88320, initial value
// all ones, result complemented.
#pragma once
#include <stdint.h>

const uint32_t kCrc32TableBytes = 1028;  // 256 entries and 4 spare bytes

void BuildCrc32Table(void* table);
inline uint32_t UpdateCrc32(const uint32_t* table, uint32_t crc, uint8_t byte) {
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
uint32_t FoldCrc32(const void* table, uint32_t running, const uint8_t* bytes, int32_t count);
bool Crc32Matches(uint32_t running, uint32_t stored);
