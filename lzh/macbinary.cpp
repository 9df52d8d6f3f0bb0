// The MacBinary form that a classic Mac OS archiver stores its members in:
// a 128-byte header, then the data fork and the resource fork, each padded
// to a multiple of 128 bytes. Believed only when every field agrees with
// the member; then one fork is written and the rest of the stream is not.
#include "lzh_format.h"

namespace {

const uint32_t kMacBinaryHeaderBytes = 128;
const uint32_t kNameLengthAt = 1;
const uint32_t kNameAt = 2;
const uint32_t kLongestName = 63;
const uint32_t kDataForkLengthAt = 0x53;
const uint32_t kResourceForkLengthAt = 0x57;
const uint32_t kModifiedAt = 0x5F;
const uint32_t kZeroTailAt = 0x63;
const uint32_t kMacToUnixEpochSeconds = 2082844800u;  // 1904-01-01 to 1970-01-01
const uint64_t kLargestClockDifference = 14 * 3600 * 10000000ull;  // the widest time-zone offsets

struct MacBinaryCheck {
  MemberSink sink;  // first: the output hands this record back
  uint64_t originalSize;
  bool hasTime;         // the member's time names a real moment
  uint64_t memberTime;  // as a file time: see MemberFileTime
  uint8_t held[kMacBinaryHeaderBytes];  // the stream's first bytes, until decided
  uint32_t heldCount;
  bool decided;
  uint64_t streamAt;   // bytes of the stream taken so far
  uint64_t keepFrom;   // the part of the stream that is written
  uint64_t keepUntil;
  char name[kLongestName + 2];  // the member's name without its folders; longer ones never match
};

// Copies at most kLongestName + 1 bytes, so that a longer name stays
// longer than any a MacBinary header holds.
void CopyTextClipped(const char* from, char* to) {
  uint32_t i = 0;
  for (; from[i] != 0 && i <= kLongestName; ++i) to[i] = from[i];
  to[i] = 0;
}

uint32_t ReadBe32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

uint64_t PaddedFork(uint32_t length) {
  return (static_cast<uint64_t>(length) + kMacBinaryHeaderBytes - 1) & ~uint64_t{kMacBinaryHeaderBytes - 1};
}

// The member's time as a file time: UTC for a Unix time, the local clock's
// reading for a DOS stamp. Either lies within the widest time-zone offsets
// of the Mac's local clock. False for a DOS stamp that names no time.
bool MemberFileTime(const MemberHeader& member, uint64_t* time) {
  *time = member.utcFileTime;
  return member.hasUtcTime || FileTimeFromDosStamp(member.dosDate, member.dosTime, time);
}

bool NameMatchesMember(const MacBinaryCheck& check, const uint8_t* header) {
  const char* name = check.name;
  uint32_t length = header[kNameLengthAt];
  if (length < 1 || length > kLongestName || static_cast<uint32_t>(TextLength(name)) != length) return false;
  for (uint32_t i = 0; i < kLongestName; ++i) {
    uint8_t expected = i < length ? static_cast<uint8_t>(name[i]) : 0;
    if (header[kNameAt + i] != expected) return false;
  }
  return true;
}

bool IsMacBinaryHeader(const MacBinaryCheck& check, const uint8_t* header) {
  if (header[0] != 0 || header[0x4A] != 0 || header[0x52] != 0) return false;
  for (uint32_t i = kZeroTailAt; i < kMacBinaryHeaderBytes; ++i)
    if (header[i] != 0) return false;
  if (!NameMatchesMember(check, header)) return false;
  uint32_t dataFork = ReadBe32(header + kDataForkLengthAt);
  uint32_t resourceFork = ReadBe32(header + kResourceForkLengthAt);
  if (check.originalSize != kMacBinaryHeaderBytes + PaddedFork(dataFork) + PaddedFork(resourceFork))
    return false;
  uint32_t modified = ReadBe32(header + kModifiedAt);
  if (modified < kMacToUnixEpochSeconds) return false;
  uint64_t macTime = FileTimeFromUnixTime(modified - kMacToUnixEpochSeconds);
  if (!check.hasTime) return false;
  uint64_t difference = macTime > check.memberTime ? macTime - check.memberTime : check.memberTime - macTime;
  return difference <= kLargestClockDifference;
}

// Writes the part of `count` stream bytes at the check's position that
// falls inside the kept range; false when the file took fewer.
bool WriteKeptPart(MacBinaryCheck& check, SfxFile file, const uint8_t* bytes, uint32_t count) {
  uint64_t from = check.streamAt, until = check.streamAt + count;
  check.streamAt = until;
  if (from < check.keepFrom) from = check.keepFrom;
  if (until > check.keepUntil) until = check.keepUntil;
  if (from >= until) return true;
  uint32_t part = static_cast<uint32_t>(until - from);
  return WriteFileBytes(file, bytes + (from - (check.streamAt - count)), part) == part;
}

void Decide(MacBinaryCheck& check) {
  check.decided = true;
  if (check.heldCount == kMacBinaryHeaderBytes && IsMacBinaryHeader(check, check.held)) {
    uint32_t dataFork = ReadBe32(check.held + kDataForkLengthAt);
    uint32_t length = dataFork != 0 ? dataFork : ReadBe32(check.held + kResourceForkLengthAt);
    check.keepFrom = kMacBinaryHeaderBytes;
    check.keepUntil = kMacBinaryHeaderBytes + static_cast<uint64_t>(length);
  }
}

uint32_t TakeMacBinaryOutput(MemberSink& sink, SfxFile file, const uint8_t* bytes, uint32_t count) {
  MacBinaryCheck& check = reinterpret_cast<MacBinaryCheck&>(sink);
  uint32_t taken = 0;
  if (!check.decided) {
    while (taken < count && check.heldCount < kMacBinaryHeaderBytes) check.held[check.heldCount++] = bytes[taken++];
    if (check.heldCount < kMacBinaryHeaderBytes && bytes != nullptr) return count;
    Decide(check);
    if (!WriteKeptPart(check, file, check.held, check.heldCount)) return 0;
  }
  if (taken < count && !WriteKeptPart(check, file, bytes + taken, count - taken)) return taken;
  return count;
}

}  // namespace

void StartMacBinaryCheck(const char* name) {
  // The one check there is, for the member the walk has just found.
  static MacBinaryCheck check;
  check.sink.take = TakeMacBinaryOutput;
  check.originalSize = gSfx.member.originalSize;
  check.hasTime = MemberFileTime(gSfx.member, &check.memberTime);
  for (const char* at = name; *at != 0; ++at)
    if (*at == '\\' || *at == '/') name = at + 1;
  CopyTextClipped(name, check.name);
  check.heldCount = 0;
  check.decided = false;
  check.streamAt = 0;
  check.keepFrom = 0;
  check.keepUntil = ~uint64_t{0};
  gSfx.memberSink = &check.sink;
}
