// ARJ method 4: LZ77 over the 26624-byte window with fixed prefix codes
// for match lengths and distances instead of Huffman tables.
#include "arj_format.h"
#include "../huffman/bit_reader.h"
#include "../huffman/sliding_window.h"

namespace {

// The second stage of 16 stream bits, W with its count N. The bits W holds
// are always the stream's next ones, so they are read straight from the
// wide reader, which stands at the decoder's next bit; only N is kept. It
// tells how far the stage has drawn ahead from the bit reader, and so where
// gBitReader ends.
struct Method4Bits {
  WideBits stream;
  int count;  // N: staged bits not yet used, 0 to 16
};

// Before n bits are used: a stage holding fewer draws the next 16 - N
// stream bits in behind them.
SFX_STEP void StageMethod4Bits(Method4Bits& bits, int n) {
  if (n > bits.count) bits.count = 16;
  bits.count -= n;
}

// The next n (1 to 13) stream bits, first bit highest.
SFX_STEP unsigned ReadMethod4BitField(Method4Bits& bits, int n) {
  StageMethod4Bits(bits, n);
  return GetBits(bits.stream, n);
}

// Up to `widest - firstWidth` 1 bits, each widening the field by one and
// moving its base up by the field's span, closed by a 0 bit unless the
// widest field is reached; then the field. The whole prefix is staged
// first: refilling before W runs dry appends the same stream bits.
SFX_STEP unsigned ReadPrefixCode(Method4Bits& bits, int firstWidth, int widest) {
  int most = widest - firstWidth;
  if (bits.count <= most) bits.count = 16;
  // The 1 bits at the top, counted up to `most` by a stop bit below them.
  unsigned zeros = ~PeekBits16(bits.stream) & 0xFFFFu;
  int ones = __builtin_clz((zeros << 16) | (0x80000000u >> most));
  int prefix = ones < most ? ones + 1 : most;
  bits.count -= prefix;
  FillBits(bits.stream, prefix);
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

DecodeStatus DecodeArjMethod4() {
  uint8_t* window = gSfx.methodWindow;
  // What a match reaching back before the first byte copies, as the
  // archiver's own extractor has it.
  for (int i = 0; i < kWindowBytes; ++i) window[i] = 0;
  ResetBitReader();
  Method4Bits bits = {LoadWideBits(), 0};
  int r = 0;
  uint64_t left = gSfx.member.originalSize;
  while (left > 0 && !MemberMustStop()) {
    if ((PeekBits16(bits.stream) & 0x8000u) == 0) {
      // Length code 0 and the literal's 8 bits, staged as the two reads
      // stage them, consumed at once.
      if (bits.count <= 7) bits.count = 16;
      bits.count -= 1;
      StageMethod4Bits(bits, 8);
      --left;
      PutWindowByte(window, r, static_cast<uint8_t>(GetBits(bits.stream, 9)));
      continue;
    }
    unsigned length = ReadLengthCode(bits) + 2;
    int i = r - static_cast<int>(ReadPositionCode(bits)) - 1;
    if (i < 0) i += kWindowBytes;
    // The last match is cut at the original size.
    if (length > left) length = static_cast<unsigned>(left);
    left -= length;
    CopyInWindow(window, r, i, static_cast<int>(length));
  }
  if (r > 0) WriteOutput(window, r);
  // Judged before the staged bits are skipped: they are look-ahead, not
  // data the member must hold.
  DecodeStatus status = StatusAfterDecoding(left == 0);
  // The bit reader stands behind the bits still staged.
  FillBits(bits.stream, bits.count);
  StoreWideBits(bits.stream);
  return status;
}
