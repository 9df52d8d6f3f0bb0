// ARJ headers as arj 3.10 on Linux writes them, on every system: host 2
// (Unix) with Unix times, '/' between the folders of a name, names in
// UTF-8. ARJ's sizes are 32 bits: a member of 4 GiB or more cannot be
// written.
#pragma once
#include <stdint.h>

#include <vector>

struct ArjMemberRecord {
  const char* path;  // UTF-8, '/' between components
  bool isFolder;     // file type 3, no data
  uint8_t method;    // 0 to 4
  uint32_t compressedSize;
  uint32_t originalSize;
  uint32_t dataCrc;  // CRC-32 as ARJ stores it
  uint32_t unixTime;  // modification (UTC)
  uint32_t accessTime;
  uint32_t changeTime;
  uint16_t permissions;  // the Unix permission bits (07777)
};

// Why a member of this size cannot go into an ARJ archive; null when it can.
const char* ArjSizeRefusal(uint64_t originalSize);

// The archive's main header; `archiveName` is the archive file's own name.
std::vector<uint8_t> ArjMainHeader(const char* archiveName, uint32_t unixTime);
// A member's local header; its length depends on the path alone.
std::vector<uint8_t> ArjLocalHeader(const ArjMemberRecord& member);
std::vector<uint8_t> ArjEndMarker();
