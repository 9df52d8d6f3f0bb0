// The LZ77-plus-Huffman block decoder shared by ARJ methods 1 to 3, LZH
// -lh4- to -lh7- and -lhx-, and LHARK's -lh7-, with its sliding-window loop.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"
#include "decode_table.h"

// The tables the blocks are decoded with: the routine's work block. The
// 16-bit tables come first, so that every array is aligned as its type asks.
struct HuffmanTables {
  uint16_t symbolTable[(1 << 12) + 1];  // indexed by the next 12 bits, and one spare
  uint16_t symbolLookup[1 << 12];       // symbolTable with each code's length beside its symbol
  uint16_t smallTable[1 << 8];          // indexed by the next 8 bits
  uint16_t positionLookup[1 << 8];      // the same as symbolLookup for the position table
  uint16_t leftChild[kTreeNodes];
  uint16_t rightChild[kTreeNodes];
  uint8_t symbolLengths[511];
  uint8_t smallLengths[64];  // up to LHARK's 63 position codes
};
const uint32_t kStaticHuffmanWorkBytes = sizeof(HuffmanTables);

// What a method's copy codes stand for. With s sub-bits, a code v below
// 2 << s is the value v; any other is ((2^s + v mod 2^s) << n) plus n extra
// bits, n = v / 2^s - 1. The plain codes (ARJ, -lh4- to -lhx-) have 510
// symbols, lengths without extra bits and positions with 0 sub-bits:
// position code j is 2^(j-1) plus j - 1 extra bits.
struct CopyCodes {
  uint16_t symbolCount;     // 256 literals, then the length codes
  uint16_t lastCodeLength;  // the copy the last length code stands for
  uint8_t lengthSubBits;    // for the length code minus 256, then 3 added
  uint8_t positionSubBits;
  bool historyOnly;  // a copy from before the member's first byte is damage
};

// Decodes the member through the window and the position alphabet of its
// method row.
DecodeStatus DecodeStaticHuffman(MemberContext& member);
// The same with copy codes of the method's own.
DecodeStatus DecodeStaticHuffmanWith(MemberContext& member, const CopyCodes& codes);
