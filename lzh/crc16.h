// CRC-16/ARC as LZH stores it: polynomial 0x8005 taken least-significant
// bit first (0xA001), initial value 0, no final inversion.
#pragma once
#include <stdint.h>

const uint32_t kCrc16TableBytes = 514;  // 256 entries and 2 spare bytes

void BuildCrc16Table(void* table);
inline uint32_t UpdateCrc16(const uint16_t* table, uint32_t crc, uint8_t byte) {
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
uint32_t FoldCrc16(const void* table, uint32_t running, const uint8_t* bytes, int32_t count);
bool Crc16Matches(uint32_t running, uint32_t stored);
