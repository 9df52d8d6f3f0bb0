#include "crc16.h"

#include "../shell/crc_fold.h"

namespace {

const uint16_t kCrc16Reflected = 0xA001;
constexpr CarrylessFoldKeys kCrc16FoldKeys = MakeCarrylessFoldKeys(0x8005u, 16);

// The byte step is a chain of dependent table reads; sixteen bytes folded at
// once keep sixteen independent reads in flight. The running value has 16
// bits, so it meets only the first two bytes of each sixteen.
uint32_t FoldByTables(const Crc16Tables& t, uint32_t running, const uint8_t* bytes,
                      int32_t count) {
  for (; count >= 16; count -= 16, bytes += 16) {
    running ^= bytes[0] | bytes[1] << 8;
    running = t.steps[15][running & 0xFF] ^ t.steps[14][running >> 8];
    for (int i = 2; i < 16; ++i) running ^= t.steps[15 - i][bytes[i]];
  }
  for (int32_t i = 0; i < count; ++i) running = UpdateCrc16(t.steps[0], running, bytes[i]);
  return running;
}

}  // namespace

void BuildCrc16Table(void* table) {
  Crc16Tables& t = *static_cast<Crc16Tables*>(table);
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = 0;
    uint32_t d = i;
    for (int bit = 0; bit < 8; ++bit) {
      r = ((r ^ d) & 1) ? (r >> 1) ^ kCrc16Reflected : r >> 1;
      d >>= 1;
    }
    t.steps[0][i] = static_cast<uint16_t>(r);
  }
  for (int k = 1; k < 16; ++k)
    for (uint32_t i = 0; i < 256; ++i)
      t.steps[k][i] =
          static_cast<uint16_t>((t.steps[k - 1][i] >> 8) ^ t.steps[0][t.steps[k - 1][i] & 0xFF]);
  t.foldCarryless = ProcessorHasCarrylessMultiply();
}

uint32_t FoldCrc16(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  const Crc16Tables& t = *static_cast<const Crc16Tables*>(table);
  if (t.foldCarryless && count >= kCarrylessFoldMinimum) {
    alignas(16) uint8_t last[16];
    int32_t taken = FoldBlocksCarryless(kCrc16FoldKeys, running, bytes, count, last);
    running = FoldByTables(t, 0, last, 16);
    bytes += taken;
    count -= taken;
  }
  return FoldByTables(t, running, bytes, count);
}

bool Crc16Matches(uint32_t running, uint32_t stored) { return running == (stored & 0xFFFFu); }
