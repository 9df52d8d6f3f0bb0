// The LZ77-plus-Huffman block decoder shared by ARJ methods 1 to 3 and LZH
// -lh4- to -lh7- and -lhx-, with its sliding-window loop.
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
  uint8_t smallLengths[20];
};
const uint32_t kStaticHuffmanWorkBytes = sizeof(HuffmanTables);

// Decodes the member through the window and the position alphabet of its
// method row.
DecodeStatus DecodeStaticHuffman(MemberContext& member);
