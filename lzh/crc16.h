// CRC-16/ARC as LZH stores it: polynomial 0x8005 taken least-significant
// bit first (0xA001), initial value 0, no final inversion.
#pragma once
#include <stdint.h>

// What BuildCrc16Table fills. steps[0] is the byte table; steps[k] is the
// step of a byte followed by k zero bytes, so that FoldCrc16 takes sixteen
// bytes a step. Where the processor multiplies without carries, FoldCrc16
// takes runs of 64 bytes and more that way (foldCarryless, cleared to keep
// to the tables).
struct Crc16Tables {
  uint16_t steps[16][256];
  uint32_t foldCarryless;
};
const uint32_t kCrc16TableBytes = sizeof(Crc16Tables);

void BuildCrc16Table(void* table);
inline uint32_t UpdateCrc16(const uint16_t* table, uint32_t crc, uint8_t byte) {
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
// The same as UpdateCrc16 over each byte in turn.
uint32_t FoldCrc16(const void* table, uint32_t running, const uint8_t* bytes, int32_t count);
bool Crc16Matches(uint32_t running, uint32_t stored);
