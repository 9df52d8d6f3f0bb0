// The header walk on what LZH archivers of every age write, in byte-exact
// fixtures: level 3, header checksums and CRCs, the extended headers for
// large sizes and exact times, an OS-9 archiver's short level-2 total, an
// Amiga archiver's empty folders, a classic Mac OS archiver's MacBinary
// members, and the damage that ends a walk.
#include <gtest/gtest.h>
#include <time.h>

#include "bit_writer.h"
#include "lzh_builder.h"

namespace {

using namespace lzhtest;

const char kData[] = "member data, stored";

Bytes Text(const std::string& text) { return FromText(text); }

Member Named(const std::string& name, const std::string& data, int level) {
  Member m = Stored(level >= 2 ? "" : name, data, level);
  if (level >= 2) m.extended = {NameHeader(name)};
  return m;
}

Extended Raw(uint8_t kind, const Bytes& data) { return {kind, data}; }

Bytes Le64(uint64_t value) {
  Bytes out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return out;
}

uint64_t FileTimeOf(uint32_t unixSeconds) { return (unixSeconds + 11644473600ull) * 10000000ull; }

TEST(LzhLevel3, WalksNameDirectoryAndCrc) {
  Member m = Stored("", kData, 3);
  m.extended = {DirectoryHeader("deep/er"), NameHeader("three.txt")};
  m.headerCrc = true;
  m.stamp = 1700000000;
  Member plain = Stored("", "plain", 3);
  plain.extended = {NameHeader("plain.txt")};
  WalkResult walk = WalkBytes(ArchiveBytes({m, plain, Stored("zero.txt", "0", 0)}));
  EXPECT_EQ(walk.outcome, WalkEnd);
  ASSERT_EQ(walk.members.size(), 3u);
  EXPECT_EQ(walk.members[0].storedName, "deep\\er\\three.txt");
  EXPECT_TRUE(walk.members[0].extracted);
  EXPECT_EQ(walk.members[0].output, Text(kData));
  EXPECT_TRUE(walk.members[0].hasUtcTime);
  EXPECT_EQ(walk.members[0].utcFileTime, FileTimeOf(1700000000));
  EXPECT_EQ(walk.members[1].output, Text("plain"));
  EXPECT_EQ(walk.members[2].output, Text("0"));
}

// Each breaks one level-3 rule: the walk stops there as damaged, after the
// member before it.
TEST(LzhLevel3, BrokenHeadersAreDamage) {
  struct Damage {
    const char* what;
    void (*spoil)(Bytes& member);
  } damages[] = {
      {"field width not 4", [](Bytes& b) { b[0] = 2; }},
      {"total size above a megabyte", [](Bytes& b) { b[26] = 0x10; b[27] = 0; b[24] = 1; }},
      {"total size below the fixed part", [](Bytes& b) { b[24] = 31; }},
      {"extended size beyond the total", [](Bytes& b) { b[28] = 0xF0; }},
      {"header CRC wrong", [](Bytes& b) { b[b.size() - sizeof kData] ^= 1; }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    Member m = Stored("", kData, 3);
    m.extended = {NameHeader("victim.txt")};
    m.headerCrc = true;
    Bytes victim = MemberBytes(m);
    damage.spoil(victim);
    Bytes archive = MemberBytes(Stored("first.txt", "1", 0));
    archive.insert(archive.end(), victim.begin(), victim.end());
    Bytes tail = ArchiveBytes({Stored("after.txt", "2", 0)});
    archive.insert(archive.end(), tail.begin(), tail.end());
    WalkResult walk = WalkBytes(archive);
    EXPECT_EQ(walk.outcome, WalkDamaged);
    EXPECT_EQ(walk.members.size(), 1u);
  }
}

// The level-0/1 checksum byte and the level-2 CRC, over the header as it
// stands: a flipped byte anywhere in the header is damage; the members
// before it are listed.
TEST(LzhHeaderChecks, FlippedHeaderBytesAreDamage) {
  struct Case {
    const char* what;
    int level;
    size_t flip;  // from the member's first byte
  } cases[] = {
      {"level 0 method letter", 0, 5},  {"level 0 name", 0, 23},
      {"level 0 checksum byte", 0, 1},  {"level 1 size", 1, 8},
      {"level 1 OS id", 1, 22 + 6 + 2},  {"level 2 time", 2, 16},
      {"level 2 name header", 2, 30},    {"level 2 CRC itself", 2, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Member m = Named("victim", kData, c.level);
    m.headerCrc = c.level == 2;
    Bytes victim = MemberBytes(m);
    Bytes first = MemberBytes(Stored("first.txt", "1", 0));
    Bytes intact = first;
    intact.insert(intact.end(), victim.begin(), victim.end());
    intact.push_back(0);
    WalkResult good = WalkBytes(intact);
    ASSERT_EQ(good.outcome, WalkEnd);
    ASSERT_EQ(good.members.size(), 2u);
    EXPECT_TRUE(good.members[1].extracted);

    Bytes flipped = intact;
    flipped[first.size() + c.flip] ^= 0x10;
    WalkResult walk = WalkBytes(flipped);
    EXPECT_EQ(walk.outcome, WalkDamaged);
    EXPECT_EQ(walk.members.size(), 1u);
  }
}

TEST(LzhHeaderChecks, WhatFollowsTheLastMember) {
  Bytes one = MemberBytes(Stored("one.txt", "1", 1));
  struct Case {
    const char* what;
    Bytes tail;
    WalkOutcome outcome;
  } cases[] = {
      {"nothing", {}, WalkEnd},
      {"the closing zero", {0}, WalkEnd},
      {"the closing zero and more", {0, 'x', 'y'}, WalkEnd},
      {"a byte that starts no header", {'x'}, WalkDamaged},
      {"a header cut short", Bytes(one.begin(), one.begin() + 15), WalkDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes archive = one;
    archive.insert(archive.end(), c.tail.begin(), c.tail.end());
    WalkResult walk = WalkBytes(archive);
    EXPECT_EQ(walk.outcome, c.outcome);
    EXPECT_EQ(walk.members.size(), 1u);
  }
}

TEST(LzhHeaderChecks, MemberRunningPastTheFileIsDamage) {
  for (int level = 0; level <= 3; ++level) {
    SCOPED_TRACE(level);
    Bytes archive = MemberBytes(Named("first.txt", "1", level));
    Bytes cut = MemberBytes(Named("cut.txt", kData, level));
    archive.insert(archive.end(), cut.begin(), cut.end() - 3);
    WalkResult walk = WalkBytes(archive);
    EXPECT_EQ(walk.outcome, WalkCutShort);
    EXPECT_EQ(walk.members.size(), 1u);
  }
}

// An OS-9 archiver writes a level-2 total that leaves out the closing zero
// size: the extended headers go by their own sizes and the data follows
// the zero; its header CRC covers the header as it stands.
TEST(LzhHabits, Os9ShortLevel2Total) {
  struct Case {
    uint32_t shortBy;
    bool crc;
    bool read;
  } cases[] = {{2, false, true}, {2, true, true}, {1, false, false}, {3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shortBy) + (c.crc ? " with CRC" : ""));
    Member m = Named("os9.txt", kData, 2);
    m.osId = 'K';
    m.totalShortBy = c.shortBy;
    m.headerCrc = c.crc;
    WalkResult walk = WalkBytes(ArchiveBytes({m, Named("after.txt", "after", 2)}));
    if (!c.read) {
      EXPECT_EQ(walk.outcome, WalkDamaged);
      EXPECT_TRUE(walk.members.empty());
      continue;
    }
    EXPECT_EQ(walk.outcome, WalkEnd);
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_EQ(walk.members[0].storedName, "os9.txt");
    EXPECT_EQ(walk.members[0].output, Text(kData));
    EXPECT_EQ(walk.members[1].output, Text("after"));
  }
}

// An Amiga archiver writes an empty folder as -lh0- with a directory header
// and no name.
TEST(LzhHabits, AmigaEmptyNameDirectoryIsAFolder) {
  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE(level);
    Member folder = Stored("", "", level);
    folder.osId = 'A';
    folder.extended = {DirectoryHeader("empty/inner")};
    WalkResult walk = WalkBytes(ArchiveBytes({folder, Named("after.txt", "after", level)}));
    EXPECT_EQ(walk.outcome, WalkEnd);
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_EQ(walk.members[0].storedName, "empty\\inner\\");
    EXPECT_TRUE(walk.members[0].isFolder);
    EXPECT_EQ(walk.members[1].output, Text("after"));
  }
}

// Extended headers 0x42 (64-bit sizes), 0x41 (creation, last write and last
// access as UTC file times) and 0x54 (a Unix time).
TEST(LzhExtendedHeaders, LargeSizesAndExactTimes) {
  Member sized = Named("sized.txt", kData, 2);
  sized.originalSize = 7;  // the 32-bit fields say otherwise; 0x42 holds
  Bytes sizes = Le64(sizeof kData - 1);
  Bytes original = Le64(sizeof kData - 1);
  sizes.insert(sizes.end(), original.begin(), original.end());
  sized.extended.push_back(Raw(0x42, sizes));
  Member timed = Named("timed.txt", "t", 2);
  Bytes times = Le64(FileTimeOf(1600000000));
  for (uint32_t t : {1700000000u, 1650000000u}) {
    Bytes one = Le64(FileTimeOf(t));
    times.insert(times.end(), one.begin(), one.end());
  }
  timed.extended.push_back(Raw(0x41, times));
  timed.extended.push_back(Raw(0x54, {1, 0, 0, 0}));  // 0x41 is the more exact
  Member unixTimed = Named("unix.txt", "u", 1);
  unixTimed.extended = {Raw(0x54, {0x00, 0xF1, 0x53, 0x65})};  // 1700000000
  WalkResult walk = WalkBytes(ArchiveBytes({sized, timed, unixTimed}));
  EXPECT_EQ(walk.outcome, WalkEnd);
  ASSERT_EQ(walk.members.size(), 3u);
  EXPECT_EQ(walk.members[0].originalSize, sizeof kData - 1);
  EXPECT_EQ(walk.members[0].output, Text(kData));
  EXPECT_TRUE(walk.members[0].extracted);
  EXPECT_EQ(walk.members[1].utcFileTime, FileTimeOf(1700000000));
  EXPECT_EQ(walk.members[1].creationFileTime, FileTimeOf(1600000000));
  EXPECT_EQ(walk.members[1].accessFileTime, FileTimeOf(1650000000));
  EXPECT_TRUE(walk.members[2].hasUtcTime);
  EXPECT_EQ(walk.members[2].utcFileTime, FileTimeOf(1700000000));
}

// ---- MacBinary ----

const uint32_t kMacEpoch = 2082844800u;
const uint32_t kMemberTime = 1700000000u;

void PutBe32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

Bytes Padded(Bytes fork) {
  fork.resize((fork.size() + 127) / 128 * 128, 0);
  return fork;
}

// A MacBinary stream whose every field agrees with a member named `name`
// stamped kMemberTime (the Mac clock an hour ahead of UTC).
Bytes MacBinaryStream(const std::string& name, const Bytes& data, const Bytes& resource) {
  Bytes header(128, 0);
  header[1] = static_cast<uint8_t>(name.size());
  for (size_t i = 0; i < name.size(); ++i) header[2 + i] = static_cast<uint8_t>(name[i]);
  header[0x41] = 'T';  // type and creator: not checked
  header[0x45] = 'c';
  PutBe32(header, 0x53, static_cast<uint32_t>(data.size()));
  PutBe32(header, 0x57, static_cast<uint32_t>(resource.size()));
  PutBe32(header, 0x5B, kMemberTime + kMacEpoch);  // creation
  PutBe32(header, 0x5F, kMemberTime + kMacEpoch + 3600);
  Bytes stream = header;
  Bytes a = Padded(data), b = Padded(resource);
  stream.insert(stream.end(), a.begin(), a.end());
  stream.insert(stream.end(), b.begin(), b.end());
  return stream;
}

Member MacMember(const Bytes& stream, int level = 2, const std::string& name = "Read Me") {
  Member m = Named(name, "", level);
  m.packed = stream;
  m.osId = 'm';
  if (level >= 2) m.stamp = kMemberTime;
  return m;
}

TEST(LzhMacBinary, DataForkIsWrittenWhenEveryFieldAgrees) {
  Bytes data = Text("the data fork, 37 bytes long........."), resource(300, 0xEE);
  struct Case {
    const char* what;
    Bytes stream;
    Bytes written;
  } cases[] = {
      {"data and resource forks", MacBinaryStream("Read Me", data, resource), data},
      {"data fork only", MacBinaryStream("Read Me", data, {}), data},
      {"resource fork only", MacBinaryStream("Read Me", {}, resource), resource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkResult walk = WalkBytes(ArchiveBytes({MacMember(c.stream), Named("after.txt", "after", 2)}));
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_TRUE(walk.members[0].extracted);  // the checksum covers the whole stream
    EXPECT_EQ(walk.members[0].output, c.written);
    EXPECT_EQ(walk.members[1].output, Text("after"));
  }
  // A level-1 member stamped with a DOS time, local like the Mac's clock.
  Member dos = MacMember(MacBinaryStream("Read Me", data, {}), 1);
  struct tm when = {};
  when.tm_year = 2025 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 11;
  when.tm_hour = 13;
  when.tm_min = 33;
  when.tm_sec = 58;
  uint32_t local = static_cast<uint32_t>(timegm(&when));
  dos.stamp = 0x5A2B6C3D;  // 2025-01-11 13:33:58
  PutBe32(dos.packed, 0x5F, local + kMacEpoch - 7200);
  WalkResult walk = WalkBytes(ArchiveBytes({dos}));
  ASSERT_EQ(walk.members.size(), 1u);
  EXPECT_EQ(walk.members[0].output, data);
}

// The MacBinary form is a property of the stream, not of the method: a
// compressed member is read alike; the checksum still covers the whole
// stream. A file whose forks are both empty is an empty file.
TEST(LzhMacBinary, CompressedMembersAndEmptyForks) {
  Bytes data = Text("the data fork, packed with -lh5-"), resource(150, 0x3C);
  Bytes stream = MacBinaryStream("Read Me", data, resource);
  StaticBlock block = FlatBlock(14, 4);
  BitWriter writer;
  PutBlockHeader(writer, static_cast<unsigned>(stream.size()), block);
  BlockWriter symbols(writer, block);
  symbols.Literals(stream);
  writer.Put(0, 16);
  Member packed = MacMember(writer.Bytes());
  packed.method = "-lh5-";
  packed.originalSize = static_cast<int64_t>(stream.size());
  packed.crc = BitwiseCrc16(stream);
  packed.crcGiven = true;

  Member empty = MacMember(MacBinaryStream("Empty", {}, {}), 2, "Empty");
  WalkResult walk = WalkBytes(ArchiveBytes({packed, empty, Named("after.txt", "after", 2)}));
  ASSERT_EQ(walk.members.size(), 3u);
  EXPECT_TRUE(walk.members[0].extracted);
  EXPECT_EQ(walk.members[0].output, data);
  EXPECT_TRUE(walk.members[1].extracted);
  EXPECT_EQ(walk.members[1].output, Bytes());
  EXPECT_EQ(walk.members[2].output, Text("after"));
}

// One field that disagrees, or another MacBinary version: the stream is
// written as it is stored.
TEST(LzhMacBinary, AnyDisagreementWritesTheWholeStream) {
  Bytes data = Text("data fork bytes"), resource(40, 0x11);
  struct Case {
    const char* what;
    void (*spoil)(Bytes& stream, Member& m);
  } cases[] = {
      {"byte 0 set", [](Bytes& s, Member&) { s[0] = 1; }},
      {"byte 0x4A set", [](Bytes& s, Member&) { s[0x4A] = 1; }},
      {"byte 0x52 set", [](Bytes& s, Member&) { s[0x52] = 1; }},
      {"a later version's 0x7A", [](Bytes& s, Member&) { s[0x7A] = 0x81; }},
      {"name length 0", [](Bytes& s, Member&) { s[1] = 0; }},
      {"name length 64", [](Bytes& s, Member&) { s[1] = 64; }},
      {"another name", [](Bytes& s, Member&) { s[3] = 'E'; }},
      {"bytes after the name", [](Bytes& s, Member&) { s[2 + 7] = 'x'; }},
      {"data fork length off", [](Bytes& s, Member&) { s[0x56] += 128; }},
      {"resource fork length off", [](Bytes& s, Member&) { s[0x5A] += 200; }},
      {"time 15 hours off", [](Bytes& s, Member&) { PutBe32(s, 0x5F, kMemberTime + kMacEpoch + 54000); }},
      {"not a Mac member", [](Bytes&, Member& m) { m.osId = 'U'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stream = MacBinaryStream("Read Me", data, resource);
    Member m = MacMember(stream);
    c.spoil(m.packed, m);
    m.crcGiven = false;
    WalkResult walk = WalkBytes(ArchiveBytes({m}));
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_TRUE(walk.members[0].extracted);
    EXPECT_EQ(walk.members[0].output, m.packed);
  }
  // Shorter than a MacBinary header: written whole.
  Member tiny = MacMember(Text("tiny"));
  WalkResult walk = WalkBytes(ArchiveBytes({tiny}));
  ASSERT_EQ(walk.members.size(), 1u);
  EXPECT_EQ(walk.members[0].output, Text("tiny"));
}

}  // namespace
