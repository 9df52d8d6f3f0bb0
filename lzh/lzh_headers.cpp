// The LZH header walk: one member header per call, whatever its level, and
// the next-header arithmetic of that level.
#include "crc16.h"
#include "lzh_format.h"

namespace {

const uint8_t kMacOsId = 'm';
// Level 3 keeps its CRC, OS id and first extended-header size after the
// 22 bytes that every level shares, as level 2 does; its sizes are 32 bits.
const uint32_t kLevel3FixedBytes = 32;
const uint32_t kLevel3FieldWidth = 4;
// Far beyond what any archiver writes; a larger size is damage.
const uint32_t kLevel3LargestHeader = 1u << 20;
// A level-2 header whose total size leaves out the chain's closing zero
// size, as an OS-9 archiver writes it, ends this much after its total.
const uint32_t kShortTotalBytes = 2;

const LzhFixedHeader& FixedHeader() {
  return *reinterpret_cast<const LzhFixedHeader*>(gSfx.currentHeader);
}

// What one header says beyond the fixed part; positions are absolute and
// wide enough that a damaged size cannot wrap them.
struct LzhLayout {
  uint64_t dataPosition;
  uint64_t nextHeaderPosition;
  uint64_t dataBytes;
  uint64_t compressedField;  // the compressed size, from 0x42 where present
  uint8_t osId;              // 0 at level 0
  bool hasDirectory;
  bool hasWindowsTimes;
  bool hasHeaderCrc;
  uint16_t headerCrc;
  uint32_t headerCrcOffset;  // of the CRC inside the header held in memory
  char name[kStoredNameBytes];  // the name text; the directory goes into member.storedName
};

bool ReadExactly(void* bytes, uint32_t count) {
  return ReadFileBytes(gSfx.archiveFile, bytes, count) == count;
}

int64_t PositionOrNone(uint64_t position) {
  return position > 0x7FFFFFFFFFFFFFFFull ? -1 : static_cast<int64_t>(position);
}

uint64_t ReadLe64(const uint8_t* bytes) {
  return ReadLe32(bytes) | static_cast<uint64_t>(ReadLe32(bytes + 4)) << 32;
}

uint32_t HeaderCrc(const uint8_t* bytes, uint32_t count) {
  return FoldCrc16(gSfx.checksumTable, 0, bytes, static_cast<int32_t>(count));
}

// A directory header's data: the path with every component closed by 0xFF.
void TakeDirectory(const uint8_t* data, uint16_t count) {
  char* directory = gSfx.member.storedName;
  TextFromBuffer(data, count, directory, kStoredNameBytes);
  for (int i = 0; directory[i] != 0; ++i)
    if (static_cast<uint8_t>(directory[i]) == kDirectorySeparator) directory[i] = '\\';
  AppendBackslash(directory, kStoredNameBytes);
}

// One extended header: its kind byte, then `count` bytes of data.
// Unknown kinds and sizes that do not fit their kind are passed over.
void TakeExtendedHeader(const uint8_t* block, uint32_t count, LzhLayout& layout) {
  const uint8_t* data = block + 1;
  uint16_t text = count > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count);
  MemberHeader& member = gSfx.member;
  switch (block[0]) {
    case kExtendedHeaderCrc:
      if (count < 2) break;
      layout.hasHeaderCrc = true;
      layout.headerCrc = ReadLe16(data);
      break;
    case kExtendedName:
      TextFromBuffer(data, text, layout.name, kStoredNameBytes);
      break;
    case kExtendedDirectory:
      TakeDirectory(data, text);
      layout.hasDirectory = count > 0;
      break;
    case kExtendedWindowsTimes:
      // Creation, last write and last access, each a FILETIME in UTC.
      if (count < 24) break;
      layout.hasWindowsTimes = true;
      member.hasUtcTime = true;
      member.creationFileTime = ReadLe64(data);
      member.utcFileTime = ReadLe64(data + 8);
      member.accessFileTime = ReadLe64(data + 16);
      break;
    case kExtendedLargeSizes:
      if (count < 16) break;
      layout.compressedField = ReadLe64(data);
      member.originalSize = ReadLe64(data + 8);
      break;
    case kExtendedUnixTime:
      if (count < 4 || layout.hasWindowsTimes) break;
      member.hasUtcTime = true;
      member.utcFileTime = FileTimeFromUnixTime(ReadLe32(data));
      break;
  }
}

// Walks the chain of extended headers held in `header` from `offset`, the
// first of size `size`: each is [kind byte][data][size of the next one,
// `width` bytes], its size counting all three, and a size of 0 ends the
// chain. Returns the offset where the chain ends, or 0 when a size leaves
// the `available` bytes (the header is damaged).
uint32_t WalkHeldChain(const uint8_t* header, uint32_t offset, uint32_t size, uint32_t width,
                       uint32_t available, LzhLayout& layout) {
  while (size != 0) {
    if (size < 1 + width || offset > available || size > available - offset) return 0;
    const uint8_t* block = header + offset;
    TakeExtendedHeader(block, size - 1 - width, layout);
    if (block[0] == kExtendedHeaderCrc) layout.headerCrcOffset = offset + 1;
    offset += size;
    size = width == 2 ? ReadLe16(header + offset - 2) : ReadLe32(header + offset - 4);
  }
  return offset;
}

// Level 1 keeps its extended headers after the header, inside the member's
// compressed size: read one by one, each below `limit`. Returns the bytes
// the chain takes, or -1 when a size does not fit (the header is damaged).
int64_t ReadFollowingChain(uint64_t position, uint16_t size, uint64_t limit, LzhLayout& layout) {
  int64_t taken = 0;
  while (size != 0) {
    if (size < 3 || position > limit || size > limit - position) return -1;
    uint8_t* block = static_cast<uint8_t*>(AllocateBlock(size));
    bool complete = ReadExactly(block, size);
    uint16_t next = 0;
    if (complete) {
      TakeExtendedHeader(block, size - 3u, layout);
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

// Levels 0 and 1: byte 0 counts the header bytes after the first two and
// byte 1 is their sum; the name and the data's CRC-16 follow the fixed
// part. Level 0 may keep an area of its own after the CRC (a Unix time
// stamp, an owner): it is passed over. Level 1 ends its header with an OS
// id and the size of the first extended header; the extended headers
// follow the header and are counted in the compressed size.
bool ReadLevel0Or1(uint64_t headerPosition, uint64_t fileSize, LzhLayout& layout) {
  const LzhFixedHeader& fixed = FixedHeader();
  uint32_t headerSize = fixed.headerSize;
  uint32_t nameLength = fixed.nameLength;
  bool level1 = fixed.level == 1;
  uint64_t headerEnd = headerPosition + headerSize + 2;
  if (headerSize < nameLength + (level1 ? 25u : 22u) || headerEnd > fileSize) return false;

  // The header's bytes after the fixed part: at most 235, within the 258.
  uint8_t* rest = gSfx.headerBuffer;
  uint32_t restBytes = headerSize + 2 - kLzhFixedHeaderBytes;
  if (!ReadExactly(rest, restBytes)) return false;
  uint32_t sum = 0;
  for (uint32_t i = 2; i < kLzhFixedHeaderBytes; ++i) sum += gSfx.currentHeader[i];
  for (uint32_t i = 0; i < restBytes; ++i) sum += rest[i];
  if ((sum & 0xFF) != fixed.headerChecksum) return false;

  TextFromBuffer(rest, static_cast<uint16_t>(nameLength), layout.name, kStoredNameBytes);
  gSfx.member.checksum = ReadLe16(rest + nameLength);
  if (!level1) {
    layout.dataPosition = headerEnd;
    layout.dataBytes = layout.compressedField;
    return true;
  }
  layout.osId = rest[restBytes - 3];
  int64_t taken = ReadFollowingChain(headerEnd, ReadLe16(rest + restBytes - 2), fileSize, layout);
  if (taken < 0 || static_cast<uint64_t>(taken) > layout.compressedField) return false;
  layout.dataPosition = headerEnd + static_cast<uint64_t>(taken);
  layout.dataBytes = layout.compressedField - static_cast<uint64_t>(taken);
  return true;
}

// Levels 2 and 3 hold the whole header, extended headers included, within
// a total size: 16 bits at 0 (level 2) or 32 bits at 24 (level 3). The name
// comes from an extended header only, the time stamp is Unix time (UTC),
// the compressed size counts the data alone, and extended header 0x00
// holds the CRC-16 of the header with that CRC taken as 0.
bool ReadLevel2Or3(uint64_t headerPosition, uint64_t fileSize, LzhLayout& layout) {
  const uint8_t* fixed = gSfx.currentHeader;
  bool level3 = FixedHeader().level == 3;
  uint32_t fixedBytes = level3 ? kLevel3FixedBytes : kLevel2FixedBytes;
  uint8_t* tail = gSfx.currentHeader + kLzhFixedHeaderBytes;
  if (!ReadExactly(tail, fixedBytes - kLzhFixedHeaderBytes)) return false;
  uint32_t total = level3 ? ReadLe32(fixed + 24) : ReadLe16(fixed);
  if (level3 && (ReadLe16(fixed) != kLevel3FieldWidth || total > kLevel3LargestHeader)) return false;
  if (total < fixedBytes || headerPosition + total > fileSize) return false;
  uint32_t firstSize = level3 ? ReadLe32(fixed + 28) : ReadLe16(fixed + 24);

  // Held whole, with room for the closing size a short total leaves out.
  uint64_t inFile = fileSize - headerPosition;
  uint32_t available = total + (level3 ? 0 : kShortTotalBytes);
  if (available > inFile) available = static_cast<uint32_t>(inFile);
  uint8_t* header = static_cast<uint8_t*>(AllocateBlock(available));
  for (uint32_t i = 0; i < fixedBytes; ++i) header[i] = fixed[i];
  bool intact = ReadExactly(header + fixedBytes, available - fixedBytes);
  uint32_t end = intact ? WalkHeldChain(header, fixedBytes, firstSize, level3 ? 4 : 2, available, layout)
                        : 0;
  // The chain ends at the total (or before it: some archivers pad), or
  // exactly where a total that left out the closing size puts it.
  if (end == 0 || (end > total && (level3 || end != total + kShortTotalBytes))) intact = false;
  uint32_t headerBytes = end > total ? end : total;
  if (intact && layout.hasHeaderCrc) {
    header[layout.headerCrcOffset] = 0;
    header[layout.headerCrcOffset + 1] = 0;
    intact = HeaderCrc(header, headerBytes) == layout.headerCrc;
  }
  ReleaseBlock(header);
  if (!intact) return false;

  MemberHeader& member = gSfx.member;
  member.checksum = ReadLe16(fixed + 21);
  layout.osId = fixed[23];
  if (!member.hasUtcTime) {
    member.hasUtcTime = true;
    member.utcFileTime = FileTimeFromUnixTime(ReadLe32(FixedHeader().stamp));
  }
  member.dosTime = 0;
  member.dosDate = 0;
  layout.dataPosition = headerPosition + headerBytes;
  layout.dataBytes = layout.compressedField;
  return true;
}

// LHARK wrote its own algorithm under "-lh7-", in level-1 headers whose OS
// id is a space.
bool IsLharkMember(const LzhLayout& layout) {
  return FixedHeader().level == 1 && layout.osId == kLharkOsId && gSfx.member.method == '7';
}

bool HoldsLinkMark(const char16_t* name) {
  for (; *name != 0; ++name)
    if (*name == '|') return true;
  return false;
}

// The method code of the id at bytes 2 to 6: "-lh?-" or LArc's "-lz?-".
bool ReadMethodCode(const uint8_t* header, uint8_t* method) {
  if (header[2] != '-' || header[3] != 'l' || header[6] != '-') return false;
  if (header[4] == 'h') *method = header[5];
  else if (header[4] == 'z') *method = static_cast<uint8_t>(header[5] | kLarcMethodBit);
  else return false;
  return true;
}

}  // namespace

bool ReadLzhHeader() {
  uint8_t* header = gSfx.currentHeader;
  // Cleared so that a short read (the closing zero byte, the end of the
  // file) fails the test and leaves no stale field behind.
  for (uint32_t i = 0; i < kLzhFixedHeaderBytes; ++i) header[i] = 0;
  ReadFileBytes(gSfx.archiveFile, header, kLzhFixedHeaderBytes);
  uint8_t method;
  return ReadMethodCode(header, &method);
}

WalkOutcome NextLzhMember() {
  gSfx.memberSink = nullptr;
  if (gSfx.filePosition < 0) return WalkEnd;
  uint64_t headerPosition = static_cast<uint64_t>(gSfx.filePosition);
  uint64_t fileSize = FileSizeBytes(gSfx.archiveFile);
  // The archive ends with a zero byte, or with the file.
  if (headerPosition >= fileSize) return WalkEnd;
  if (!ReadLzhHeader()) return gSfx.currentHeader[0] == 0 ? WalkEnd : WalkDamaged;

  const LzhFixedHeader& fixed = FixedHeader();
  MemberHeader& member = gSfx.member;
  member.storedName[0] = 0;
  ReadMethodCode(gSfx.currentHeader, &member.method);
  member.originalSize = ReadLe32(fixed.originalSize);
  member.dosTime = ReadLe16(fixed.stamp);
  member.dosDate = ReadLe16(fixed.stamp + 2);
  member.hasUtcTime = false;
  member.utcFileTime = 0;
  member.creationFileTime = 0;
  member.accessFileTime = 0;
  member.isFolder = false;
  member.isLink = false;

  LzhLayout* layout = static_cast<LzhLayout*>(AllocateBlock(sizeof(LzhLayout)));
  LzhLayout& read = *layout;
  read.name[0] = 0;
  read.osId = 0;
  read.hasDirectory = false;
  read.hasWindowsTimes = false;
  read.hasHeaderCrc = false;
  read.compressedField = ReadLe32(fixed.compressedSize);
  bool understood = false;
  if (fixed.level <= 1) understood = ReadLevel0Or1(headerPosition, fileSize, read);
  if (fixed.level == 2 || fixed.level == 3) understood = ReadLevel2Or3(headerPosition, fileSize, read);
  if (IsLharkMember(read)) member.method = kLharkMethod;
  read.nextHeaderPosition = read.dataPosition + read.dataBytes;
  bool cutShort = understood && read.nextHeaderPosition > fileSize;
  if (understood) {
    AppendText(read.name, member.storedName, kStoredNameBytes);
    member.nameCut = TextLength(member.storedName) >= kStoredNameBytes - 1;
    member.headerPosition = static_cast<int64_t>(headerPosition);
    member.dataPosition = PositionOrNone(read.dataPosition);
    member.nextHeaderPosition = PositionOrNone(read.nextHeaderPosition);
    member.compressedSize = read.dataBytes;
  }
  bool emptyNameFolder = read.name[0] == 0 && read.hasDirectory && member.method == '0';
  if (understood && !cutShort && read.osId == kMacOsId && member.method != 'd' && !emptyNameFolder)
    StartMacBinaryCheck(read.name);
  ReleaseBlock(layout);
  if (!understood || member.dataPosition < 0) return WalkDamaged;
  if (cutShort) return WalkCutShort;

  // -lhd- holds no data. A folder entry without any name, as OS-9 LHA and
  // LHa for UNIX write at level 0, stands for the destination itself. An
  // Amiga archiver writes an empty folder as -lh0- with a directory and no
  // name.
  if (member.storedName[0] == 0 && member.method != 'd') return WalkNoName;
  member.isFolder = member.method == 'd' || emptyNameFolder;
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
