// The ARJ header walk over archives the real archiver made and over our
// hand-built fixtures: which members are found, where the walk ends, what
// it says, and that stored members come out with their CRC-32 matching.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "arj/arj_format.h"
#include "arj_fixture.h"
#include "programs/merovin/merovin_hooks.h"
#include "tests/support/native_walk.h"

namespace {

namespace fx = arjfixture;

std::string DataDir() {
  const char* root = getenv("SFX_TEST_DATA");
  return std::string(root != nullptr ? root : "test_data") + "/arj";
}

std::string TempPath(const std::string& tag) {
  return std::string("/tmp/sfx_arj_walk_") + std::to_string(getpid()) + "_" + tag;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

struct SeenMember {
  std::string name;
  MemberHeader header;
  bool supported = false;
  bool passed = false;
  std::vector<uint8_t> output;
};

struct WalkResult {
  WalkOutcome outcome = WalkEnd;
  std::vector<SeenMember> members;
  std::vector<std::string> messages;  // "text / caption"
};

std::string MessageOf(int index) {
  return std::string(NativeMessageAt(index).text) + " / " + NativeMessageAt(index).caption;
}

// One walk as the driver runs it; every non-folder member up to
// `largestExtracted` bytes is extracted through the method dispatch.
WalkResult Walk(const std::string& path, int64_t archiveStart = 0, bool extract = true,
                uint64_t largestExtracted = UINT64_MAX) {
  WalkResult result;
  ClearNativeMessages();
  if (!OpenNativeArchive(path.c_str(), &kMerovinHooks, archiveStart)) {
    ADD_FAILURE() << "cannot open " << path;
    return result;
  }
  std::string output = TempPath("member");
  result.outcome = WalkNativeArchive([&]() {
    SeenMember seen;
    seen.name = gSfx.member.storedName;
    seen.header = gSfx.member;
    if (extract && !gSfx.member.isFolder && gSfx.member.originalSize <= largestExtracted) {
      NativeExtraction extraction = ExtractCurrentMember(output.c_str());
      seen.supported = extraction.supported;
      seen.passed = extraction.passed;
      if (extraction.supported) seen.output = ReadWholeFile(output);
    }
    result.members.push_back(seen);
    return true;
  });
  CloseNativeArchive();
  unlink(output.c_str());
  for (int i = 0; i < NativeMessageCount(); ++i) result.messages.push_back(MessageOf(i));
  return result;
}

WalkResult WalkBytes(const std::vector<uint8_t>& bytes, int32_t archiveStart = 0) {
  std::string path = TempPath("archive.arj");
  WriteFile(path, bytes);
  WalkResult result = Walk(path, archiveStart);
  unlink(path.c_str());
  return result;
}

std::vector<std::string> NamesOf(const WalkResult& result) {
  std::vector<std::string> names;
  for (const SeenMember& member : result.members) names.push_back(member.name);
  return names;
}

const char* const kPasswordMessage = "Password encrypted! / Unsupported...";
const char* const kVolumeMessage = "Multi-volume archives are not supported / Unsupported...";
const char* const kFilenameMessage = "Error retreiving filename. / Archive error..";

// ---- Archives made by the real archiver ----

const std::vector<std::string> kStoredNames = {
    "readme.txt",    "docs/guide.txt", "docs/deep/notes.txt", "empty.dat",
    "size32768.bin", "size32769.bin",  "size100000.bin"};
// The Linux archiver (host system 2) writes the modification time as a Unix
// time where the DOS stamp goes; the walk hands it on as a UTC file time.
const uint32_t kSourceStamp = 1622542830;  // 2021-06-01 10:20:30 UTC
const uint64_t kSourceFileTime = 132670164300000000ull;

void ExpectStoredMembersMatchSources(const WalkResult& result) {
  ASSERT_EQ(NamesOf(result), kStoredNames);
  for (const SeenMember& member : result.members) {
    SCOPED_TRACE(member.name);
    std::vector<uint8_t> source = ReadWholeFile(DataDir() + "/src/" + member.name);
    EXPECT_EQ(member.header.method, 0);
    EXPECT_EQ(member.header.compressedSize, static_cast<int32_t>(source.size()));
    EXPECT_EQ(member.header.originalSize, static_cast<int32_t>(source.size()));
    EXPECT_EQ(member.header.checksum, fx::Crc32(source));
    EXPECT_EQ(static_cast<uint32_t>(member.header.dosDate) << 16 | member.header.dosTime, kSourceStamp);
    EXPECT_TRUE(member.header.hasUtcTime);
    EXPECT_EQ(member.header.utcFileTime, kSourceFileTime);
    EXPECT_FALSE(member.header.isFolder);
    EXPECT_EQ(member.header.nextHeaderPosition, member.header.dataPosition + member.header.compressedSize);
    EXPECT_TRUE(member.supported);
    EXPECT_TRUE(member.passed);
    EXPECT_EQ(member.output, source);
  }
}

TEST(ArjRealArchiveTest, StoredMembersWithFoldersCommentsAndChunkSizes) {
  WalkResult result = Walk(DataDir() + "/stored.arj");
  EXPECT_EQ(result.outcome, WalkEnd);
  EXPECT_TRUE(result.messages.empty());
  ExpectStoredMembersMatchSources(result);
  // The file comments lie between the name and the data.
  const MemberHeader& readme = result.members[0].header;
  EXPECT_GE(readme.dataPosition - readme.headerPosition,
            4 + 46 + 11 + static_cast<int>(sizeof "Comment on readme.txt") + 4 + 2);
  // The walk reaches the end marker, which ends the file.
  std::vector<uint8_t> file = ReadWholeFile(DataDir() + "/stored.arj");
  EXPECT_EQ(static_cast<size_t>(result.members.back().header.nextHeaderPosition) + 4, file.size());
}

TEST(ArjRealArchiveTest, ExtendedHeaderOnEveryMemberIsStepped) {
  std::string path = DataDir() + "/extended.arj";
  WalkResult result = Walk(path);
  EXPECT_EQ(result.outcome, WalkEnd);
  EXPECT_TRUE(result.messages.empty());
  ExpectStoredMembersMatchSources(result);
  // Each member really carries one: the size after the header CRC is not 0.
  std::vector<uint8_t> file = ReadWholeFile(path);
  for (const SeenMember& member : result.members) {
    size_t crcAt = static_cast<size_t>(member.header.headerPosition) + 4 + 46 + member.name.size() + 2;
    ASSERT_LT(crcAt + 6, file.size());
    EXPECT_NE(ReadLe16(&file[crcAt + 4]), 0) << member.name;
  }
}

TEST(ArjRealArchiveTest, GarbledThirdMemberEndsEveryPass) {
  std::string path = DataDir() + "/garbled.arj";
  for (int pass = 0; pass < 2; ++pass) {
    WalkResult result = Walk(path);
    EXPECT_EQ(result.outcome, WalkGarbled);
    EXPECT_EQ(NamesOf(result), (std::vector<std::string>{"first.txt", "second.txt"}));
    EXPECT_EQ(result.messages, std::vector<std::string>{kPasswordMessage});
    for (const SeenMember& member : result.members) {
      EXPECT_TRUE(member.passed) << member.name;
      EXPECT_EQ(member.output, ReadWholeFile(DataDir() + "/src/" + member.name));
    }
  }
}

TEST(ArjRealArchiveTest, FolderEntryIsMarked) {
  WalkResult result = Walk(DataDir() + "/folders.arj");
  EXPECT_EQ(result.outcome, WalkEnd);
  ASSERT_EQ(NamesOf(result), (std::vector<std::string>{"docs/readme.txt", "docs"}));
  EXPECT_FALSE(result.members[0].header.isFolder);
  EXPECT_TRUE(result.members[0].passed);
  EXPECT_TRUE(result.members[1].header.isFolder);
  EXPECT_EQ(result.members[1].header.compressedSize, 0);
}

// A set made by `arj -v`: the first volume's whole member comes out, the
// member split across volumes is refused and said to be; a later volume
// holds only the split member.
TEST(ArjRealArchiveTest, VolumesOfASetRefuseTheSplitMember) {
  WalkResult first = Walk(DataDir() + "/volume.arj");
  EXPECT_EQ(first.outcome, WalkSplitVolume);
  ASSERT_EQ(NamesOf(first), std::vector<std::string>{"readme.txt"});
  EXPECT_TRUE(first.members[0].passed);
  EXPECT_EQ(first.members[0].output, ReadWholeFile(DataDir() + "/src/readme.txt"));
  EXPECT_EQ(first.messages, std::vector<std::string>{kVolumeMessage});
  for (const char* later : {"/volume.a01", "/volume.a02"}) {
    SCOPED_TRACE(later);
    WalkResult result = Walk(DataDir() + later);
    EXPECT_EQ(result.outcome, WalkSplitVolume);
    EXPECT_TRUE(result.members.empty());
    EXPECT_EQ(result.messages, std::vector<std::string>{kVolumeMessage});
  }
}

TEST(ArjRealArchiveTest, ArchiveBehindAStub) {
  std::vector<uint8_t> stub(27136, 0x4D);
  std::vector<uint8_t> archive = ReadWholeFile(DataDir() + "/garbled.arj");
  ASSERT_FALSE(archive.empty());
  stub.insert(stub.end(), archive.begin(), archive.end());
  WalkResult result = WalkBytes(stub, 27136);
  EXPECT_EQ(NamesOf(result), (std::vector<std::string>{"first.txt", "second.txt"}));
  EXPECT_GT(result.members[0].header.headerPosition, 27136);
  EXPECT_TRUE(result.members[1].passed);
}

// ---- The fixture writer against the real archiver ----

// Takes from the real archive only what the archiver makes up as it runs:
// the main header's time stamps and password-modifier byte, and each
// member's password-modifier byte and its access and status-change times.
void CopyVaryingFields(const std::vector<uint8_t>& real, const WalkResult& walk, fx::Archive* archive) {
  archive->passwordModifier = real[11];
  archive->created = ReadLe32(&real[12]);
  archive->modified = ReadLe32(&real[16]);
  for (size_t i = 0; i < archive->members.size(); ++i) {
    size_t header = static_cast<size_t>(walk.members[i].header.headerPosition);
    archive->members[i].passwordModifier = real[header + 11];
    archive->members[i].accessStamp = ReadLe32(&real[header + 38]);
    archive->members[i].createdStamp = ReadLe32(&real[header + 42]);
  }
}

// Where two byte strings first differ, for a readable failure.
std::string FirstDifference(const std::vector<uint8_t>& built, const std::vector<uint8_t>& real) {
  size_t i = 0;
  while (i < built.size() && i < real.size() && built[i] == real[i]) ++i;
  if (i == built.size() && i == real.size()) return "same";
  char text[128];
  snprintf(text, sizeof text, "offset %zu: built %d, real %d (sizes %zu, %zu)", i,
           i < built.size() ? built[i] : -1, i < real.size() ? real[i] : -1, built.size(),
           real.size());
  return text;
}

fx::Member SourceMember(const std::string& name, const std::string& comment = "") {
  fx::Member member;
  member.name = name;
  member.comment = comment;
  member.data = ReadWholeFile(DataDir() + "/src/" + name);
  member.hostOs = 2;
  member.stamp = kSourceStamp;
  return member;
}

TEST(ArjFixtureTest, BuildsTheBytesTheArchiverWrites) {
  std::vector<uint8_t> real = ReadWholeFile(DataDir() + "/stored.arj");
  WalkResult walk = Walk(DataDir() + "/stored.arj", 0, false);
  ASSERT_EQ(walk.members.size(), kStoredNames.size());
  fx::Archive archive;
  archive.name = "stored.arj";
  archive.hostOs = 2;
  archive.comment = "Archive comment of the stored test archive.";
  for (const std::string& name : kStoredNames) archive.members.push_back(SourceMember(name));
  archive.members[0].comment = "Comment on readme.txt";
  archive.members[1].comment = "A longer comment on docs/guide.txt, kept well below the limit.";
  CopyVaryingFields(real, walk, &archive);
  EXPECT_EQ(FirstDifference(fx::BuildArchive(archive), real), "same");
}

TEST(ArjFixtureTest, BuildsTheFolderEntryTheArchiverWrites) {
  std::vector<uint8_t> real = ReadWholeFile(DataDir() + "/folders.arj");
  WalkResult walk = Walk(DataDir() + "/folders.arj", 0, false);
  ASSERT_EQ(walk.members.size(), 2u);
  fx::Archive archive;
  archive.name = "folders.arj";
  archive.hostOs = 2;
  fx::Member file = SourceMember("readme.txt");
  file.name = "docs/readme.txt";
  fx::Member folder;
  folder.name = "docs";
  folder.fileType = 3;
  folder.hostOs = 2;
  folder.stamp = kSourceStamp;
  archive.members = {file, folder};
  CopyVaryingFields(real, walk, &archive);
  EXPECT_EQ(FirstDifference(fx::BuildArchive(archive), real), "same");
}

// ---- Hand-built fixtures: the named cases ----

struct CaseExpectation {
  const char* name;
  std::vector<std::string> members;
  WalkOutcome outcome;
  std::vector<std::string> messages;
  std::vector<bool> passes;  // per member; empty: every member passes
};

const std::vector<std::string> kRefusedNames = {
    "C:x", "x:stream", "sub\\x:y", "con", "CONIN$", "conout$.txt", "COM\xc2\xb9", "sub\\LPT\xc2\xb2.txt",
    "a\x01" "b.txt", "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b", "dir\\f:y", "good.txt"};
const std::vector<std::string> kEscapingNames = {"\\abs\\escaped.txt", "/abs/slash.txt", "\\\\server\\share\\unc.txt",
                                                 "C:\\escaped_c.txt", "\\\\?\\C:\\long_c.txt", "..\\up.txt"};

// The paths the walk engine plans for the members to write, under D:\d;
// empty for a member it does not write.
std::vector<std::u16string> PlannedPaths(const std::vector<uint8_t>& bytes, bool storedPaths) {
  std::vector<std::u16string> paths;
  std::string path = TempPath("planned.arj");
  WriteFile(path, bytes);
  EXPECT_TRUE(OpenNativeArchive(path.c_str(), &kMerovinHooks));
  WalkNativePlans(
      [&](const MemberPlan& plan) {
        paths.push_back(plan.kind == PlanWrite ? plan.path : u"");
        return true;
      },
      storedPaths, u"D:\\d");
  CloseNativeArchive();
  unlink(path.c_str());
  return paths;
}

// The decoded names of the two fixtures through the driver's checks, with
// stored paths (the whole name) and without (the bare name).
TEST(ArjFixtureWalkTest, RefusedAndEscapingNamesMeetThePathChecks) {
  struct Expected {
    const char* fixture;
    std::vector<const char16_t*> withPaths;     // the member paths formed; null: refused
    std::vector<const char16_t*> withoutPaths;
  };
  const Expected expected[] = {
      {"refused-names",
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, u"D:\\d\\good.txt"},
       {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, u"D:\\d\\good.txt"}},
      {"escaping-names",
       {u"D:\\d\\abs\\escaped.txt", u"D:\\d\\abs\\slash.txt", u"D:\\d\\server\\share\\unc.txt", nullptr, nullptr,
        nullptr},
       {u"D:\\d\\escaped.txt", u"D:\\d\\slash.txt", u"D:\\d\\unc.txt", u"D:\\d\\escaped_c.txt", u"D:\\d\\long_c.txt",
        u"D:\\d\\up.txt"}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.fixture);
    std::vector<uint8_t> bytes = fx::FindNamedCase(e.fixture)->build();
    for (bool storedPaths : {true, false}) {
      SCOPED_TRACE(storedPaths ? "with stored paths" : "without");
      const std::vector<const char16_t*>& wanted = storedPaths ? e.withPaths : e.withoutPaths;
      std::vector<std::u16string> planned = PlannedPaths(bytes, storedPaths);
      ASSERT_EQ(planned.size(), wanted.size());
      for (size_t i = 0; i < planned.size(); ++i)
        EXPECT_EQ(planned[i], wanted[i] != nullptr ? wanted[i] : u"") << "member " << i;
    }
  }
}

// The stored path of the "longest-headers" case, as the walk keeps it.
std::string LongestStoredPath() {
  std::string path;
  while (path.size() < 2543) path += std::string(99, static_cast<char>('p' + path.size() / 100 % 8)) + "/";
  path.resize(2543);
  return path + "/long.txt";
}

TEST(ArjFixtureWalkTest, NamedCases) {
  const std::string longName = std::string(251, 'n') + ".txt";
  const std::vector<std::string> abc = {"a.txt", "b.txt", "c.txt"};
  std::string kanji296;
  for (int i = 0; i < 296; ++i) kanji296 += "\xe8\xa1\xa8";
  const CaseExpectation cases[] = {
      {"plain", abc, WalkEnd, {}, {}},
      {"end-only", {}, WalkEnd, {}, {}},
      {"garbled-main", {}, WalkGarbled, {kPasswordMessage}, {}},
      {"garbled-third", {"a.txt", "b.txt"}, WalkGarbled, {kPasswordMessage}, {}},
      {"empty-name", {"a.txt"}, WalkNoName, {kFilenameMessage}, {}},
      {"empty-archive-name", {}, WalkNoName, {kFilenameMessage}, {}},
      {"method5-first", {"a.txt", "b.txt"}, WalkEnd, {}, {false, true}},
      {"long-name", {"a.txt", longName, "c.txt"}, WalkEnd, {}, {}},
      {"name-300", {"a.txt", std::string(296, 'n') + ".txt", "c.txt"}, WalkEnd, {}, {}},
      {"name-300-kanji", {"a.txt", std::string(256, 'f'), std::string(256, 'f') + "\\in.txt", kanji296 + ".txt", "c.txt"}, WalkEnd, {}, {}},
      {"refused-names", kRefusedNames, WalkEnd, {}, {}},
      {"escaping-names", kEscapingNames, WalkEnd, {}, {}},
      {"sjis-names", {"\x95\x5c\x8e\xa6.txt", "\x83\x7c\x81\x5b\x83\x67\\\x95\x5c\x8e\xa6.txt"}, WalkEnd, {}, {}},
      {"folders", {"docs", "docs/readme.txt"}, WalkEnd, {}, {}},
      {"device-name", {"con.txt", "sub/aux", "ok.txt"}, WalkEnd, {}, {}},
      {"dotdot", {"..\\x.txt", ".. \\z.txt", "...\\y.txt", "good.txt"}, WalkEnd, {}, {}},
      {"comments", abc, WalkEnd, {}, {}},
      // The bytes behind the end marker are read with it, but an end
      // marker has no flags.
      {"trailing-bytes", abc, WalkEnd, {}, {}},
      // No id, or a CRC that fails: damage, whatever the garbled bit says.
      {"junk-after-members", abc, WalkDamaged, {}, {}},
      {"garbled-bit-bad-crc", abc, WalkDamaged, {}, {}},
      {"no-end-marker", abc, WalkEnd, {}, {}},
      {"first-header-30", abc, WalkEnd, {}, {}},
      {"first-header-small", {"a.txt"}, WalkDamaged, {}, {}},
      // A comment of 2000 bytes still fits the basic header.
      {"no-nul-comment", abc, WalkEnd, {}, {}},
      {"longest-headers", {LongestStoredPath(), "b.txt", "c.txt"}, WalkEnd, {}, {}},
      {"overlong-header", {"a.txt"}, WalkDamaged, {}, {}},
      {"bidi-names", {"invoice\xE2\x80\xAEtxt.exe", "docs\xE2\x81\xA6/x.txt", "plain.txt"}, WalkEnd, {}, {}},
      {"clash-file-then-folder", {"X", "x", "x/in.txt", "ok.txt"}, WalkEnd, {}, {}},
      {"clash-folder-then-file", {"d", "d/in.txt", "D", "after.txt"}, WalkEnd, {}, {}},
      {"extended-headers", abc, WalkEnd, {}, {}},
      {"sizes", {"empty.bin", "chunk32768.bin", "chunk32769.bin", "big100000.bin"}, WalkEnd, {}, {}},
      {"bad-crc", abc, WalkEnd, {}, {true, false, true}},
      {"cut-data", {"a.txt", "b.txt"}, WalkCutShort, {}, {}},
      {"bad-header-crc", {"a.txt"}, WalkDamaged, {}, {}},
      {"volume-continues", {"a.txt"}, WalkSplitVolume, {kVolumeMessage}, {}},
      {"volume-continued", {}, WalkSplitVolume, {kVolumeMessage}, {}},
      {"seasons",
       {"summer-2023-07-14.txt", "winter-2024-01-05.txt", "spring-2024-03-31-0130.txt", "spring-2024-03-31-0330.txt",
        "autumn-2024-10-27-0130.txt", "autumn-2024-10-27-0330.txt"},
       WalkEnd, {}, {}},
  };
  ASSERT_EQ(std::size(cases), fx::NamedCases().size()) << "every named case has its expectation";
  for (const CaseExpectation& c : cases) {
    SCOPED_TRACE(c.name);
    const fx::NamedCase* named = fx::FindNamedCase(c.name);
    ASSERT_NE(named, nullptr);
    WalkResult result = WalkBytes(named->build());
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(NamesOf(result), c.members);
    EXPECT_EQ(result.messages, c.messages);
    for (size_t i = 0; i < result.members.size(); ++i) {
      const SeenMember& member = result.members[i];
      if (member.header.isFolder) continue;
      bool expected = c.passes.empty() ? true : c.passes[i];
      EXPECT_EQ(member.passed, expected) << member.name;
    }
  }
}

// A stored member of 2.25 GiB (a hole in a sparse file): its sizes are
// taken unsigned, and the member behind it is found at its 64-bit position
// and extracted from there.
TEST(ArjFixtureWalkTest, MembersBeyondTwoGib) {
  const uint64_t kHuge = 0x90000000;
  fx::Archive archive;
  fx::Member huge = fx::StoredMember("huge.bin", "");
  huge.compressedSize = huge.originalSize = static_cast<int64_t>(kHuge);
  huge.crc = 0;
  archive.members = {fx::StoredMember("before.txt", "before the hole"), huge,
                     fx::StoredMember("after.txt", "after the hole")};
  fx::Layout layout;
  std::vector<uint8_t> bytes = fx::BuildArchive(archive, &layout);
  std::string path = TempPath("huge.arj");
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  size_t split = layout.dataOffsets[1];
  fwrite(bytes.data(), 1, split, file);
  ASSERT_EQ(fseeko(file, static_cast<off_t>(split + kHuge), SEEK_SET), 0);
  fwrite(bytes.data() + split, 1, bytes.size() - split, file);
  fclose(file);
  WalkResult result = Walk(path, 0, true, 1000);
  unlink(path.c_str());
  EXPECT_EQ(result.outcome, WalkEnd);
  ASSERT_EQ(NamesOf(result), (std::vector<std::string>{"before.txt", "huge.bin", "after.txt"}));
  EXPECT_EQ(result.members[1].header.compressedSize, kHuge);
  EXPECT_EQ(result.members[1].header.originalSize, kHuge);
  EXPECT_EQ(result.members[1].header.nextHeaderPosition, static_cast<int64_t>(split + kHuge));
  EXPECT_EQ(result.members[2].header.dataPosition, static_cast<int64_t>(layout.dataOffsets[2] + kHuge));
  EXPECT_TRUE(result.members[2].passed);
  EXPECT_EQ(result.members[2].output, fx::Bytes("after the hole"));
}

TEST(ArjFixtureWalkTest, MembersComeOutWithTheirBytes) {
  fx::Archive archive;
  archive.members = {fx::StoredMember("empty.bin", "")};
  for (size_t size : {1u, 32767u, 32768u, 32769u, 100000u}) {
    fx::Member member;
    member.name = "m" + std::to_string(size);
    member.data = fx::PatternBytes(size, static_cast<unsigned>(size));
    member.comment = fx::PatternText(size % 2000, 1);
    archive.members.push_back(member);
  }
  // Some members behind a 30-byte first header and extended headers.
  archive.members[2].firstHeaderSize = 30;
  archive.members[3].extendedHeaders = {std::vector<uint8_t>(65535, 1), {2}};
  archive.members[4].firstHeaderSize = 34;
  WalkResult result = WalkBytes(fx::BuildArchive(archive));
  EXPECT_EQ(result.outcome, WalkEnd);
  ASSERT_EQ(result.members.size(), archive.members.size());
  for (size_t i = 0; i < archive.members.size(); ++i) {
    SCOPED_TRACE(archive.members[i].name);
    EXPECT_TRUE(result.members[i].passed);
    EXPECT_EQ(result.members[i].output, archive.members[i].data);
  }
}

// Small members in a row: the walk takes a member's first bytes from the
// header's read when they lie in it, and the next header from the same
// read when the member lies in it whole, so most members cost no seek. A
// member whose extended headers reach past that read, one with a long
// comment, members that end just inside it, on its edge and just past it,
// skipped members between extracted ones, and a second walk of the same
// archive all come out with their bytes.
TEST(ArjFixtureWalkTest, SmallMembersInARowComeOutWithTheirBytes) {
  fx::Archive archive;
  std::mt19937 random(7);
  for (int i = 0; i < 80; ++i) {
    fx::Member member;
    member.name = "small" + std::to_string(i);
    size_t size = i % 10 == 9 ? 4100 + random() % 300 : random() % 3000;
    member.data = fx::PatternBytes(size, static_cast<unsigned>(i));
    archive.members.push_back(member);
  }
  archive.members[20].extendedHeaders = {std::vector<uint8_t>(9000, 3)};
  archive.members[30].comment = fx::PatternText(1999, 2);
  for (size_t largest : {static_cast<size_t>(UINT64_MAX), static_cast<size_t>(1500)}) {
    SCOPED_TRACE(largest);
    std::string path = TempPath("small.arj");
    WriteFile(path, fx::BuildArchive(archive));
    for (int walk = 0; walk < 2; ++walk) {
      WalkResult result = Walk(path, 0, true, largest);
      EXPECT_EQ(result.outcome, WalkEnd);
      ASSERT_EQ(result.members.size(), archive.members.size());
      for (size_t i = 0; i < archive.members.size(); ++i) {
        SCOPED_TRACE(archive.members[i].name);
        if (archive.members[i].data.size() > largest) continue;
        EXPECT_TRUE(result.members[i].passed);
        EXPECT_EQ(result.members[i].output, archive.members[i].data);
      }
    }
    unlink(path.c_str());
  }
}

TEST(ArjFixtureWalkTest, FieldsAndPositionsOfAMember) {
  fx::Archive archive;
  archive.comment = "about";
  fx::Member member = fx::StoredMember("dir/file.txt", "0123456789");
  member.method = 3;
  member.originalSize = 12345;
  member.crc = 0xDEADBEEF;
  member.stamp = fx::DosStamp(1999, 12, 31, 23, 59, 58);
  member.firstHeaderSize = 30;
  member.extendedHeaders = {{1, 2, 3}};
  archive.members = {member};
  fx::Layout layout;
  std::vector<uint8_t> bytes = fx::BuildArchive(archive, &layout);
  std::vector<uint8_t> stubbed(1000, 0);
  stubbed.insert(stubbed.end(), bytes.begin(), bytes.end());
  std::string path = TempPath("fields.arj");
  WriteFile(path, stubbed);
  WalkResult result = Walk(path, 1000, false);
  unlink(path.c_str());
  ASSERT_EQ(result.members.size(), 1u);
  const MemberHeader& header = result.members[0].header;
  EXPECT_STREQ(header.storedName, "dir/file.txt");
  EXPECT_EQ(header.method, 3);
  EXPECT_EQ(header.compressedSize, 10);
  EXPECT_EQ(header.originalSize, 12345);
  EXPECT_EQ(header.checksum, 0xDEADBEEFu);
  EXPECT_EQ(header.dosDate, (1999 - 1980) << 9 | 12 << 5 | 31);
  EXPECT_EQ(header.dosTime, 23 << 11 | 59 << 5 | 29);
  EXPECT_EQ(header.headerPosition, 1000 + static_cast<int32_t>(layout.headerOffsets[0]));
  EXPECT_EQ(header.dataPosition, 1000 + static_cast<int32_t>(layout.dataOffsets[0]));
  EXPECT_EQ(header.nextHeaderPosition, 1000 + static_cast<int32_t>(layout.endMarkerOffset));
  EXPECT_FALSE(header.isFolder);
  EXPECT_FALSE(header.isLink);
  EXPECT_FALSE(header.hasUtcTime);
}

TEST(ArjFixtureWalkTest, EndMarkerAsLastBytesKeepsTheRecordTail) {
  fx::Archive archive;
  archive.members = {fx::StoredMember("last.txt", "last member")};
  std::vector<uint8_t> bytes = fx::BuildArchive(archive);
  WalkResult result = WalkBytes(bytes);
  EXPECT_EQ(result.outcome, WalkEnd);
  ASSERT_EQ(result.members.size(), 1u);
  const ArjHeaderRecord& record = CurrentArjHeader();
  EXPECT_EQ(record.headerId(), kArjHeaderId);
  EXPECT_EQ(record.basicHeaderSize(), 0);
  // Only 4 bytes were there to read: the rest is still the member's.
  EXPECT_EQ(record.firstHeaderSize(), 46);
  EXPECT_EQ(record.compressedSize(), 11);
  EXPECT_EQ(record.crc32(), fx::Crc32(fx::Bytes("last member")));
}

// The garbled bit counts only on a header whose id and CRC hold: without
// them the bytes are no archive at the start, and damage after members,
// whichever way the bit is set.
TEST(ArjFixtureWalkTest, GarbledFlagIsBelievedOnlyBehindAnIntactHeader) {
  for (uint8_t flags : {uint8_t{0x01}, uint8_t{0x02}, uint8_t{0x11}}) {
    SCOPED_TRACE(flags);
    std::vector<uint8_t> notArj(40, 0);
    notArj[8] = flags;
    WalkResult result = WalkBytes(notArj);
    EXPECT_EQ(result.outcome, WalkEnd);
    EXPECT_TRUE(result.messages.empty());

    fx::Archive archive;
    archive.members = {fx::StoredMember("a.txt", "alpha")};
    archive.endMarker = false;
    archive.trailing = std::vector<uint8_t>(40, 0x5A);
    archive.trailing[8] = flags;
    result = WalkBytes(fx::BuildArchive(archive));
    EXPECT_EQ(result.outcome, WalkDamaged);
    EXPECT_EQ(NamesOf(result), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(result.messages.empty());
  }
}

// Random bytes where the end marker should be: the garbled bit is set half
// the time, and every time it is damage.
TEST(ArjFixtureWalkTest, RandomBytesAfterTheMembersAreDamage) {
  std::mt19937 random(23);
  for (int round = 0; round < 100; ++round) {
    fx::Archive archive;
    archive.members = {fx::StoredMember("a.txt", "alpha"), fx::StoredMember("b.txt", "bravo")};
    archive.endMarker = false;
    archive.trailing.resize(9 + random() % 200);
    for (uint8_t& byte : archive.trailing) byte = static_cast<uint8_t>(random());
    if (round % 3 == 0) archive.trailing[0] = 0x60, archive.trailing[1] = 0xEA;
    WalkResult result = WalkBytes(fx::BuildArchive(archive));
    EXPECT_EQ(result.outcome, WalkDamaged);
    EXPECT_EQ(NamesOf(result), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(result.messages.empty());
  }
}

// No ARJ header at the start: not an archive, and nothing said. A header id
// with nothing behind it, or a main header cut short, is a damaged archive.
TEST(ArjFixtureWalkTest, WrongMissingOrCutMainHeaders) {
  struct Input {
    std::vector<uint8_t> bytes;
    WalkOutcome outcome;
  } inputs[] = {
      {{}, WalkEnd},
      {{0x60}, WalkEnd},
      {{0x61, 0xEA, 0x20, 0x00}, WalkEnd},
      {std::vector<uint8_t>(5000, 0x60), WalkEnd},
      {{0x60, 0xEA}, WalkDamaged},
  };
  for (const Input& input : inputs) {
    WalkResult result = WalkBytes(input.bytes);
    EXPECT_EQ(result.outcome, input.outcome) << input.bytes.size();
    EXPECT_TRUE(result.members.empty());
    EXPECT_TRUE(result.messages.empty());
  }
  std::vector<uint8_t> whole = fx::BuildArchive(fx::Archive());
  for (size_t length : {size_t{4 + 34}, size_t{4 + 34 + 3}, whole.size() - 7}) {  // the last: inside the CRC
    SCOPED_TRACE(length);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
    WalkResult result = WalkBytes(cut);
    EXPECT_EQ(result.outcome, WalkDamaged);
    EXPECT_TRUE(result.messages.empty());
  }
}

// A member whose data would run past the end of the file is damage, whatever
// its size: the walk stops before it, as cut short there, and lists the
// members before it.
TEST(ArjFixtureWalkTest, DataRunningPastTheFileIsDamage) {
  for (int64_t size : {int64_t{0x80000000}, int64_t{0xFFFFFFFF}, int64_t{0x7FFFFFFF}, int64_t{0x10000}}) {
    SCOPED_TRACE(size);
    fx::Archive archive;
    fx::Member member = fx::StoredMember("odd.bin", "data");
    member.compressedSize = size;
    archive.members = {fx::StoredMember("first.txt", "first"), member, fx::StoredMember("next.txt", "next")};
    WalkResult result = WalkBytes(fx::BuildArchive(archive));
    EXPECT_EQ(result.outcome, WalkCutShort);
    EXPECT_EQ(NamesOf(result), std::vector<std::string>{"first.txt"});
  }
}

// Any byte of a local header's basic part or of its CRC changed: the CRC-32
// finds it and the walk stops there as damaged, after the member before it.
TEST(ArjFixtureWalkTest, EveryFlippedHeaderByteIsDamage) {
  fx::Archive archive;
  archive.members = {fx::StoredMember("a.txt", "alpha"), fx::StoredMember("dir/b.txt", "bravo"),
                     fx::StoredMember("c.txt", "charlie")};
  archive.members[1].comment = "a comment";
  fx::Layout layout;
  std::vector<uint8_t> bytes = fx::BuildArchive(archive, &layout);
  size_t header = layout.headerOffsets[1];
  size_t basicEnd = header + 4 + ReadLe16(&bytes[header + 2]) + 4;
  ASSERT_LT(basicEnd, layout.dataOffsets[1]);
  for (size_t at = header; at < basicEnd; ++at) {
    for (uint8_t flip : {uint8_t{0x20}, uint8_t{0x01}, uint8_t{0x80}}) {
      // Bit 0 of the flags byte is the garbled flag, which is told as such.
      if (at == header + 8 && flip == 0x01) continue;
      SCOPED_TRACE(std::to_string(at - header) + " ^ " + std::to_string(flip));
      std::vector<uint8_t> damaged = bytes;
      damaged[at] ^= flip;
      WalkResult result = WalkBytes(damaged);
      EXPECT_EQ(result.outcome, WalkDamaged);
      EXPECT_EQ(NamesOf(result), std::vector<std::string>{"a.txt"});
      EXPECT_TRUE(result.messages.empty());
    }
  }
  // The main header is covered in the same way.
  std::vector<uint8_t> damaged = bytes;
  damaged[10] ^= 0x20;
  EXPECT_EQ(WalkBytes(damaged).outcome, WalkDamaged);
}

// Random bytes where the archive should start, as behind a stub: never a
// member, never a crash; most often no header at all.
TEST(ArjFixtureWalkTest, RandomBytesAfterAStub) {
  std::mt19937 random(17);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes(1 + random() % 5000);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    // Now and then a true header id in front, so the CRC has to decide.
    if (round % 4 == 0 && bytes.size() >= 2) bytes[0] = 0x60, bytes[1] = 0xEA;
    WalkResult result = WalkBytes(bytes);
    EXPECT_TRUE(result.members.empty());
    EXPECT_NE(result.outcome, WalkGoOn);
  }
}

// Up to the basic header's longest: 2600 bytes less the fixed part, the
// names and their NULs.
TEST(ArjFixtureWalkTest, CommentLengthsUpToTheLongestHeader) {
  for (size_t length : {0u, 1u, 254u, 255u, 256u, 1998u, 1999u, 2000u, 2001u, 2002u, 2547u}) {
    SCOPED_TRACE(length);
    fx::Archive archive;
    archive.comment = fx::PatternText(2547 - length, 4);
    archive.members = {fx::StoredMember("a.txt", "a"), fx::StoredMember("b.txt", "b")};
    archive.members[0].comment = fx::PatternText(length, 5);
    archive.members[1].comment = fx::PatternText(length, 6);
    WalkResult result = WalkBytes(fx::BuildArchive(archive));
    EXPECT_EQ(NamesOf(result), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(result.members[0].passed && result.members[1].passed);
  }
}

}  // namespace
