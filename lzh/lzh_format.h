// The LZH format as Poradex reads it: the header walk and the methods of
// its own.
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
// Level 2 keeps its CRC, OS id and first extended-header size after them.
const uint32_t kLevel2FixedBytes = 26;

// The kinds of extended header the walk reads and the writer writes.
const uint8_t kExtendedHeaderCrc = 0x00;
const uint8_t kExtendedName = 0x01;
const uint8_t kExtendedDirectory = 0x02;  // the folders, each closed by kDirectorySeparator
const uint8_t kExtendedWindowsTimes = 0x41;
const uint8_t kExtendedLargeSizes = 0x42;
const uint8_t kExtendedUnixTime = 0x54;
const uint8_t kDirectorySeparator = 0xFF;

// Reads the fixed part at the archive file's position into currentHeader;
// true when it holds the 'l', 'h' of a method id.
bool ReadLzhHeader();

// The header walk: Poradex's NextMember and SkipMember (it has no OpenWalk).
WalkOutcome NextLzhMember();
void DecodeLzhName();
void SkipLzhMember();

// A member's method code (MemberHeader::method): the letter of "-lh?-", or
// for LArc's "-lz?-" its letter with this bit set.
const uint8_t kLarcMethodBit = 0x80;
// LHARK's own -lh7- (lhark.cpp), told apart by the header: level 1 and an
// OS id of a space. Its code stands for no id a real archiver writes
// ("-lh\xFF-", "-lz\x7F-").
const uint8_t kLharkMethod = 0xFF;
const uint8_t kLharkOsId = ' ';

// The windows the methods reach back into: the dictionary sizes of -lh4- to
// -lh7- and of -lhx-, and LArc's rings.
const uint32_t kLh4WindowBytes = 4096;
const uint32_t kLh5WindowBytes = 8192;
const uint32_t kLh6WindowBytes = 32768;
const uint32_t kLh7WindowBytes = 65536;
const uint32_t kLhxWindowBytes = 524288;
const uint32_t kLz5RingBytes = 4096;
const uint32_t kLzsRingBytes = 2048;

// Members of a classic Mac OS archiver may hold a MacBinary stream: makes
// SfxState::memberSink look at the first 128 bytes and, when every field
// agrees with the member (`name` is its name as stored, without the
// directory header's folders; its size and time are taken from
// SfxState::member now), write the data fork alone (or the resource fork
// when the data fork is empty).
void StartMacBinaryCheck(const char* name);

// -lh1-'s work block: its ring with its output block and its model (lh1.cpp
// checks that they fit, in either build).
const uint32_t kLh1WorkBytes = 21880;
DecodeStatus DecodeLh1(MemberContext& member);
DecodeStatus DecodeLz5(MemberContext& member);
DecodeStatus DecodeLzs(MemberContext& member);
DecodeStatus DecodeLhark(MemberContext& member);
