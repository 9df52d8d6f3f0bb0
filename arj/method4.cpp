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

// N before a prefix of `prefix` bits is used, when the prefix may run to
// `most` bits: the whole prefix is staged at once.
SFX_STEP int StageMethod4Prefix(int staged, int most, int prefix) {
  if (staged <= most) staged = 16;
  return staged - prefix;
}

// N before n bits of a field are used: a stage holding fewer draws the next
// 16 - N stream bits in behind them.
SFX_STEP int StageMethod4Field(int staged, int n) {
  if (n > staged) staged = 16;
  return staged - n;
}

SFX_STEP void StageMethod4Bits(Method4Bits& bits, int n) { bits.count = StageMethod4Field(bits.count, n); }

// The next n (1 to 13) stream bits, first bit highest.
SFX_STEP unsigned ReadMethod4BitField(Method4Bits& bits, int n) {
  StageMethod4Bits(bits, n);
  return GetBits(bits.stream, n);
}

// The count of 1 bits at the top of `bits`, up to `most`.
SFX_STEP int LeadingOnes(BitWord bits, int most) {
  // A 0 bit `most` places down stops the count there.
  BitWord zeros = ~bits | (static_cast<BitWord>(1) << (kBitWordBits - 1 - most));
  if (sizeof(BitWord) == 8) return __builtin_clzll(static_cast<unsigned long long>(zeros));
  return __builtin_clz(static_cast<unsigned>(zeros));
}

// Up to `widest - firstWidth` 1 bits, each widening the field by one and
// moving its base up by the field's span, closed by a 0 bit unless the
// widest field is reached; then the field. The whole prefix is staged
// first: refilling before W runs dry appends the same stream bits.
SFX_STEP unsigned ReadPrefixCode(Method4Bits& bits, int firstWidth, int widest) {
  int most = widest - firstWidth;
  // The 1 bits at the top, counted up to `most` by a stop bit below them.
  int ones = LeadingOnes(bits.stream.bits, most);
  int prefix = ones < most ? ones + 1 : most;
  bits.count = StageMethod4Prefix(bits.count, most, prefix);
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

// ---- Stretches: most of a member, decoded with no test per step ----
// While the input chunk holds enough bytes, the window has room for the
// longest match and the member wants at least that many more bytes, a
// symbol can neither reach the chunk's end, nor fill the window, nor be
// cut at the original size, nor change what MemberMustStop says (only the
// byte reader past a chunk and WriteOutput do). A stretch is a run of
// symbols for which all of that is known at its start.

// A match's two codes: 7 + 7 bits of length, 4 + 13 of position.
const int kLongestMatchBits = 31;
const int kLongestLengthBits = 14;
const int kLongestPositionBits = 17;
const int kLongestMatch = 256;
// The pieces of 8 bytes a match is copied in write up to 7 bytes beyond
// it, which later symbols write over before anything reads them.
const int kCopyOvershoot = 7;
// A refill leaves at least this many bits in view.
const int kRefilledBits = kBitWordBits - 8;
// Where that covers a whole match (natively), the reader is refilled after
// every symbol without a test; else (the stubs' 32-bit word) only when the
// next code might not be in view, which saves more than the test costs.
const bool kRefillAlways = kRefilledBits >= kLongestMatchBits;

// The load goes a word past the bits taken, so it must lie inside the chunk
// (see StretchBytes).
SFX_STEP void RefillWithinChunk(BitWord& bits, int& count, const uint8_t*& next) {
  bits |= LoadBigEndianWord(next) >> count;
  next += (kBitWordBits - 1 - count) >> 3;
  count |= kRefilledBits;
}

// Refills unless `need` bits are in view, or the word always is.
SFX_STEP void RefillForCode(BitWord& bits, int& count, const uint8_t*& next, int need) {
  if (kRefillAlways || count < need) RefillWithinChunk(bits, count, next);
}

// The bytes a stretch starting now may produce; 0 or less when no stretch
// fits. Each symbol produces at least one byte, so this also bounds its
// symbols. A symbol takes at most 31 bits and the reader holds less than a
// word of bits beyond what the symbols took, so each of a stretch's loads
// stays inside the chunk while it has symbols <= (bytes left in the chunk
// - 2 words) / 4.
SFX_STEP int StretchBytes(int windowPos, uint64_t left) {
  const ArchiveInput& input = gSfx.archiveInput;
  int inChunk = static_cast<int>(input.filled) - (input.position + 1);
  int spare = inChunk - 2 * static_cast<int>(sizeof(BitWord));
  if (spare < 4) return 0;
  int most = static_cast<int>(static_cast<unsigned>(spare) / 4);
  // The pieces of a match never write beyond the longest match.
  int room = kWindowBytes - kLongestMatch - windowPos;
  if (room < most) most = room;
  // A symbol that starts with at least the longest match still to go is
  // never cut.
  if (most > 0 && left < static_cast<uint64_t>(most) + (kLongestMatch - 1))
    most = static_cast<int>(left) - (kLongestMatch - 1);
  return most;
}

// Copies a match whose source lies at least 8 bytes away and leaves room
// behind both ends: 8 bytes a piece, in order, so that a piece reads only
// bytes that earlier pieces have written or that this copy does not write.
SFX_STEP void CopyMatchInPieces(uint8_t* to, const uint8_t* from, int length) {
  memcpy(to, from, 8);
  for (int k = 8; k < length; k += 8) memcpy(to + k, from + k, 8);
}

// Decodes symbols while the window position is below `stop`.
SFX_STEP void RunStretch(Method4Bits& staged, uint8_t* window, int& windowPos, int stop) {
  ArchiveInput& input = gSfx.archiveInput;
  const uint8_t* start = input.buffer + input.position + 1;
  const uint8_t* next = start;
  BitWord bits = staged.stream.bits;
  int count = staged.stream.count;
  int stage = staged.count;
  if (count < kRefilledBits) RefillWithinChunk(bits, count, next);
  uint8_t* out = window + windowPos;
  uint8_t* const end = window + stop;
  while (out < end) {
    if (static_cast<intptr_t>(bits) >= 0) {
      // A 0 bit and the literal's 8 bits.
      *out++ = static_cast<uint8_t>(bits >> (kBitWordBits - 9));
      bits <<= 9;
      count -= 9;
      stage = StageMethod4Field(StageMethod4Prefix(stage, 7, 1), 8);
      RefillForCode(bits, count, next, kLongestLengthBits);
      continue;
    }
    // The length code: 1 to 7 bits of prefix, a field of as many bits as
    // it has 1 bits.
    int ones = LeadingOnes(bits, 7);
    int prefix = ones < 7 ? ones + 1 : 7;
    int length = static_cast<int>((1u << ones) + 1 +
                                  static_cast<unsigned>((bits << prefix) >> (kBitWordBits - ones)));
    bits <<= prefix + ones;
    count -= prefix + ones;
    stage = StageMethod4Field(StageMethod4Prefix(stage, 7, prefix), ones);
    if (!kRefillAlways) RefillForCode(bits, count, next, kLongestPositionBits);
    // The position code: 1 to 4 bits of prefix, a field of 9 to 13 bits.
    ones = LeadingOnes(bits, 4);
    prefix = ones < 4 ? ones + 1 : 4;
    int width = 9 + ones;
    int distance = static_cast<int>((((1u << ones) - 1) << 9) +
                                    static_cast<unsigned>((bits << prefix) >> (kBitWordBits - width)));
    bits <<= prefix + width;
    count -= prefix + width;
    stage = StageMethod4Field(StageMethod4Prefix(stage, 4, prefix), width);
    RefillForCode(bits, count, next, kLongestLengthBits);
    int pos = static_cast<int>(out - window);
    int source = pos - distance - 1;
    if (source < 0) source += kWindowBytes;
    if (distance >= 7 && source + length + kCopyOvershoot <= kWindowBytes) {
      CopyMatchInPieces(out, window + source, length);
      out += length;
    } else {
      // A short distance or a source at the window's end; the write side
      // cannot reach the window's end (see StretchBytes).
      CopyInWindow(window, pos, source, length);
      out = window + pos;
    }
  }
  windowPos = static_cast<int>(out - window);
  int taken = static_cast<int>(next - start);
  input.position = static_cast<uint16_t>(input.position + taken);
  input.remaining -= taken;
  staged.stream.bits = bits;
  staged.stream.count = count;
  staged.count = stage;
}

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
    int stretch = StretchBytes(r, left);
    if (stretch > 0) {
      int from = r;
      RunStretch(bits, window, r, r + stretch);
      left -= static_cast<unsigned>(r - from);
      continue;
    }
    if ((PeekBits16(bits.stream) & 0x8000u) == 0) {
      // Length code 0 and the literal's 8 bits, staged as the two reads
      // stage them, consumed at once.
      bits.count = StageMethod4Field(StageMethod4Prefix(bits.count, 7, 1), 8);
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
