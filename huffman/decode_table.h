// Canonical prefix codes as direct lookup tables indexed by the next
// tableBits stream bits, with small binary trees for the longer codes.
#pragma once
#include <stdint.h>

#include "bit_reader.h"

// Shared by every table a decoder builds; node numbers of a table start at
// its alphabet size, so entries below it are symbols.
const int kTreeNodes = 1020;
struct TreeStore {
  uint16_t* leftChild;   // kTreeNodes entries: what follows a 0 bit
  uint16_t* rightChild;  // kTreeNodes entries: what follows a 1 bit
};

const int kLongestCode = 16;

// Fills `table` (2^tableBits entries) and `trees` from the code
// lengths of symbols 0 to n - 1 (0: the symbol does not occur). Returns false,
// building nothing, when a length is above 16 or the lengths do not form a
// complete prefix code: only then could a lookup reach an entry no build wrote.
//
// With a `lookup` (2^tableBits entries as well), each entry a short code
// covers is written there instead, as its symbol plus the code's length
// times kLookupLengthUnit, so that one read resolves both; the table keeps
// only the other entries (tree roots), which are copied into the lookup.
// A reader goes to the table only for an entry the lookup does not resolve.
const unsigned kLookupLengthUnit = 1024;
bool BuildDecodeTable(TreeStore& trees, int n, const uint8_t* lengths, int tableBits, uint16_t* table,
                      uint16_t* lookup = nullptr);

// Resolves the next code against a table built by BuildDecodeTable (or
// filled with one symbol) and consumes it. Reads bits 15 down to 0 of
// bitBuffer without consuming, then the code's length at once.
// `Reader` is BitReader or WideBits.
template <typename Reader>
SFX_STEP unsigned DecodeWithTable(Reader& reader, const TreeStore& trees, const uint16_t* table,
                                  int tableBits, unsigned n, const uint8_t* lengths) {
  unsigned bits = PeekBits16(reader);
  unsigned v = table[bits >> (16 - tableBits)];
  if (v >= n) {
    unsigned mask = 1u << (15 - tableBits);
    do {
      v = (bits & mask) ? trees.rightChild[v] : trees.leftChild[v];
      mask >>= 1;
    } while (v >= n);
  }
  FillBits(reader, lengths[v]);
  return v;
}

// The same on the 16-bit reader, out of line: the table readers use it.
unsigned DecodeCode(BitReader& reader, const TreeStore& trees, const uint16_t* table, int tableBits, unsigned n,
                    const uint8_t* lengths);
