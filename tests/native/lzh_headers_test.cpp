// The LZH header walk on hand-built archives: each level's layout, extended
// headers in any order, folders and links, and damaged sizes.
#include <gtest/gtest.h>

#include "lzh_builder.h"

namespace {

using namespace lzhtest;

const std::string kData = "The quick brown fox jumps over the lazy dog.\r\n";

// One member of each level in one archive: the walk moves from one layout to
// the next by each level's own arithmetic.
TEST(LzhWalk, MembersOfAllLevelsFollowEachOther) {
  Member zero = Stored("\\DOS\\ZERO.TXT", kData, 0);
  Member one = Stored("one.txt", kData + "1", 1);
  one.extended = {DirectoryHeader("unix/dir")};
  Member two = Stored("", kData + "22", 2);
  two.extended = {NameHeader("two.txt"), DirectoryHeader("level2")};
  two.stamp = 1700000000;
  Member after = Stored("after.txt", "end", 0);
  WalkResult walk = WalkBytes(ArchiveBytes({zero, one, two, after}));

  EXPECT_EQ(walk.outcome, WalkEnd);
  EXPECT_EQ(walk.messages, 0);
  ASSERT_EQ(walk.members.size(), 4u);
  const char* names[] = {"\\DOS\\ZERO.TXT", "unix\\dir\\one.txt", "level2\\two.txt", "after.txt"};
  const std::string datas[] = {kData, kData + "1", kData + "22", "end"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(walk.members[i].storedName, names[i]);
    EXPECT_EQ(walk.members[i].method, '0');
    EXPECT_TRUE(walk.members[i].extracted);
    EXPECT_EQ(walk.members[i].output, FromText(datas[i]));
    EXPECT_EQ(walk.members[i].compressedSize, static_cast<int32_t>(datas[i].size()));
  }
  EXPECT_FALSE(walk.members[0].hasUtcTime);
  EXPECT_TRUE(walk.members[2].hasUtcTime);
  EXPECT_EQ(walk.members[2].utcFileTime, (1700000000ull + 11644473600ull) * 10000000ull);
}

// The directory example: 0x02 'a' 0xFF 'b' 'c' 0xFF, then a size of 0.
TEST(LzhWalk, DirectoryHeaderBecomesABackslashPrefix) {
  struct Case {
    Extended directory;
    const char* name;
    const char* stored;
  } cases[] = {
      {{2, {'a', 0xFF, 'b', 'c', 0xFF}}, "X.TXT", "a\\bc\\X.TXT"},
      {{2, {'d', 'i', 'r', 0xFF, 's', 'u', 'b', 0xFF}}, "F", "dir\\sub\\F"},
      {{2, {'n', 'o', 'c', 'l', 'o', 's', 'e'}}, "F", "noclose\\F"},  // backslash appended
      {{2, {'c', 'u', 't', 0xFF, 0, 'x', 0xFF}}, "F", "cut\\F"},      // a zero byte ends it
      {{2, {}}, "F", "F"},                                            // empty: no prefix
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Member m = Stored(c.name, kData, 1);
    m.extended = {c.directory};
    WalkResult walk = WalkBytes(ArchiveBytes({m}));
    ASSERT_EQ(walk.members.size(), 1u);
    EXPECT_EQ(walk.members[0].storedName, c.stored);
    EXPECT_TRUE(walk.members[0].extracted);
  }
}

// Level 1 counts the extended headers in the compressed size; wherever the
// directory header stands, the data starts after the last extended header
// and a stored member copies exactly its data.
TEST(LzhWalk, LevelOneWalksEveryExtendedHeader) {
  Extended crc = {0x00, {0x12, 0x34}};
  Extended attribute = {0x40, {0x20, 0x00}};
  Extended unixTime = {0x54, {0x00, 0xF1, 0x53, 0x65}};
  Extended unixMode = {0x50, {0xA4, 0x81}};
  std::vector<std::vector<Extended>> orders = {
      {crc, DirectoryHeader("first")},
      {crc, attribute, DirectoryHeader("first")},
      {unixTime, DirectoryHeader("first"), unixMode},
      {unixMode, unixTime, attribute, DirectoryHeader("first")},
  };
  for (const auto& chain : orders) {
    SCOPED_TRACE(chain.size());
    Member m = Stored("file.bin", kData, 1);
    m.extended = chain;
    Member next = Stored("next.bin", "next", 1);
    next.extended = {attribute, DirectoryHeader("second/deeper")};
    WalkResult walk = WalkBytes(ArchiveBytes({m, next}));
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_EQ(walk.members[0].storedName, "first\\file.bin");
    EXPECT_EQ(walk.members[0].compressedSize, static_cast<int32_t>(kData.size()));
    EXPECT_EQ(walk.members[0].output, FromText(kData));
    EXPECT_TRUE(walk.members[0].extracted);
    EXPECT_EQ(walk.members[1].storedName, "second\\deeper\\next.bin");
    EXPECT_EQ(walk.members[1].output, FromText("next"));
  }
}

TEST(LzhWalk, LevelOneNameHeaderReplacesTheNameField) {
  Member m = Stored("SHORT.TXT", kData, 1);
  m.extended = {DirectoryHeader("d"), NameHeader("A much longer name.text")};
  WalkResult walk = WalkBytes(ArchiveBytes({m}));
  ASSERT_EQ(walk.members.size(), 1u);
  EXPECT_EQ(walk.members[0].storedName, "d\\A much longer name.text");
}

// Amiga tools put a comment after a zero byte in the name field.
TEST(LzhWalk, NameIsCutAtAZeroByte) {
  Member zero = Stored(std::string("NOTE.TXT\0a comment", 18), kData, 0);
  Member one = Stored(std::string("one.txt\0more", 12), kData, 1);
  one.extended = {DirectoryHeader("d")};
  WalkResult walk = WalkBytes(ArchiveBytes({zero, one}));
  ASSERT_EQ(walk.members.size(), 2u);
  EXPECT_EQ(walk.members[0].storedName, "NOTE.TXT");
  EXPECT_EQ(walk.members[1].storedName, "d\\one.txt");
  EXPECT_EQ(walk.members[1].output, FromText(kData));
}

// Unix and OS-9 tools keep a time stamp and an owner after the CRC of a
// level-0 header; the area is skipped and the data found behind it.
TEST(LzhWalk, LevelZeroExtensionAreaIsSkipped) {
  Member m = Stored("unix.txt", kData, 0);
  m.levelZeroArea = {'U', 0x00, 0xF1, 0x53, 0x65, 0xA4, 0x81, 0xE8, 0x03, 0xE8, 0x03};
  Member next = Stored("next.txt", "next", 0);
  WalkResult walk = WalkBytes(ArchiveBytes({m, next}));
  ASSERT_EQ(walk.members.size(), 2u);
  EXPECT_EQ(walk.members[0].storedName, "unix.txt");
  EXPECT_EQ(walk.members[0].dataPosition, 22 + 8 + 2 + 11);
  EXPECT_EQ(walk.members[0].output, FromText(kData));
  EXPECT_TRUE(walk.members[0].extracted);
  EXPECT_EQ(walk.members[1].output, FromText("next"));
}

// Folder entries carry an empty name field and their path in a directory
// header; -lhd- never reaches the method dispatch.
TEST(LzhWalk, FoldersAndLinks) {
  std::vector<Member> members;
  for (int level = 0; level <= 2; ++level) {
    Member folder = Stored(level == 0 ? "zero\\folder\\" : "", "", level);
    folder.method = "-lhd-";
    if (level > 0) folder.extended = {DirectoryHeader(level == 1 ? "one/folder" : "two/folder")};
    members.push_back(folder);
  }
  Member link = Stored("", "", 2);
  link.method = "-lhd-";
  link.extended = {NameHeader("current|../target"), DirectoryHeader("two")};
  members.push_back(link);
  members.push_back(Stored("last.txt", "last", 2));
  members.back().extended = {NameHeader("last.txt")};

  WalkResult walk = WalkBytes(ArchiveBytes(members));
  EXPECT_EQ(walk.outcome, WalkEnd);
  EXPECT_EQ(walk.messages, 0);
  ASSERT_EQ(walk.members.size(), 5u);
  const char* names[] = {"zero\\folder\\", "one\\folder\\", "two\\folder\\"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(walk.members[i].storedName, names[i]);
    EXPECT_EQ(walk.members[i].method, 'd');
    EXPECT_TRUE(walk.members[i].isFolder);
    EXPECT_FALSE(walk.members[i].isLink);
  }
  EXPECT_EQ(walk.members[3].storedName, "two\\current|../target");
  EXPECT_TRUE(walk.members[3].isLink);
  EXPECT_FALSE(walk.members[3].isFolder);
  EXPECT_EQ(walk.members[4].output, FromText("last"));
}

// Japanese names in Shift-JIS: trail bytes 0x5C ("\") and 0x7C ("|") stay
// inside their characters, so a folder named with \u30dd (83 7C) is a folder,
// not a link, and \u8868 (95 5C) splits nothing. 0xFF separates the
// directory's components before the name is decoded.
TEST(LzhWalk, ShiftJisNamesDecodeWhole) {
  std::vector<Member> members;
  Member folder = Stored("", "", 2);
  folder.method = "-lhd-";
  folder.extended = {DirectoryHeader("\x83\x7c\x81\x5b\x83\x67/\x95\x5c")};
  members.push_back(folder);
  members.push_back(Stored("\x95\x5c\x8e\xa6\\\x83\x7c.txt", "level0", 0));
  Member named = Stored("", "level2", 2);
  named.extended = {NameHeader("\x8e\xa6.txt"), DirectoryHeader("\x95\x5c")};
  members.push_back(named);

  WalkResult walk = WalkBytes(ArchiveBytes(members));
  EXPECT_EQ(walk.messages, 0);
  ASSERT_EQ(walk.members.size(), 3u);
  EXPECT_EQ(walk.members[0].name, u"\u30dd\u30fc\u30c8\\\u8868\\");
  EXPECT_TRUE(walk.members[0].isFolder);
  EXPECT_FALSE(walk.members[0].isLink);
  EXPECT_EQ(walk.members[1].name, u"\u8868\u793a\\\u30dd.txt");
  EXPECT_EQ(walk.members[1].output, FromText("level0"));
  EXPECT_EQ(walk.members[2].name, u"\u8868\\\u793a.txt");
  EXPECT_EQ(walk.members[2].output, FromText("level2"));
}

// Level 2's size counts every header byte, padding included; the data
// starts there and the compressed size counts the data alone.
TEST(LzhWalk, LevelTwoDataStartsAtTheTotalHeaderSize) {
  Member m = Stored("", kData, 2);
  m.extended = {NameHeader("padded.txt")};
  Bytes bytes = MemberBytes(m);
  uint32_t total = bytes[0] | (bytes[1] << 8);
  bytes.insert(bytes.begin() + total, 0x00);  // one padding byte inside the header
  bytes[0] = static_cast<uint8_t>(total + 1);
  Member named = Stored("", "next", 2);
  named.extended = {NameHeader("next.txt")};
  Bytes next = MemberBytes(named);
  bytes.insert(bytes.end(), next.begin(), next.end());
  bytes.push_back(0);
  WalkResult walk = WalkBytes(bytes);
  ASSERT_EQ(walk.members.size(), 2u);
  EXPECT_EQ(walk.members[0].storedName, "padded.txt");
  EXPECT_EQ(walk.members[0].dataPosition, static_cast<int32_t>(total + 1));
  EXPECT_EQ(walk.members[0].output, FromText(kData));
  EXPECT_EQ(walk.members[1].storedName, "next.txt");
  EXPECT_EQ(walk.members[1].output, FromText("next"));
}

TEST(LzhWalk, EndsWithOrWithoutTheClosingZeroAndBehindAStub) {
  Member a = Stored("a.txt", "alpha", 0);
  Member b = Stored("b.txt", "beta", 1);
  for (bool closing : {true, false}) {
    WalkResult walk = WalkBytes(ArchiveBytes({a, b}, closing));
    EXPECT_EQ(walk.outcome, WalkEnd);
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_EQ(walk.members[1].output, FromText("beta"));
  }
  Bytes stubbed(3000, 'M');
  Bytes archive = ArchiveBytes({a, b});
  stubbed.insert(stubbed.end(), archive.begin(), archive.end());
  TempFile file(stubbed);
  WalkResult walk = WalkArchive(file.path, true, &kPoradexHooks, 3000);
  ASSERT_EQ(walk.members.size(), 2u);
  EXPECT_EQ(walk.members[0].dataPosition, 3000 + 22 + 5 + 2);
  EXPECT_EQ(walk.members[0].output, FromText("alpha"));
}

TEST(LzhWalk, UnknownMethodIsListedAndNotDecoded) {
  Member next = Stored("next.txt", "next", 0);
  struct Case {
    const char* id;
    uint8_t method;
  };
  for (const Case& c : {Case{"-lh9-", '9'}, Case{"-lz8-", '8' | kLarcMethodBit}}) {
    SCOPED_TRACE(c.id);
    Member m = Stored("new.bin", kData, 1);
    m.method = c.id;
    WalkResult walk = WalkBytes(ArchiveBytes({m, next}));
    ASSERT_EQ(walk.members.size(), 2u);
    EXPECT_EQ(walk.members[0].method, c.method);
    EXPECT_FALSE(walk.members[0].extracted);
    EXPECT_EQ(walk.members[1].output, FromText("next"));
  }
  // Not an LZH method id: the archive is damaged from there on.
  Member other = Stored("other.bin", kData, 1);
  other.method = "-pm0-";
  WalkResult walk = WalkBytes(ArchiveBytes({next, other, next}));
  EXPECT_EQ(walk.outcome, WalkDamaged);
  EXPECT_EQ(walk.members.size(), 1u);
}

// A folder entry without any name, at every level and with either
// archiver's level-0 area, is a folder the walk passes: the files behind it
// are found. A file member without a name still stops the walk.
TEST(LzhWalk, NamelessFolderEntriesAreWalkedPast) {
  std::vector<Member> members;
  for (char os : {'K', 'U'}) {
    Member entry = Stored("", "", 0);
    entry.method = "-lhd-";
    entry.levelZeroArea = {static_cast<uint8_t>(os), 0, 0x00, 0xF1, 0x53, 0x65, 0xED, 0x41, 0xE8, 0x03, 0xE8, 0x03};
    members.push_back(entry);
  }
  for (int level = 1; level <= 3; ++level) {
    Member entry = Stored("", "", level);
    entry.method = "-lhd-";
    members.push_back(entry);
  }
  members.push_back(Stored("docs\\readme.txt", kData, 0));
  WalkResult walk = WalkBytes(ArchiveBytes(members));
  EXPECT_EQ(walk.outcome, WalkEnd);
  EXPECT_EQ(walk.messages, 0);
  ASSERT_EQ(walk.members.size(), 6u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(walk.members[i].storedName, "");
    EXPECT_TRUE(walk.members[i].isFolder);
    EXPECT_FALSE(walk.members[i].isLink);
  }
  EXPECT_EQ(walk.members[5].output, FromText(kData));

  Member nameless = Stored("", kData, 0);
  nameless.levelZeroArea = members[0].levelZeroArea;
  walk = WalkBytes(ArchiveBytes({members[0], nameless, Stored("after.txt", "x")}));
  EXPECT_EQ(walk.outcome, WalkNoName);
  EXPECT_EQ(walk.members.size(), 1u);
}

TEST(LzhWalk, EmptyStoredNameAborts) {
  std::vector<Member> cases;
  cases.push_back(Stored("", kData, 0));
  cases.push_back(Stored(std::string("\0tail", 5), kData, 1));
  cases.push_back(Stored("", kData, 2));  // level 2 without a name header
  for (const Member& m : cases) {
    WalkResult walk = WalkBytes(ArchiveBytes({Stored("first.txt", "1", 0), m}));
    EXPECT_EQ(walk.outcome, WalkNoName);
    EXPECT_EQ(walk.members.size(), 1u);
    ASSERT_EQ(walk.messages, 1);
    EXPECT_EQ(walk.lastMessage, "Error retreiving filename.");
    EXPECT_STREQ(NativeMessageAt(0).caption, "Archive error..");
  }
}

TEST(LzhWalk, LevelsAboveThreeAreDamage) {
  Member first = Stored("first.txt", "1", 0);
  Bytes bytes = ArchiveBytes({first, Stored("four.txt", kData, 1)});
  bytes[MemberBytes(first).size() + 20] = 4;
  WalkResult walk = WalkBytes(bytes);
  EXPECT_EQ(walk.outcome, WalkDamaged);
  EXPECT_EQ(walk.members.size(), 1u);
  EXPECT_EQ(walk.messages, 0);
}

// Sizes that do not fit their header or the file end the walk at the
// damaged header, as damage; members before it are still listed.
TEST(LzhWalk, DamagedSizesEndTheWalk) {
  struct Damage {
    const char* what;
    int level;
    void (*spoil)(Bytes& member);
  } damages[] = {
      {"level 0 header shorter than its name", 0, [](Bytes& b) { b[0] = 20; }},
      {"level 0 header beyond the file", 0, [](Bytes& b) { b.resize(24); }},
      {"level 1 header shorter than its fields", 1, [](Bytes& b) { b[0] = static_cast<uint8_t>(b[21] + 23); }},
      {"level 1 extended size below 3", 1, [](Bytes& b) { b[b[21] + 25] = 2; }},
      {"level 1 extended size beyond the compressed size", 1,
       [](Bytes& b) { b[b[21] + 25] = 200; }},
      {"level 1 chain that runs off the file", 1, [](Bytes& b) {
         b[7] = 0xFF; b[8] = 0xFF; b[9] = 0xFF; b[10] = 0x7F;  // compressed size far beyond
         b[b[21] + 25] = 0xF0; b[b[21] + 26] = 0xFF;
       }},
      {"level 2 total below its fixed part", 2, [](Bytes& b) { b[0] = 25; b[1] = 0; }},
      {"level 2 total beyond the file", 2, [](Bytes& b) { b[1] = 0x40; }},
      {"level 2 extended size beyond the total", 2, [](Bytes& b) { b[24] = 0xFF; }},
      {"level 2 second extended size beyond the total", 2, [](Bytes& b) {
         uint32_t firstEnd = 26 + b[24];
         b[firstEnd - 2] = 0x30;
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    Member m = Stored(damage.level == 2 ? "" : "victim.txt", kData, damage.level);
    if (damage.level > 0) m.extended = {DirectoryHeader("dir"), NameHeader("victim.txt")};
    Bytes first = MemberBytes(Stored("first.txt", "1", 0));
    Bytes victim = MemberBytes(m);
    damage.spoil(victim);
    Bytes archive = first;
    archive.insert(archive.end(), victim.begin(), victim.end());
    Bytes tail = MemberBytes(Stored("after.txt", "2", 0));
    if (victim.size() > 24) archive.insert(archive.end(), tail.begin(), tail.end());
    WalkResult walk = WalkBytes(archive);
    EXPECT_EQ(walk.outcome, WalkDamaged);
    EXPECT_EQ(walk.messages, 0);
    ASSERT_GE(walk.members.size(), 1u);
    EXPECT_EQ(walk.members.size(), 1u);
  }
}

// The walk takes names of any length the headers allow, whole up to the
// stored-name buffer and clipped inside it beyond.
TEST(LzhWalk, LongNamesComeWholeUpToTheBuffer) {
  Member m = Stored("", kData, 2);
  m.extended = {DirectoryHeader(std::string(900, 'd')), NameHeader(std::string(600, 'n'))};
  Member full = Stored(std::string(233, 'z'), "z", 0);  // the longest a level-0 header holds
  Member huge = Stored("", "h", 2);
  huge.extended = {DirectoryHeader(std::string(5000, 'd')), NameHeader(std::string(5000, 'n'))};
  WalkResult walk = WalkBytes(ArchiveBytes({m, full, huge}));
  ASSERT_EQ(walk.members.size(), 3u);
  EXPECT_EQ(walk.members[0].storedName, std::string(900, 'd') + "\\" + std::string(600, 'n'));
  EXPECT_EQ(walk.members[0].name.size(), 1501u);
  EXPECT_EQ(walk.members[1].storedName, std::string(233, 'z'));
  EXPECT_EQ(walk.members[1].output, FromText("z"));
  EXPECT_EQ(walk.members[2].storedName.size(), static_cast<size_t>(kStoredNameBytes - 1));
  EXPECT_FALSE(walk.members[0].nameCut);
  EXPECT_TRUE(walk.members[2].nameCut);
  EXPECT_EQ(walk.members[2].output, FromText("h"));
}

}  // namespace
