#include "lzh_header_writer.h"

#include <string.h>

#include "../encoders/little_endian.h"
#include "crc16.h"
#include "lzh_format.h"

namespace {

const uint8_t kUnixOsId = 'U';
const uint8_t kFileAttribute = 0x20;
const uint8_t kFolderAttribute = 0x10;

// Appends one extended header: kind, data, and room for the size of the
// next one, which the following header (or nothing: 0) fills in.
void PutExtended(std::vector<uint8_t>& out, uint8_t kind, const std::vector<uint8_t>& data) {
  size_t size = 1 + data.size() + 2;
  SetLe(out, out.size() - 2, size, 2);  // the previous size field
  out.push_back(kind);
  out.insert(out.end(), data.begin(), data.end());
  PutLe(out, 0, 2);
}

const void* Crc16Table() {
  static Crc16Tables table;
  static bool built = false;
  if (!built) {
    BuildCrc16Table(&table);
    built = true;
  }
  return &table;
}

}  // namespace

std::vector<uint8_t> LzhLevel2Header(const LzhMemberRecord& member) {
  const char* method = member.isFolder ? "-lhd-" : nullptr;
  char methodId[6] = {'-', 'l', 'h', static_cast<char>(member.methodLetter), '-', 0};
  if (method == nullptr) method = methodId;
  bool large = LzhNeedsLargeSizes(member.originalSize) || LzhNeedsLargeSizes(member.compressedSize);

  std::vector<uint8_t> out;
  PutLe(out, 0, 2);  // the total, below
  out.insert(out.end(), method, method + 5);
  PutLe(out, member.compressedSize & 0xFFFFFFFFu, 4);
  PutLe(out, member.originalSize & 0xFFFFFFFFu, 4);
  PutLe(out, member.unixTime, 4);
  out.push_back(member.isFolder ? kFolderAttribute : kFileAttribute);
  out.push_back(2);
  PutLe(out, member.dataCrc, 2);
  out.push_back(kUnixOsId);
  PutLe(out, 0, 2);  // the first extended header's size

  PutExtended(out, kExtendedHeaderCrc, {0, 0});
  size_t headerCrcAt = kLevel2FixedBytes + 1;
  // A folder's whole path goes into the directory header, a file's folders.
  const char* path = member.path;
  const char* end = path + strlen(path);
  const char* slash = strrchr(path, '/');
  const char* foldersEnd = member.isFolder ? end : slash != nullptr ? slash : path;
  const char* name = member.isFolder ? end : slash != nullptr ? slash + 1 : path;
  PutExtended(out, kExtendedName, std::vector<uint8_t>(name, end));
  if (foldersEnd > path) {
    std::vector<uint8_t> directory;
    for (const char* c = path; c < foldersEnd; ++c)
      directory.push_back(*c == '/' ? kDirectorySeparator : static_cast<uint8_t>(*c));
    directory.push_back(kDirectorySeparator);
    PutExtended(out, kExtendedDirectory, directory);
  }
  std::vector<uint8_t> times;
  PutLe(times, member.creationFileTime, 8);
  PutLe(times, member.writeFileTime, 8);
  PutLe(times, member.accessFileTime, 8);
  PutExtended(out, kExtendedWindowsTimes, times);
  if (large) {
    std::vector<uint8_t> sizes;
    PutLe(sizes, member.compressedSize, 8);
    PutLe(sizes, member.originalSize, 8);
    PutExtended(out, kExtendedLargeSizes, sizes);
  }
  // A total whose low byte is 0 would read as the archive's end to readers
  // that look at the first byte alone: one byte of padding.
  if ((out.size() & 0xFF) == 0) out.push_back(0);
  SetLe(out, 0, out.size(), 2);
  uint32_t crc = FoldCrc16(Crc16Table(), 0, out.data(), static_cast<int32_t>(out.size()));
  SetLe(out, headerCrcAt, crc, 2);
  return out;
}
