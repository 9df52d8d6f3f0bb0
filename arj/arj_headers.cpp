// The ARJ header walk: from the main header through the local headers to
// the end marker. Every next position is computed from the lengths found
// in the header itself, and must agree with the basic header size B, whose
// bytes the basic header CRC covers.
//
// One header, from its first byte H, with F the first-header size (byte 4):
//   H              34-byte fixed part (ArjHeaderRecord), the rest of the
//                  first header up to H + 4 + F skipped
//   H + 4 + F      name, NUL
//   then           comment, NUL
//   H + 4 + B      4-byte basic header CRC (CRC-32 of the B bytes from H + 4)
//   then           extended headers: 2-byte size, that many bytes, 4-byte
//                  CRC; a size of 0 closes them
//   then           the member's data (for the main header: the first local
//                  header)
#include "arj_format.h"

#include <string.h>

#include "crc32.h"

namespace {

// A name and its comment share a basic header of at most 2600 bytes: each
// is read as far as the whole header could reach.
const uint16_t kNameReadBytes = kArjHeaderBufferBytes;
const uint16_t kCommentReadBytes = kArjHeaderBufferBytes;
static_assert(kCommentReadBytes <= kArjHeaderBufferBytes, "reads stay in the header buffer");
static_assert(kNameReadBytes <= kArjHeaderBufferBytes, "reads stay in the header buffer");

// Positions are sums of 32-bit stored sizes in 64 bits, so they cannot
// wrap; only a failed seek (-1) is out of reach.
bool Reachable(int64_t position) { return position >= 0; }

// The walk reads the parts of one header (record, basic header and its CRC,
// name, comment, extended header sizes) a few bytes apart: one read at the
// header's first byte takes them all, as far as the longest name and comment
// reach, and each part is copied out of it. A part beyond it is read from
// the file. Filled by ReadArjHeader, so no view outlives its header.
const uint32_t kHeaderViewBytes = 4 + 255 + kNameReadBytes + kCommentReadBytes;
struct HeaderView {
  int64_t start;
  uint32_t got;   // fewer than kHeaderViewBytes: the file ends there
  uint32_t seeks;  // SfxState::archiveSeeks when it was read: the file stands behind it while they agree
  // The member whose data it held whole has been passed: the next header
  // starts inside the view, the file still standing behind it.
  bool nextInView;
  uint64_t fileSize;  // taken once per walk
  uint8_t bytes[kHeaderViewBytes];
};
HeaderView gHeaderView;

uint32_t ReadHeaderBytesAt(int64_t position, uint32_t count) {
  HeaderView& view = gHeaderView;
  uint64_t offset = static_cast<uint64_t>(position - view.start);
  if (position >= view.start && offset <= view.got &&
      (offset + count <= view.got || view.got < kHeaderViewBytes)) {
    uint32_t left = view.got - static_cast<uint32_t>(offset);
    if (count > left) count = left;
    memcpy(gSfx.headerBuffer, view.bytes + offset, count);
    return count;
  }
  SeekArchive(position);
  if (gSfx.filePosition == -1) return 0;
  return ReadFileBytes(gSfx.archiveFile, gSfx.headerBuffer, count);
}

// One read of the header's longest; the name is the bytes before the first NUL among
// those read. False when it is empty.
bool ReadHeaderName(int64_t position, char* name, int capacity) {
  uint32_t got = ReadHeaderBytesAt(position, kNameReadBytes);
  TextFromBuffer(gSfx.headerBuffer, static_cast<uint16_t>(got), name, capacity);
  return name[0] != 0;
}

// One read of the header's longest; the length is the count before the first NUL.
// Without a NUL among them the comment has no length the walk can trust.
bool ReadCommentLength(int64_t position, int64_t* length) {
  uint32_t got = ReadHeaderBytesAt(position, kCommentReadBytes);
  for (uint32_t i = 0; i < got; ++i) {
    if (gSfx.headerBuffer[i] == 0) {
      *length = i;
      return true;
    }
  }
  return false;
}

// Reads the 2-byte size of each extended header from `position` on and
// steps over its bytes and their 4-byte CRC, up to the closing size of 0.
// Bytes missing at the end of the file read as 0, which closes the list.
// Returns the position after the closing size.
int64_t SkipExtendedHeaders(int64_t position) {
  for (;;) {
    if (!Reachable(position)) return -1;
    gSfx.headerBuffer[0] = 0;
    gSfx.headerBuffer[1] = 0;
    ReadHeaderBytesAt(position, 2);
    uint16_t size = ReadLe16(gSfx.headerBuffer);
    position += 2;
    if (size == 0) return position;
    position += size + 4;
  }
}

// The basic header's bytes against the CRC-32 stored behind them; false
// also when they cannot all be read.
bool BasicHeaderIntact(int64_t header, uint32_t basicSize) {
  uint32_t running = 0xFFFFFFFFu;
  int64_t at = header + 4;
  for (uint32_t left = basicSize; left > 0;) {
    uint32_t count = left < kArjHeaderBufferBytes ? left : kArjHeaderBufferBytes;
    if (ReadHeaderBytesAt(at, count) != count) return false;
    running = FoldCrc32(gSfx.checksumTable, running, gSfx.headerBuffer, static_cast<int32_t>(count));
    at += count;
    left -= count;
  }
  if (ReadHeaderBytesAt(at, 4) != 4) return false;
  return Crc32Matches(running, ReadLe32(gSfx.headerBuffer));
}

// Nothing has sought the file since the view was read: it stands right
// behind the view.
bool FileStandsBehindView() { return gSfx.archiveSeeks == gHeaderView.seeks; }

// A member's data from `data` on, as far as the view holds them, become
// the member's first bytes (ArchiveInput::ahead) when the file still stands
// right behind the view: its seek back and its read of those bytes again
// are saved, on a tree of small files most of the member reads.
bool TakeDataFromView(int64_t data) {
  const HeaderView& view = gHeaderView;
  if (!FileStandsBehindView() || data < view.start || static_cast<uint64_t>(data - view.start) > view.got)
    return false;
  uint32_t offset = static_cast<uint32_t>(data - view.start);
  gSfx.archiveInput.ahead = view.bytes + offset;
  gSfx.archiveInput.aheadBytes = view.got - offset;
  return true;
}

// What follows the record of the header at `header`: the basic header CRC,
// the name (into `name`), the comment's length and the extended headers.
// Leaves the file at the position after them, returned in `data`, or (for
// a member's header, `member`) behind the view with the bytes from there on
// taken ahead.
WalkOutcome ReadHeaderTail(int64_t header, char* name, int capacity, int64_t* data, bool member) {
  const ArjHeaderRecord& record = CurrentArjHeader();
  uint32_t basicSize = record.basicHeaderSize();
  if (basicSize > kArjLongestBasicHeader || !BasicHeaderIntact(header, basicSize)) return WalkDamaged;
  // Only a header its CRC vouches for has flags to believe: anything else
  // with the garbled bit is damage, not a password.
  if (record.flags() & kArjGarbledFlag) return WalkGarbled;
  uint8_t firstHeaderSize = record.firstHeaderSize();
  if (firstHeaderSize < kArjShortestFirstHeader) return WalkDamaged;
  int64_t namePosition = header + 4 + firstHeaderSize;
  if (!ReadHeaderName(namePosition, name, capacity)) return WalkNoName;
  int64_t commentPosition = namePosition + TextLength(name) + 1;
  int64_t commentLength;
  if (!ReadCommentLength(commentPosition, &commentLength)) return WalkDamaged;
  int64_t crcPosition = commentPosition + commentLength + 1;
  if (crcPosition != header + 4 + basicSize) return WalkDamaged;
  int64_t dataPosition = SkipExtendedHeaders(crcPosition + 4);
  if (!Reachable(dataPosition)) return WalkDamaged;
  if (!member || !TakeDataFromView(dataPosition)) SeekArchive(dataPosition);
  *data = dataPosition;
  return WalkGoOn;
}

}  // namespace

WalkOutcome ReadArjHeader(int64_t header) {
  ArjHeaderRecord& record = CurrentArjHeader();
  record.bytes[0] = 0;
  record.bytes[1] = 0;
  HeaderView& view = gHeaderView;
  // Behind a member held whole in the view, the view's tail is the new
  // view's start and the file goes on from its end.
  uint32_t kept = 0;
  if (view.nextInView && FileStandsBehindView() && header >= view.start &&
      static_cast<uint64_t>(header - view.start) <= view.got) {
    uint32_t offset = static_cast<uint32_t>(header - view.start);
    kept = view.got - offset;
    memmove(view.bytes, view.bytes + offset, kept);
  }
  view.nextInView = false;
  view.start = header;
  view.got = kept + ReadFileBytes(gSfx.archiveFile, view.bytes + kept, kHeaderViewBytes - kept);
  view.seeks = gSfx.archiveSeeks;
  memcpy(record.bytes, view.bytes, view.got < kCurrentHeaderBytes ? view.got : kCurrentHeaderBytes);
  return record.headerId() == kArjHeaderId ? WalkGoOn : WalkEnd;
}

WalkOutcome OpenArjWalk() {
  // The driver has moved the file to the archive start. Of the main header
  // only the id, the garbled flag and the lengths are used.
  int64_t header = gSfx.archiveStart;
  gHeaderView.fileSize = FileSizeBytes(gSfx.archiveFile);
  gHeaderView.nextInView = false;  // nothing of an earlier walk's view is kept
  WalkOutcome read = ReadArjHeader(header);
  if (read != WalkGoOn) return read;
  char archiveName[kNameReadBytes + 1];
  int64_t firstLocalHeader;
  return ReadHeaderTail(header, archiveName, sizeof archiveName, &firstLocalHeader, false);
}

WalkOutcome NextArjMember() {
  int64_t header = gSfx.filePosition;  // where the walk last moved the file
  gSfx.archiveInput.aheadBytes = 0;
  if (header < 0) return WalkEnd;
  uint64_t fileSize = gHeaderView.fileSize;
  WalkOutcome read = ReadArjHeader(header);
  // No header where one must be; a file that simply ends here lacks only
  // the end marker.
  if (read != WalkGoOn) return static_cast<uint64_t>(header) >= fileSize ? WalkEnd : WalkDamaged;
  const ArjHeaderRecord& record = CurrentArjHeader();
  if (record.basicHeaderSize() == 0) return WalkEnd;  // the end marker
  MemberHeader& member = gSfx.member;
  int64_t data;
  WalkOutcome outcome = ReadHeaderTail(header, member.storedName, kStoredNameBytes, &data, true);
  if (outcome != WalkGoOn) return outcome;
  if (record.flags() & (kArjContinuesOnNextVolume | kArjContinuedFromLastVolume)) return WalkSplitVolume;
  member.method = record.method();
  member.compressedSize = record.compressedSize();
  member.originalSize = record.originalSize();
  member.checksum = record.crc32();
  member.dosTime = static_cast<uint16_t>(record.dosStamp() & 0xFFFF);
  member.dosDate = static_cast<uint16_t>(record.dosStamp() >> 16);
  member.hasUtcTime = record.hostSystem() == kArjUnixHost;
  member.utcFileTime = member.hasUtcTime ? FileTimeFromUnixTime(record.dosStamp()) : 0;
  member.creationFileTime = 0;
  member.accessFileTime = 0;
  member.isFolder = record.fileType() == kArjFolderType;
  member.isLink = false;
  member.nameCut = false;  // a name of a 2600-byte header always fits
  member.headerPosition = header;
  member.dataPosition = data;
  member.nextHeaderPosition = data + record.compressedSize();
  if (static_cast<uint64_t>(member.nextHeaderPosition) > fileSize) return WalkCutShort;
  return WalkGoOn;
}

// arj on DOS and Windows stores names in the OEM code page; on Linux and
// the Mac it stores the bytes it is given, UTF-8 today.
void DecodeArjName() { DecodeMemberName(false); }

void SkipArjMember() {
  if (gSfx.member.nextHeaderPosition < 0) {
    gSfx.filePosition = -1;  // nowhere to go: the next step ends the walk
    return;
  }
  // A member whose data the view held whole was read, if at all, from the
  // view alone (ArchiveInput::ahead); unless something has sought the file
  // since, it stands behind the view, and the next header starts inside it.
  const HeaderView& view = gHeaderView;
  if (FileStandsBehindView() && gSfx.member.dataPosition >= view.start &&
      static_cast<uint64_t>(gSfx.member.nextHeaderPosition - view.start) <= view.got) {
    gHeaderView.nextInView = true;
    gSfx.filePosition = gSfx.member.nextHeaderPosition;
    return;
  }
  SeekArchive(gSfx.member.nextHeaderPosition);
}
