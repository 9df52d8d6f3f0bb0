// Level-2 LZH member headers as the packer writes them: names in UTF-8
// (ASCII names stay ASCII), folders in the directory header, the Unix time
// and the Windows times, 64-bit sizes for members of 4 GiB and more, and
// the header's own CRC-16.
#pragma once
#include <stdint.h>

#include <vector>

struct LzhMemberRecord {
  const char* path;     // UTF-8, components separated by '/'; a folder's own path
  bool isFolder;        // written as -lhd-, with no data
  uint8_t methodLetter; // '0', '5', '6', '7', 'x'
  uint64_t compressedSize;
  uint64_t originalSize;
  uint16_t dataCrc;     // CRC-16 of the original bytes
  uint32_t unixTime;    // modification, seconds since 1970 (UTC)
  // UTC FILETIMEs (100 ns since 1601).
  uint64_t creationFileTime;
  uint64_t writeFileTime;
  uint64_t accessFileTime;
};

// Sizes of 4 GiB and more need the 64-bit sizes header.
inline bool LzhNeedsLargeSizes(uint64_t originalSize) { return originalSize >= (1ull << 32); }

// The whole header; its length depends only on the path and on whether
// LzhNeedsLargeSizes, so it can be written before the data and again, with
// the sizes and CRC filled in, after them.
std::vector<uint8_t> LzhLevel2Header(const LzhMemberRecord& member);

// The byte that closes an LZH archive.
const uint8_t kLzhArchiveEnd = 0;
