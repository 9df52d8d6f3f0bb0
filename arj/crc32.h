// CRC-32 as ARJ stores it: reflected, polynomial 0xEDB88320, initial value
// all ones, result complemented.
#pragma once
#include <stdint.h>

// The byte table (256 entries) comes first; seven more tables of 256 let
// FoldCrc32 take eight bytes per step. 4 spare bytes at the end.
const uint32_t kCrc32TableBytes = 8 * 1024 + 4;

void BuildCrc32Table(void* table);
inline uint32_t UpdateCrc32(const uint32_t* table, uint32_t crc, uint8_t byte) {
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
// The same as UpdateCrc32 over each byte in turn, eight bytes at a time.
uint32_t FoldCrc32(const void* table, uint32_t running, const uint8_t* bytes, int32_t count);
bool Crc32Matches(uint32_t running, uint32_t stored);
