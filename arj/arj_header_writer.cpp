#include "arj_header_writer.h"

#include <string.h>

#include "../encoders/little_endian.h"
#include "arj_format.h"
#include "crc32.h"

namespace {

const uint8_t kArchiverVersion = 11;  // arj 3.10
const uint8_t kFileExtractVersion = 1;
const uint8_t kFolderExtractVersion = 3;
const uint8_t kMainFirstHeaderBytes = 34;
const uint8_t kLocalFirstHeaderBytes = 46;
// Set by arj in the main header: names use '/' between folders.
const uint8_t kPathSymbolsFlag = 0x10;
const uint8_t kMainHeaderType = 2;
const uint8_t kBinaryFileType = 0;
// arj on Unix marks the permission bits of a file and of a folder with these.
const uint16_t kFileModeMark = 0x1000;
const uint16_t kFolderModeMark = 0x2000;

const void* Crc32Table() {
  static Crc32Tables table;
  static bool built = false;
  if (!built) {
    BuildCrc32Table(&table);
    built = true;
  }
  return &table;
}

// The id, the basic header's size, `basic` (first header, name, comment),
// its CRC-32, and no extended header.
std::vector<uint8_t> SealHeader(const std::vector<uint8_t>& basic) {
  std::vector<uint8_t> out;
  PutLe(out, kArjHeaderId, 2);
  PutLe(out, basic.size(), 2);
  out.insert(out.end(), basic.begin(), basic.end());
  uint32_t running = FoldCrc32(Crc32Table(), 0xFFFFFFFFu, basic.data(), static_cast<int32_t>(basic.size()));
  PutLe(out, ~running, 4);
  PutLe(out, 0, 2);
  return out;
}

void PutNameAndComment(std::vector<uint8_t>& basic, const char* name) {
  basic.insert(basic.end(), name, name + strlen(name));
  basic.push_back(0);
  basic.push_back(0);  // no comment
}

}  // namespace

const char* ArjSizeRefusal(uint64_t originalSize) {
  if (originalSize < (1ull << 32)) return nullptr;
  return "ARJ archives cannot hold a file of 4 GiB or more (pack it as LZH)";
}

std::vector<uint8_t> ArjMainHeader(const char* archiveName, uint32_t unixTime) {
  std::vector<uint8_t> basic;
  basic.push_back(kMainFirstHeaderBytes);
  basic.push_back(kArchiverVersion);
  basic.push_back(kFileExtractVersion);
  basic.push_back(kArjUnixHost);
  basic.push_back(kPathSymbolsFlag);
  basic.push_back(0);  // security version
  basic.push_back(kMainHeaderType);
  basic.push_back(0);  // reserved
  PutLe(basic, unixTime, 4);  // created
  PutLe(basic, unixTime, 4);  // modified
  while (basic.size() < kMainFirstHeaderBytes) basic.push_back(0);
  PutNameAndComment(basic, archiveName);
  return SealHeader(basic);
}

std::vector<uint8_t> ArjLocalHeader(const ArjMemberRecord& member) {
  std::vector<uint8_t> basic;
  basic.push_back(kLocalFirstHeaderBytes);
  basic.push_back(kArchiverVersion);
  basic.push_back(member.isFolder ? kFolderExtractVersion : kFileExtractVersion);
  basic.push_back(kArjUnixHost);
  basic.push_back(0);  // flags
  basic.push_back(member.method);
  basic.push_back(member.isFolder ? kArjFolderType : kBinaryFileType);
  basic.push_back(0);  // reserved
  PutLe(basic, member.unixTime, 4);
  PutLe(basic, member.compressedSize, 4);
  PutLe(basic, member.originalSize, 4);
  PutLe(basic, member.dataCrc, 4);
  const char* slash = strrchr(member.path, '/');
  PutLe(basic, slash == nullptr ? 0 : static_cast<uint64_t>(slash + 1 - member.path), 2);  // where the file's own name starts
  PutLe(basic, (member.isFolder ? kFolderModeMark : kFileModeMark) | (member.permissions & 07777u), 2);
  PutLe(basic, 0, 2);  // host data
  PutLe(basic, 0, 4);  // extended file position
  PutLe(basic, member.accessTime, 4);
  PutLe(basic, member.changeTime, 4);
  while (basic.size() < kLocalFirstHeaderBytes) basic.push_back(0);
  PutNameAndComment(basic, member.path);
  return SealHeader(basic);
}

std::vector<uint8_t> ArjEndMarker() { return {0x60, 0xEA, 0, 0}; }
