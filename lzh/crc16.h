// CRC-16/ARC as LZH stores it: polynomial 0x8005 taken least-significant
// bit first (0xA001), initial value 0, no final inversion.
#pragma once
#include <stdint.h>

// The byte table (256 entries) comes first; seven more tables of 256 let
// FoldCrc16 take eight bytes per step. 2 spare bytes at the end.
const uint32_t kCrc16TableBytes = 8 * 512 + 2;

void BuildCrc16Table(void* table);
inline uint32_t UpdateCrc16(const uint16_t* table, uint32_t crc, uint8_t byte) {
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
// The same as UpdateCrc16 over each byte in turn, eight bytes at a time.
uint32_t FoldCrc16(const void* table, uint32_t running, const uint8_t* bytes, int32_t count);
bool Crc16Matches(uint32_t running, uint32_t stored);
