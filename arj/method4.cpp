// ARJ method 4: LZ77 over the 26624-byte window with fixed prefix codes
// for match lengths and distances instead of Huffman tables.
#include "arj_format.h"
#include "../huffman/bit_reader.h"
#include "../huffman/sliding_window.h"

namespace {

// A second stage of 16 stream bits: `word` keeps `count` unused bits at its
// top, the next stream bit highest, zeros below.
struct Method4Bits {
  uint16_t word;
  int count;  // 0 to 16
  BitReader reader;  // the decoder's copy of gBitReader, stored back at the end
};

// Appends exactly the next 16 - count stream bits behind the bits still held.
SFX_STEP void RefillMethod4Bits(Method4Bits& bits) {
  bits.word = static_cast<uint16_t>(bits.word | (bits.reader.bitBuffer >> bits.count));
  FillBits(bits.reader, 16 - bits.count);
  bits.count = 16;
}

// The next n (1 to 13) stream bits, first bit highest.
SFX_STEP unsigned ReadMethod4BitField(Method4Bits& bits, int n) {
  if (n > bits.count) RefillMethod4Bits(bits);
  unsigned value = static_cast<unsigned>(bits.word) >> (16 - n);
  bits.word = static_cast<uint16_t>(bits.word << n);
  bits.count -= n;
  return value;
}

// Up to `widest - firstWidth` 1 bits, each widening the field by one and
// moving its base up by the field's span, closed by a 0 bit unless the
// widest field is reached; then the field. The whole prefix is staged
// first: refilling before W runs dry appends the same stream bits.
SFX_STEP unsigned ReadPrefixCode(Method4Bits& bits, int firstWidth, int widest) {
  int most = widest - firstWidth;
  if (bits.count <= most) RefillMethod4Bits(bits);
  unsigned word = bits.word;
  int ones = 0;
  while (ones < most && (word & (0x8000u >> ones)) != 0) ++ones;
  int prefix = ones < most ? ones + 1 : most;
  bits.word = static_cast<uint16_t>(word << prefix);
  bits.count -= prefix;
  int width = firstWidth + ones;
  unsigned base = ((1u << ones) - 1) << firstWidth;
  return width == 0 ? 0 : base + ReadMethod4BitField(bits, width);
}

// 0 to 7 prefix bits and a field of as many bits: 0 for a literal, else the
// match length minus 2 (1 to 254).
SFX_STEP unsigned ReadLengthCode(Method4Bits& bits) { return ReadPrefixCode(bits, 0, 7); }

// 0 to 4 prefix bits and a field of 9 to 13 bits: the distance minus 1
// (0 to 15871).
SFX_STEP unsigned ReadPositionCode(Method4Bits& bits) { return ReadPrefixCode(bits, 9, 13); }

}  // namespace

bool DecodeArjMethod4() {
  uint8_t* window = gSfx.methodWindow;
  ResetBitReader();
  Method4Bits bits = {0, 0, gBitReader};
  int r = 0;
  // Counted down so that a last match overshooting the size cannot overflow.
  for (int32_t left = gSfx.member.originalSize; left > 0;) {
    unsigned c = ReadLengthCode(bits);
    if (c == 0) {
      --left;
      PutWindowByte(window, r, static_cast<uint8_t>(ReadMethod4BitField(bits, 8)));
      continue;
    }
    int length = static_cast<int>(c) + 2;
    left -= length;
    int i = r - static_cast<int>(ReadPositionCode(bits)) - 1;
    if (i < 0) i += kWindowBytes;
    CopyInWindow(window, r, i, length);
  }
  if (r > 0) WriteOutput(window, r);
  gBitReader = bits.reader;
  return true;
}
