/*
 * Moves a member's bit position between the 16-bit reader and the loops' wide word without losing
 * or repeating a stream bit.
 */
#include "bit_reader.h"

void ResetBitReader(BitReader& reader, ArchiveInput& input) {
  // Nothing an earlier member left in the reader may reach this one.
  ResetArchiveInput(input);
  reader.bitBuffer = 0;
  reader.pendingByte = 0;
  reader.pendingBits = 0;
  reader.input = &input;
  // From an empty reader this takes two bytes, the first one highest, and leaves pendingBits 0.
  FillBits(reader, 16);
}

void SkipBits(BitReader& reader, int n) { FillBits(reader, n); }

unsigned ReadBits(BitReader& reader, int n) { return GetBits(reader, n); }

WideBits LoadWideBits(const BitReader& reader) {
  int pending = reader.pendingBits;
  WideBits bits;
  bits.bits = static_cast<BitWord>(reader.bitBuffer) << (kBitWordBits - 16);
  if (pending > 0) {
    BitWord low = reader.pendingByte & ((1u << pending) - 1);
    bits.bits |= low << (kBitWordBits - 16 - pending);
  }
  bits.count = 16 + pending;
  bits.input = reader.input;
  return bits;
}

void StoreWideBits(WideBits bits, BitReader& reader) {
  if (bits.count < 16) RefillWideBits(bits);
  // BitReader holds 16 bits and the rest of the last byte it took.
  int pending = bits.count & 7;
  // With count 45, pending is 5 and 3 whole bytes go back: 45 - 16 - 5 = 24 bits.
  int ahead = (bits.count - 16) >> 3;
  ArchiveInput& input = *bits.input;
  input.position = static_cast<uint16_t>(input.position - ahead);
  input.remaining += ahead;
  reader.bitBuffer = static_cast<uint16_t>(bits.bits >> (kBitWordBits - 16));
  // Bits above the low `pending` ones repeat the end of bitBuffer; readers mask or shift them out.
  reader.pendingByte = static_cast<uint8_t>(bits.bits >> (kBitWordBits - 16 - pending));
  reader.pendingBits = static_cast<int16_t>(pending);
}

WideWord RefillWideWordByByte(BitWord bits, int count, ArchiveInput& input) {
  while (count < 16) {
    // Bits already present below `count` belong to this same byte, so the OR leaves them
    // unchanged.
    bits |= static_cast<BitWord>(ReadArchiveByte(input)) << (kBitWordBits - 8 - count);
    count += 8;
  }
  WideWord word = {bits, count};
  return word;
}
