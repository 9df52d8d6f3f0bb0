// ARJ method 4: LZ77 over ARJ's window with fixed prefix codes
// for match lengths and distances instead of Huffman tables.
#include "arj_format.h"
#include "../huffman/bit_reader.h"
#include "../huffman/sliding_window.h"

namespace {

// The second stage of 16 stream bits, W with its count N. The bits W holds
// are always the stream's next ones, so they are read straight from the
// wide reader, which stands at the decoder's next bit; only N is kept. It
// tells how far the stage has drawn ahead from the bit reader, and so where
// the 16-bit reader ends.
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
  if (kWideLoops) return __builtin_clzll(static_cast<unsigned long long>(zeros));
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

// ---- Runs: most of a member, decoded with no test per code ----
// While the input chunk holds enough bytes, the window has room for the
// longest match and the member wants at least that many more bytes, a
// symbol can neither reach the chunk's end, nor fill the window, nor be
// cut at the original size, nor change what MemberMustStop says (only the
// byte reader past a chunk and WriteOutput do). A run is a stretch of
// symbols for which all of that is known at its start.

// A match's two codes: 7 + 7 bits of length, 4 + 13 of position.
const int kLongestSymbolBits = 31;
const int kLongestLengthBits = 14;
const int kLongestPositionBits = 17;
const bool kRefillOnce = RefillsOncePerSymbol(kLongestSymbolBits);
// A match source this far back or nearer has a copy in pieces.
const int kNearestPiecesSource = 8;

// The bytes a run starting now may produce; 0 or less when no run fits.
SFX_STEP int RunBytes(const ArchiveInput& input, int windowPos, uint64_t left) {
  return RunBytesWithin(SymbolsWithinChunk(input, kLongestSymbolBits), kArjWindowBytes, windowPos, left);
}

// Decodes symbols while the window position is below `stop`. Distances
// reach back 15,872 bytes at most, far short of the window.
SFX_STEP void RunSymbols(Method4Bits& staged, SlidingWindow& ring, int& windowPos, int stop) {
  uint8_t* const window = ring.bytes;
  ChunkBits in = BeginChunkBits(staged.stream, kRefillOnce ? kRefilledBits : kLongestLengthBits);
  int stage = staged.count;
  uint8_t* out = window + windowPos;
  uint8_t* const end = window + stop;
  while (out < end) {
    if ((in.bits >> (kBitWordBits - 1)) == 0) {
      // A 0 bit and the literal's 8 bits.
      *out++ = static_cast<uint8_t>(in.bits >> (kBitWordBits - 9));
      FillBits(in, 9);
      stage = StageMethod4Field(StageMethod4Prefix(stage, 7, 1), 8);
      RefillForCode(in, kLongestLengthBits, kRefillOnce);
      continue;
    }
    // The length code: 1 to 7 bits of prefix, a field of as many bits as
    // it has 1 bits.
    int ones = LeadingOnes(in.bits, 7);
    int prefix = ones < 7 ? ones + 1 : 7;
    int length = static_cast<int>((1u << ones) + 1 +
                                  static_cast<unsigned>((in.bits << prefix) >> (kBitWordBits - ones)));
    FillBits(in, prefix + ones);
    stage = StageMethod4Field(StageMethod4Prefix(stage, 7, prefix), ones);
    if (!kRefillOnce) RefillForCode(in, kLongestPositionBits, false);
    // The position code: 1 to 4 bits of prefix, a field of 9 to 13 bits.
    ones = LeadingOnes(in.bits, 4);
    prefix = ones < 4 ? ones + 1 : 4;
    int width = 9 + ones;
    int distance = static_cast<int>((((1u << ones) - 1) << 9) +
                                    static_cast<unsigned>((in.bits << prefix) >> (kBitWordBits - width)));
    FillBits(in, prefix + width);
    stage = StageMethod4Field(StageMethod4Prefix(stage, 4, prefix), width);
    RefillForCode(in, kLongestLengthBits, kRefillOnce);
    int pos = static_cast<int>(out - window);
    int source = pos - distance - 1;
    if (source < 0) source += kArjWindowBytes;
    if (distance + 1 >= kNearestPiecesSource && source + length + 7 <= static_cast<int>(kArjWindowBytes)) {
      CopyMatchInPieces(out, window + source, length);
      out += length;
    } else {
      // A short distance or a source at the window's end; the write side
      // cannot reach the window's end (see RunBytes).
      CopyInWindow(ring, pos, source, length);
      out = window + pos;
    }
  }
  windowPos = static_cast<int>(out - window);
  EndChunkBits(in, staged.stream);
  staged.count = stage;
}

}  // namespace

// The window comes filled with zeros, what a match reaching back before the
// first byte copies in the archiver's own extractor.
DecodeStatus DecodeArjMethod4(MemberContext& member) {
  SlidingWindow window = MemberWindow(member);
  BitReader reader;
  ResetBitReader(reader, *member.input);
  Method4Bits bits = {LoadWideBits(reader), 0};
  int r = 0;
  uint64_t left = member.originalSize;
  while (left > 0 && !MemberMustStop(member)) {
    int run = RunBytes(*member.input, r, left);
    if (run > 0) {
      int from = r;
      RunSymbols(bits, window, r, r + run);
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
    if (i < 0) i += kArjWindowBytes;
    // The last match is cut at the original size.
    if (length > left) length = static_cast<unsigned>(left);
    left -= length;
    CopyInWindow(window, r, i, static_cast<int>(length));
  }
  if (r > 0) WriteWindow(window, r);
  // Judged before the staged bits are skipped: they are look-ahead, not
  // data the member must hold.
  DecodeStatus status = StatusAfterDecoding(member, left == 0);
  // The bit reader stands behind the bits still staged.
  FillBits(bits.stream, bits.count);
  StoreWideBits(bits.stream, reader);
  return status;
}
