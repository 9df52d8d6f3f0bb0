// The LZH format as Poradex reads it: the header walk and -lh1-.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"

const uint16_t kLzhHeaderBufferBytes = 258;

// The first 22 bytes of every header, as read into SfxState::currentHeader.
// All bytes, so the record has no padding and any alignment. The level byte
// tells how the rest reads: at levels 0 and 1 `headerSize` counts the header
// bytes after the first two and the name follows `nameLength`; at level 2 the
// first two bytes are the 16-bit size of the whole header, `stamp` is a Unix
// time and the CRC-16 of the data starts at offset 21 (`nameLength`).
struct LzhFixedHeader {
  uint8_t headerSize;
  uint8_t headerChecksum;
  uint8_t method[5];  // "-lh5-": method[3] is the method letter
  uint8_t compressedSize[4];
  uint8_t originalSize[4];
  uint8_t stamp[4];  // DOS time and date (levels 0, 1) or Unix time (level 2)
  uint8_t attribute;
  uint8_t level;
  uint8_t nameLength;
};
const uint32_t kLzhFixedHeaderBytes = 22;
static_assert(sizeof(LzhFixedHeader) == kLzhFixedHeaderBytes, "fixed header has no padding");

// Reads the fixed part at the archive file's position into currentHeader;
// true when it holds the 'l', 'h' of a method id.
bool ReadLzhHeader();

// The header walk: Poradex's NextMember and SkipMember (it has no OpenWalk).
WalkOutcome NextLzhMember();
void DecodeLzhName();
void SkipLzhMember();

DecodeStatus DecodeLh1();
