// The LZH header walk: one member header per call, whatever its level, and
// the next-header arithmetic of that level.
#include "lzh_format.h"

namespace {

const uint8_t kExtendedName = 1;
const uint8_t kExtendedDirectory = 2;
const uint8_t kDirectorySeparator = 0xFF;
// Level 2 keeps its CRC, OS id and first extended-header size after the
// 22 bytes that every level shares.
const uint32_t kLevel2FixedBytes = 26;

const LzhFixedHeader& FixedHeader() {
  return *reinterpret_cast<const LzhFixedHeader*>(gSfx.currentHeader);
}

// What one header says beyond the fixed part; positions are absolute and
// wide enough that a damaged size cannot wrap them.
struct LzhLayout {
  uint64_t dataPosition;
  uint64_t nextHeaderPosition;
  uint64_t dataBytes;
  char name[kStoredNameBytes];  // the name text; the directory goes into member.storedName
};

bool ReadExactly(void* bytes, uint32_t count) {
  return ReadFileBytes(gSfx.archiveFile, bytes, count) == count;
}

int64_t PositionOrNone(uint64_t position) {
  return position > 0x7FFFFFFFFFFFFFFFull ? -1 : static_cast<int64_t>(position);
}

// A directory header's data: the path with every component closed by 0xFF.
void TakeDirectory(const uint8_t* data, uint16_t count) {
  char* directory = gSfx.member.storedName;
  TextFromBuffer(data, count, directory, kStoredNameBytes);
  for (int i = 0; directory[i] != 0; ++i)
    if (static_cast<uint8_t>(directory[i]) == kDirectorySeparator) directory[i] = '\\';
  AppendBackslash(directory, kStoredNameBytes);
}

// Walks the chain of extended headers that starts at `position` with the
// size `size`: each is [kind byte][data][2-byte size of the next one], its
// size counting all three, and a size of 0 ends the chain. Every one must lie
// below `limit`. Returns the bytes the chain takes, or -1 when a size does
// not fit (the header is damaged).
int32_t ReadExtendedHeaders(uint64_t position, uint16_t size, uint64_t limit, LzhLayout& layout) {
  int32_t taken = 0;
  while (size != 0) {
    if (size < 3 || position > limit || size > limit - position) return -1;
    uint8_t* block = static_cast<uint8_t*>(AllocateBlock(size));
    bool complete = ReadExactly(block, size);
    uint16_t next = 0;
    if (complete) {
      uint16_t dataBytes = static_cast<uint16_t>(size - 3);
      if (block[0] == kExtendedName) TextFromBuffer(block + 1, dataBytes, layout.name, kStoredNameBytes);
      if (block[0] == kExtendedDirectory) TakeDirectory(block + 1, dataBytes);
      next = ReadLe16(block + size - 2);
    }
    ReleaseBlock(block);
    if (!complete) return -1;
    position += size;
    taken += size;
    size = next;
  }
  return taken;
}

// Levels 0 and 1: byte 0 counts the header bytes after the first two; the
// name and the data's CRC-16 follow the fixed part. Level 0 may keep an
// area of its own after the CRC (a Unix time stamp, an owner): it is skipped
// unread. Level 1 ends its header with an OS id and the size of the first
// extended header; the extended headers follow the header and are counted in
// the compressed size.
bool ReadLevel0Or1(uint64_t headerPosition, uint64_t fileSize, LzhLayout& layout) {
  const LzhFixedHeader& fixed = FixedHeader();
  uint32_t headerSize = fixed.headerSize;
  uint32_t nameLength = fixed.nameLength;
  bool level1 = fixed.level == 1;
  uint64_t headerEnd = headerPosition + headerSize + 2;
  if (headerSize < nameLength + (level1 ? 25u : 22u) || headerEnd > fileSize) return false;

  uint8_t* nameAndCrc = gSfx.headerBuffer;  // 255 name bytes and the CRC fit its 258
  if (!ReadExactly(nameAndCrc, nameLength + 2)) return false;
  TextFromBuffer(nameAndCrc, static_cast<uint16_t>(nameLength), layout.name, kStoredNameBytes);
  gSfx.member.checksum = ReadLe16(nameAndCrc + nameLength);

  uint64_t compressed = ReadLe32(fixed.compressedSize);
  layout.nextHeaderPosition = headerEnd + compressed;
  layout.dataPosition = headerEnd;
  layout.dataBytes = compressed;
  if (!level1) return true;

  uint8_t sizeBytes[2];
  SeekArchive(static_cast<int64_t>(headerEnd - 2));
  if (gSfx.filePosition < 0 || !ReadExactly(sizeBytes, 2)) return false;
  uint64_t limit = layout.nextHeaderPosition < fileSize ? layout.nextHeaderPosition : fileSize;
  int32_t taken = ReadExtendedHeaders(headerEnd, ReadLe16(sizeBytes), limit, layout);
  if (taken < 0) return false;
  layout.dataPosition = headerEnd + static_cast<uint32_t>(taken);
  layout.dataBytes = compressed - static_cast<uint32_t>(taken);
  return true;
}

// Level 2: bytes 0 and 1 are the size of the whole header, extended headers
// included; the name comes from an extended header only, the time stamp is
// Unix time (seconds since 1970, UTC) and the compressed size counts the
// data alone.
bool ReadLevel2(uint64_t headerPosition, uint64_t fileSize, LzhLayout& layout) {
  const uint8_t* header = gSfx.currentHeader;
  uint32_t totalSize = ReadLe16(header);
  uint64_t headerEnd = headerPosition + totalSize;
  if (totalSize < kLevel2FixedBytes || headerEnd > fileSize) return false;
  uint8_t* tail = gSfx.currentHeader + kLzhFixedHeaderBytes;  // CRC high byte, OS id, size
  if (!ReadExactly(tail, kLevel2FixedBytes - kLzhFixedHeaderBytes)) return false;
  gSfx.member.checksum = ReadLe16(header + 21);
  MemberHeader& member = gSfx.member;
  member.hasUtcTime = true;
  member.utcFileTime = FileTimeFromUnixTime(ReadLe32(FixedHeader().stamp));
  member.dosTime = 0;
  member.dosDate = 0;

  if (ReadExtendedHeaders(headerPosition + kLevel2FixedBytes, ReadLe16(header + 24), headerEnd,
                          layout) < 0)
    return false;
  uint64_t compressed = ReadLe32(FixedHeader().compressedSize);
  layout.dataPosition = headerEnd;
  layout.nextHeaderPosition = headerEnd + compressed;
  layout.dataBytes = compressed;
  return true;
}

bool HoldsLinkMark(const char16_t* name) {
  for (; *name != 0; ++name)
    if (*name == '|') return true;
  return false;
}

}  // namespace

bool ReadLzhHeader() {
  uint8_t* header = gSfx.currentHeader;
  // Cleared so that a short read (the closing zero byte, the end of the
  // file) fails the test and leaves no stale field behind.
  for (uint32_t i = 0; i < kLzhFixedHeaderBytes; ++i) header[i] = 0;
  ReadFileBytes(gSfx.archiveFile, header, kLzhFixedHeaderBytes);
  return header[3] == 'l' && header[4] == 'h';
}

WalkOutcome NextLzhMember() {
  if (gSfx.filePosition < 0) return WalkEnd;
  uint64_t headerPosition = static_cast<uint64_t>(gSfx.filePosition);
  if (!ReadLzhHeader()) return WalkEnd;

  const LzhFixedHeader& fixed = FixedHeader();
  MemberHeader& member = gSfx.member;
  member.storedName[0] = 0;
  member.method = fixed.method[3];
  member.originalSize = ReadLe32(fixed.originalSize);
  member.dosTime = ReadLe16(fixed.stamp);
  member.dosDate = ReadLe16(fixed.stamp + 2);
  member.hasUtcTime = false;
  member.utcFileTime = 0;
  member.creationFileTime = 0;
  member.accessFileTime = 0;
  member.isFolder = false;
  member.isLink = false;

  uint64_t fileSize = FileSizeBytes(gSfx.archiveFile);
  LzhLayout* layout = static_cast<LzhLayout*>(AllocateBlock(sizeof(LzhLayout)));
  layout->name[0] = 0;
  bool understood = false;
  if (fixed.level == 0 || fixed.level == 1) understood = ReadLevel0Or1(headerPosition, fileSize, *layout);
  if (fixed.level == 2) understood = ReadLevel2(headerPosition, fileSize, *layout);
  if (understood) {
    AppendText(layout->name, member.storedName, kStoredNameBytes);
    member.headerPosition = static_cast<int64_t>(headerPosition);
    member.dataPosition = PositionOrNone(layout->dataPosition);
    member.nextHeaderPosition = PositionOrNone(layout->nextHeaderPosition);
    member.compressedSize = layout->dataBytes;
  }
  ReleaseBlock(layout);
  if (!understood || member.dataPosition < 0) return WalkEnd;

  if (member.storedName[0] == 0) {
    ShowMessage("Error retreiving filename.", "Archive error..");
    return WalkAborted;
  }
  member.isFolder = member.method == 'd';
  SeekArchive(member.dataPosition);
  return WalkGoOn;
}

// Japanese LZH archivers wrote Shift-JIS, whose trail bytes include "\\"
// and "|": the link mark is looked for in the decoded name.
void DecodeLzhName() {
  DecodeMemberName(true);
  // -lhd- holds no data: a folder, or a Unix symbolic link "name|target".
  MemberHeader& member = gSfx.member;
  if (member.method == 'd') {
    member.isLink = HoldsLinkMark(member.name);
    member.isFolder = !member.isLink;
  }
}

void SkipLzhMember() {
  if (gSfx.member.nextHeaderPosition < 0) {
    gSfx.filePosition = -1;  // beyond what a seek can reach: the walk ends
    return;
  }
  SeekArchive(gSfx.member.nextHeaderPosition);
}
