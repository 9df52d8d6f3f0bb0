// The most-significant-bit-first view of a member's compressed bytes, 16
// bits ahead, shared by every decoder that reads through ArchiveInput.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "../shell/sfx_shell.h"

struct BitReader {
  uint16_t bitBuffer;   // the next 16 stream bits; the next one is bit 15
  uint8_t pendingByte;  // its low pendingBits bits follow bitBuffer
  int16_t pendingBits;  // 0 to 8
  ArchiveInput* input;  // the member's bytes
};

// The steps the decoding loops take per symbol or per bit: inlined into
// those loops whatever the optimizer's size estimate says, so that a loop's
// copy of the reader stays in registers.
#define SFX_STEP inline __attribute__((always_inline))

// Starts a member: resets its input and takes the stream's first 16 bits.
void ResetBitReader(BitReader& reader, ArchiveInput& input);

// ReadArchiveByte with its common case inline: the next byte of the chunk
// in the buffer. Falls back to the shell's reader for the next chunk and for
// the zeros after the member's end.
SFX_STEP uint8_t TakeArchiveByte(ArchiveInput& input) {
  if (input.remaining > 0 && static_cast<uint32_t>(input.position) + 1 < input.filled) {
    --input.remaining;
    return input.buffer[++input.position];
  }
  return ReadArchiveByte(input);
}

// Consumes the top n (0 to 16) bits of bitBuffer and shifts the stream's
// next n bits in behind; takes at most two bytes. Hot loops run a wide
// copy of the reader in locals and store the copy back when done.
SFX_STEP void FillBits(BitReader& reader, int n) {
  unsigned buffer = (static_cast<unsigned>(reader.bitBuffer) << n) & 0xFFFFu;
  int pending = reader.pendingBits;
  while (n > pending) {
    n -= pending;
    buffer |= (static_cast<unsigned>(reader.pendingByte) << n) & 0xFFFFu;
    reader.pendingByte = TakeArchiveByte(*reader.input);
    pending = 8;
  }
  pending -= n;
  reader.pendingBits = static_cast<int16_t>(pending);
  reader.bitBuffer = static_cast<uint16_t>(buffer | (reader.pendingByte >> pending));
}

// The next n (0 to 16) stream bits as a number, first bit highest; consumed.
SFX_STEP unsigned GetBits(BitReader& reader, int n) {
  unsigned value = static_cast<unsigned>(reader.bitBuffer) >> (16 - n);
  FillBits(reader, n);
  return value;
}

// The same out of line, for the readers that run once per block or per
// member: inlined at each of their calls they would cost the stubs more
// than they save.
void SkipBits(BitReader& reader, int n);
unsigned ReadBits(BitReader& reader, int n);

// The hot loops' copy of the reader: a machine word of stream bits taken
// ahead, refilled a word at a time straight from ArchiveInput's chunk while
// the chunk still holds that many bytes, a byte at a time as FillBits does
// otherwise. It always has the next 16 bits in view, as bitBuffer does.
// StoreWideBits hands the whole bytes it took beyond BitReader's 16 + 0..7
// bits back to ArchiveInput, so the reader and its input end exactly as
// the 16-bit reader would leave them.
//
// The word is the machine's: 32 bits in the stubs, 64 natively, where the
// loops also take the paths a wide word allows (kWideLoops). The tests and
// fuzz targets run both: a native build with SFX_STUB_LOOPS takes the
// stubs' word and paths (docs/decoders.md).
#ifdef SFX_STUB_LOOPS
typedef uint32_t BitWord;
#else
typedef size_t BitWord;
#endif
const bool kWideLoops = sizeof(BitWord) == 8;
const int kBitWordBits = static_cast<int>(sizeof(BitWord) * 8);

struct WideBits {
  BitWord bits;  // the next stream bit highest; below `count` bits, zeros or
                 // the true bits of the next byte
  int count;     // 16 to kBitWordBits once refilled
  ArchiveInput* input;
};

WideBits LoadWideBits(const BitReader& reader);
void StoreWideBits(WideBits bits, BitReader& reader);

// The bytes one at a time through ReadArchiveByte, up to 16 bits in view:
// at a chunk's end and after the member's end.
// The word and its count are taken and given by value, apart from the
// input, so that a loop's copy can stay in registers: the stubs' compiler
// returns two words in registers, three through memory.
struct WideWord {
  BitWord bits;
  int count;
};
WideWord RefillWideWordByByte(BitWord bits, int count, ArchiveInput& input);

// One load and a byte swap: the stubs' size-optimised build would
// otherwise assemble the word a byte at a time.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the byte swap turns memory order around");
SFX_STEP BitWord LoadBigEndianWord(const uint8_t* from) {
  BitWord word;
  memcpy(&word, from, sizeof word);
  if (kWideLoops) return static_cast<BitWord>(__builtin_bswap64(word));
  return static_cast<BitWord>(__builtin_bswap32(static_cast<uint32_t>(word)));
}

SFX_STEP void RefillWideBits(WideBits& bits) {
  ArchiveInput& input = *bits.input;
  uint32_t next = static_cast<uint32_t>(input.position) + 1;
  if (next + sizeof(BitWord) > input.filled) {
    WideWord word = RefillWideWordByByte(bits.bits, bits.count, input);
    bits.bits = word.bits;
    bits.count = word.count;
    return;
  }
  // A whole word from inside the chunk, first byte highest; the bytes that
  // fit whole are taken, part of the next one may enter below `count`.
  BitWord word = LoadBigEndianWord(input.buffer + next);
  bits.bits |= word >> bits.count;
  int taken = (kBitWordBits - bits.count) >> 3;
  input.position = static_cast<uint16_t>(input.position + taken);
  input.remaining -= taken;
  bits.count += taken * 8;
}

SFX_STEP unsigned PeekBits16(const WideBits& bits) {
  return static_cast<unsigned>(bits.bits >> (kBitWordBits - 16));
}
SFX_STEP unsigned PeekBits16(const BitReader& reader) { return reader.bitBuffer; }

SFX_STEP void FillBits(WideBits& bits, int n) {
  bits.bits <<= n;
  bits.count -= n;
  if (bits.count < 16) RefillWideBits(bits);
}

SFX_STEP unsigned GetBits(WideBits& bits, int n) {
  unsigned value = PeekBits16(bits) >> (16 - n);
  FillBits(bits, n);
  return value;
}

// ---- Runs of symbols inside the input chunk ----
// A decoder that knows, before a run of symbols, that every load the run
// makes lies inside ArchiveInput's chunk reads through ChunkBits: the wide
// reader and the chunk position in locals, refilled with no test of the
// chunk's end, its bits consumed with no refill test at all. All 64 (32)
// bits of the word are then the stream's true bits.
struct ChunkBits {
  BitWord bits;
  int count;
  const uint8_t* next;   // the first byte not taken into `bits`
  const uint8_t* start;  // `next` when the run began
};

// A refill leaves at least this many bits in view.
const int kRefilledBits = kBitWordBits - 8;

// The load goes a word past the bits taken, so it must lie inside the
// chunk; count must stay below the word's width for the shift.
SFX_STEP void RefillWithinChunk(ChunkBits& in) {
  in.bits |= LoadBigEndianWord(in.next) >> in.count;
  in.next += (kBitWordBits - 1 - in.count) >> 3;
  in.count |= kRefilledBits;
}

// Where a refill covers every code of a symbol (`symbolBits`), a run
// refills once per symbol without a test; else (the stubs' 32-bit word)
// before each code that might not be in view, which saves more than the
// test costs.
constexpr bool RefillsOncePerSymbol(int symbolBits) { return kRefilledBits >= symbolBits; }

// Refills unless `need` bits are in view, or always where `always`.
SFX_STEP void RefillForCode(ChunkBits& in, int need, bool always) {
  if (always || in.count < need) RefillWithinChunk(in);
}

// The bytes of the chunk not yet taken.
SFX_STEP int BytesLeftInChunk(const ArchiveInput& input) {
  return static_cast<int>(input.filled) - (input.position + 1);
}

// The symbols a run may decode before its loads could pass the chunk's
// end, when each symbol takes at most symbolBits. The reader holds less
// than a word of bits beyond those the symbols took, and began with 16 or
// more in view, so after N symbols it has taken at most
// (symbolBits * N + 8 * word - 17) / 8 bytes; its next load reads a word
// more. Rounding the bits per symbol up to whole bytes leaves 2 words.
SFX_STEP int SymbolsWithinChunk(const ArchiveInput& input, int symbolBits) {
  int spare = BytesLeftInChunk(input) - 2 * static_cast<int>(sizeof(BitWord));
  int perSymbol = (symbolBits + 7) / 8;
  return spare < perSymbol ? 0 : static_cast<int>(static_cast<unsigned>(spare) / perSymbol);
}

SFX_STEP ChunkBits BeginChunkBits(const WideBits& bits, int refillBelow) {
  const ArchiveInput& input = *bits.input;
  ChunkBits in;
  in.bits = bits.bits;
  in.count = bits.count;
  in.start = input.buffer + input.position + 1;
  in.next = in.start;
  // A full word: its last byte is given back, so that the shift of a refill
  // stays below the word's width.
  if (in.count == kBitWordBits) {
    in.count -= 8;
    --in.next;
  }
  if (in.count < refillBelow) RefillWithinChunk(in);
  return in;
}

// Hands the run's reader back; a run ends with 16 bits or more in view, as
// WideBits keeps them.
SFX_STEP void EndChunkBits(const ChunkBits& in, WideBits& bits) {
  ArchiveInput& input = *bits.input;
  int taken = static_cast<int>(in.next - in.start);
  input.position = static_cast<uint16_t>(input.position + taken);
  input.remaining -= static_cast<uint64_t>(static_cast<int64_t>(taken));
  bits.bits = in.bits;
  bits.count = in.count;
}

SFX_STEP unsigned PeekBits16(const ChunkBits& in) {
  return static_cast<unsigned>(in.bits >> (kBitWordBits - 16));
}

SFX_STEP void FillBits(ChunkBits& in, int n) {
  in.bits <<= n;
  in.count -= n;
}

SFX_STEP unsigned GetBits(ChunkBits& in, int n) {
  unsigned value = PeekBits16(in) >> (16 - n);
  FillBits(in, n);
  return value;
}

// The next n (0 to 24) bits, with at least n in view.
SFX_STEP unsigned GetLongBits(ChunkBits& in, int n) {
  unsigned value = static_cast<unsigned>((in.bits >> (kBitWordBits - 25)) >> (25 - n));
  FillBits(in, n);
  return value;
}
