// The most-significant-bit-first view of a member's compressed bytes, 16
// bits ahead, shared by every decoder that reads through ArchiveInput.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"

struct BitReader {
  uint16_t bitBuffer;   // the next 16 stream bits; the next one is bit 15
  uint8_t pendingByte;  // its low pendingBits bits follow bitBuffer
  int16_t pendingBits;  // 0 to 8
};

extern BitReader gBitReader;

// The steps the decoding loops take per symbol or per bit: inlined into
// those loops whatever the optimizer's size estimate says, so that a loop's
// copy of the reader stays in registers.
#define SFX_STEP inline __attribute__((always_inline))

// Starts a member: resets ArchiveInput and takes the stream's first 16 bits.
void ResetBitReader();

// ReadArchiveByte with its common case inline: the next byte of the chunk
// in the buffer. Falls back to the shell's reader for the next chunk and for
// the zeros after the member's end.
SFX_STEP uint8_t TakeArchiveByte() {
  ArchiveInput& input = gSfx.archiveInput;
  if (input.remaining > 0 && static_cast<uint32_t>(input.position) + 1 < input.filled) {
    --input.remaining;
    return input.buffer[++input.position];
  }
  return ReadArchiveByte();
}

// Consumes the top n (0 to 16) bits of bitBuffer and shifts the stream's
// next n bits in behind; takes at most two bytes. Hot loops run it on a
// copy of gBitReader held in locals and store the copy back when done.
SFX_STEP void FillBits(BitReader& reader, int n) {
  unsigned buffer = (static_cast<unsigned>(reader.bitBuffer) << n) & 0xFFFFu;
  int pending = reader.pendingBits;
  while (n > pending) {
    n -= pending;
    buffer |= (static_cast<unsigned>(reader.pendingByte) << n) & 0xFFFFu;
    reader.pendingByte = TakeArchiveByte();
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

// The same on gBitReader itself.
void FillBits(int n);
unsigned GetBits(int n);
