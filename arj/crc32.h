// CRC-32 as ARJ stores it: reflected, polynomial 0xEDB88320, initial value
// all ones, result complemented.
#pragma once
#include <stdint.h>

// What BuildCrc32Table fills. steps[0] is the byte table; steps[k] is the
// step of a byte followed by k zero bytes, so that FoldCrc32 takes sixteen
// bytes a step. Where the processor multiplies without carries, FoldCrc32
// takes runs of 64 bytes and more that way (foldCarryless, cleared to keep
// to the tables).
struct Crc32Tables {
  uint32_t steps[16][256];
  uint32_t foldCarryless;
};
const uint32_t kCrc32TableBytes = sizeof(Crc32Tables);

void BuildCrc32Table(void* table);
inline uint32_t UpdateCrc32(const uint32_t* table, uint32_t crc, uint8_t byte) {
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
// The same as UpdateCrc32 over each byte in turn.
uint32_t FoldCrc32(const void* table, uint32_t running, const uint8_t* bytes, int32_t count);
bool Crc32Matches(uint32_t running, uint32_t stored);
