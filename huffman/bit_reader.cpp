#include "bit_reader.h"

BitReader gBitReader;

void ResetBitReader() {
  // Nothing an earlier member left in the reader may reach this one.
  ResetArchiveInput();
  gBitReader.bitBuffer = 0;
  gBitReader.pendingByte = 0;
  gBitReader.pendingBits = 0;
  FillBits(16);
}

void FillBits(int n) { FillBits(gBitReader, n); }

unsigned GetBits(int n) { return GetBits(gBitReader, n); }
