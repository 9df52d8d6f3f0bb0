// Carry-less multiplication folding for the reflected CRCs of both formats
// (CRC-32 and CRC-16, least-significant bit first). Sixteen-byte blocks are
// multiplied forward by powers of x modulo the polynomial and added to the
// blocks further on, four blocks at a time, until one block is left; that
// block leaves the same register as the whole run when folded through the
// byte tables from a register of 0.
#pragma once
#include <stdint.h>

// Multipliers for one polynomial: x^d modulo P for the distances the fold
// moves a half block by, each held with its lowest coefficient in bit 63,
// and divided once by x to take up the one-bit shift of the product of two
// reflected 64-bit halves.
struct CarrylessFoldKeys {
  uint64_t fourBlocksEarlyHalf;  // x^(512 + 64 - 1)
  uint64_t fourBlocksLateHalf;   // x^(512 - 1)
  uint64_t oneBlockEarlyHalf;    // x^(128 + 64 - 1)
  uint64_t oneBlockLateHalf;     // x^(128 - 1)
};

// `polynomial` is the generator without its top term, most significant
// coefficient first (0x04C11DB7 for CRC-32), `width` its degree.
constexpr uint64_t ReflectedPowerOfX(uint32_t polynomial, int width, int power) {
  uint64_t top = 1ull << width;
  uint64_t remainder = 1;
  for (int i = 0; i < power; ++i) {
    remainder <<= 1;
    if (remainder & top) remainder ^= top | polynomial;
  }
  uint64_t reflected = 0;
  for (int bit = 0; bit < width; ++bit)
    if (remainder & (1ull << bit)) reflected |= 1ull << (63 - bit);
  return reflected;
}

constexpr CarrylessFoldKeys MakeCarrylessFoldKeys(uint32_t polynomial, int width) {
  return {ReflectedPowerOfX(polynomial, width, 575), ReflectedPowerOfX(polynomial, width, 511),
          ReflectedPowerOfX(polynomial, width, 191), ReflectedPowerOfX(polynomial, width, 127)};
}

// The fewest bytes FoldBlocksCarryless takes: four blocks.
const int32_t kCarrylessFoldMinimum = 64;

// True when the processor multiplies without carries (and has SSE2).
bool ProcessorHasCarrylessMultiply();

// Folds the whole blocks of `count` bytes (count >= kCarrylessFoldMinimum),
// the register `running` added to the first of them, into `last`. Returns
// the count of bytes taken: a multiple of 16.
int32_t FoldBlocksCarryless(const CarrylessFoldKeys& keys, uint32_t running,
                            const uint8_t* bytes, int32_t count, uint8_t* last);
