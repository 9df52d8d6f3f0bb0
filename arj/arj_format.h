// The ARJ format as Merovin reads it: the header walk and method 4.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"

// The window of every ARJ method, 1 to 4: the farthest methods 1 to 3 reach
// back. Method 4 reaches back less, and no copy of its runs, whose pieces
// may pass a match's end, passes the window's end: it needs no spare bytes.
const uint32_t kArjWindowBytes = 26624;

const uint16_t kArjHeaderId = 60000;
// The archiver writes no basic header longer than this.
const uint16_t kArjLongestBasicHeader = 2600;
// A basic header is read whole, as long as the archiver may write one.
const uint16_t kArjHeaderBufferBytes = kArjLongestBasicHeader;
const uint8_t kArjGarbledFlag = 0x01;
// A member split across volumes: it goes on in the next one, or it started
// in the one before.
const uint8_t kArjContinuesOnNextVolume = 0x04;
const uint8_t kArjContinuedFromLastVolume = 0x08;
const uint8_t kArjFolderType = 3;
// The host system of archivers that store the modification time as a Unix
// time (UTC) in the field where the others store a DOS stamp.
const uint8_t kArjUnixHost = 2;
// Older versions write 30; today's write 34 (main header) and 46 (local).
const uint8_t kArjShortestFirstHeader = 30;

// The first 34 bytes of an ARJ header as they lie in SfxState::currentHeader.
// The main header, every local header and the end marker are read into the
// same record in turn; a short read leaves the tail of the previous one.
struct ArjHeaderRecord {
  uint8_t bytes[kCurrentHeaderBytes];

  uint16_t headerId() const { return ReadLe16(bytes); }
  uint16_t basicHeaderSize() const { return ReadLe16(bytes + 2); }  // 0: end marker
  uint8_t firstHeaderSize() const { return bytes[4]; }
  uint8_t hostSystem() const { return bytes[7]; }
  uint8_t flags() const { return bytes[8]; }
  uint8_t method() const { return bytes[9]; }
  uint8_t fileType() const { return bytes[10]; }
  uint32_t dosStamp() const { return ReadLe32(bytes + 12); }  // time low, date high
  uint32_t compressedSize() const { return ReadLe32(bytes + 16); }
  uint32_t originalSize() const { return ReadLe32(bytes + 20); }
  uint32_t crc32() const { return ReadLe32(bytes + 24); }
};
static_assert(sizeof(ArjHeaderRecord) == kCurrentHeaderBytes, "the record is the header's fixed part");

inline ArjHeaderRecord& CurrentArjHeader() {
  return *reinterpret_cast<ArjHeaderRecord*>(gSfx.currentHeader);
}

// Reads the record at the archive file's position, `header`: WalkGoOn for
// a header of the format's id, WalkEnd for a wrong id. Its flags are not
// believed until its basic header CRC holds.
WalkOutcome ReadArjHeader(int64_t header);

// The header walk: Merovin's OpenWalk, NextMember and SkipMember.
WalkOutcome OpenArjWalk();
WalkOutcome NextArjMember();
void DecodeArjName();
void SkipArjMember();

// Decodes a method-4 member through the window of its method row.
DecodeStatus DecodeArjMethod4(MemberContext& member);
