/*
 * Moves the stream position between gBitReader and the wide word a decoding loop keeps locally. A
 * loop loads the word, consumes from it and must store it before gBitReader is used again.
 */
#include "bit_reader.h"

BitReader gBitReader;

void ResetBitReader() {
  // Nothing an earlier member left in the reader may reach this one.
  ResetArchiveInput();
  gBitReader.bitBuffer = 0;
  gBitReader.pendingByte = 0;
  gBitReader.pendingBits = 0;
  // With nothing pending, this shifts out the zeroed buffer and takes the first two bytes.
  FillBits(16);
}

void FillBits(int n) { FillBits(gBitReader, n); }

unsigned GetBits(int n) { return GetBits(gBitReader, n); }

WideBits LoadWideBits() {
  int pending = gBitReader.pendingBits;
  WideBits bits;
  bits.bits = static_cast<BitWord>(gBitReader.bitBuffer) << (kBitWordBits - 16);
  if (pending > 0) {
    // The byte's higher bits are already in bitBuffer.
    BitWord low = gBitReader.pendingByte & ((1u << pending) - 1);
    bits.bits |= low << (kBitWordBits - 16 - pending);
  }
  bits.count = 16 + pending;
  return bits;
}

void StoreWideBits(WideBits bits) {
  if (bits.count < 16) RefillWideBits(bits);
  // BitReader holds 16 bits and the rest of the last byte it took.
  int pending = bits.count & 7;
  // With a count of 45, 16 bits fill bitBuffer, 5 stay pending and 3 whole bytes go back.
  int ahead = (bits.count - 16) >> 3;
  gSfx.archiveInput.position = static_cast<uint16_t>(gSfx.archiveInput.position - ahead);
  gSfx.archiveInput.remaining += ahead;
  gBitReader.bitBuffer = static_cast<uint16_t>(bits.bits >> (kBitWordBits - 16));
  gBitReader.pendingByte = static_cast<uint8_t>(bits.bits >> (kBitWordBits - 16 - pending));
  gBitReader.pendingBits = static_cast<int16_t>(pending);
}

WideBits RefillWideBitsByByte(WideBits bits) {
  while (bits.count < 16) {
    bits.bits |= static_cast<BitWord>(ReadArchiveByte()) << (kBitWordBits - 8 - bits.count);
    bits.count += 8;
  }
  return bits;
}
