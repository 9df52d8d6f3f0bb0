/*
 * Computes a CRC-32 piece by piece: the caller starts from all ones, passes the running value
 * through FoldCrc32 for each piece, and Crc32Matches complements it at the end. BuildCrc32Table
 * must have filled the table first, since it also decides whether FoldCrc32 may take the carryless
 * path.
 */
#include "crc32.h"

#include "../shell/crc_fold.h"

namespace {

const uint32_t kCrc32Reflected = 0xEDB88320u;
constexpr CarrylessFoldKeys kCrc32FoldKeys = MakeCarrylessFoldKeys(0x04C11DB7u, 32);

inline uint32_t Le32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Four bytes of a step, the last of them followed by `after` more bytes.
inline uint32_t WordStep(const Crc32Tables& t, int after, uint32_t word) {
  return t.steps[after + 3][word & 0xFF] ^ t.steps[after + 2][(word >> 8) & 0xFF] ^
         t.steps[after + 1][(word >> 16) & 0xFF] ^ t.steps[after][word >> 24];
}

// The byte step is a chain of dependent table reads; sixteen bytes folded at
// once keep sixteen independent reads in flight.
uint32_t FoldByTables(const Crc32Tables& t, uint32_t running, const uint8_t* bytes,
                      int32_t count) {
  // The running value reaches no further than the next four bytes, so it is XORed into the first
  // word alone; byte 0 goes through steps[15] because fifteen bytes follow it.
  for (; count >= 16; count -= 16, bytes += 16)
    running = WordStep(t, 12, running ^ Le32(bytes)) ^ WordStep(t, 8, Le32(bytes + 4)) ^
              WordStep(t, 4, Le32(bytes + 8)) ^ WordStep(t, 0, Le32(bytes + 12));
  for (int32_t i = 0; i < count; ++i) running = UpdateCrc32(t.steps[0], running, bytes[i]);
  return running;
}

}  // namespace

void BuildCrc32Table(void* table) {
  Crc32Tables& t = *static_cast<Crc32Tables*>(table);
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t v = i;
    for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ kCrc32Reflected : v >> 1;
    t.steps[0][i] = v;
  }
  // Row k pushes one more zero byte through row k - 1, so the rows must be built in ascending
  // order.
  for (int k = 1; k < 16; ++k)
    for (uint32_t i = 0; i < 256; ++i)
      t.steps[k][i] = (t.steps[k - 1][i] >> 8) ^ t.steps[0][t.steps[k - 1][i] & 0xFF];
  t.foldCarryless = ProcessorHasCarrylessMultiply();
}

uint32_t FoldCrc32(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  const Crc32Tables& t = *static_cast<const Crc32Tables*>(table);
  if (t.foldCarryless && count >= kCarrylessFoldMinimum) {
    alignas(16) uint8_t last[16];
    int32_t taken = FoldBlocksCarryless(kCrc32FoldKeys, running, bytes, count, last);
    // The running value is already folded into `last`, so the tables start from 0 here; passing it
    // again would count it twice.
    running = FoldByTables(t, 0, last, 16);
    bytes += taken;
    count -= taken;
  }
  return FoldByTables(t, running, bytes, count);
}

bool Crc32Matches(uint32_t running, uint32_t stored) { return ~running == stored; }
