// The walk engine's plan of each member kind, with and without stored
// paths, over small hand-built LZH archives (read back by lhasa), and the
// stop reasons of both formats with where the walk stopped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "arj_fixture.h"
#include "lzh_builder.h"
#include "programs/merovin/merovin_hooks.h"

namespace {

using namespace lzhtest;
namespace fx = arjfixture;

const char16_t kFolder[] = u"D:\\out";

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// What one plan says, copied out of the engine's buffers.
struct SeenPlan {
  PlanKind kind;
  std::u16string display;
  std::u16string path;
  bool pathFormed;
  NameRule rule;
  std::u16string part;  // of the judged name
  bool hasMethod;
};

std::vector<SeenPlan> PlansOf(const std::string& archive, bool storedPaths, const char16_t* folder = kFolder) {
  std::vector<SeenPlan> plans;
  EXPECT_TRUE(OpenNativeArchive(archive.c_str(), &kPoradexHooks));
  WalkNativePlans(
      [&](const MemberPlan& plan) {
        std::u16string name = plan.name;
        plans.push_back({plan.kind, plan.display, plan.path, plan.pathFormed, plan.refusal.rule,
                         name.substr(plan.refusal.start, plan.refusal.length), plan.method != nullptr});
        return true;
      },
      storedPaths, folder);
  CloseNativeArchive();
  return plans;
}

struct PlanCase {
  std::string name;
  std::string method;
  // With stored paths, then with the bare name.
  PlanKind withPaths;
  std::u16string pathWithPaths;  // empty: not checked
  NameRule rule;
  std::u16string part;
  PlanKind withoutPaths;
  std::u16string display;  // without paths
};

const std::string kOverlong = std::string(300, 'f') + ".txt";

const PlanCase kCases[] = {
    {"docs/readme.txt", "-lh5-", PlanWrite, u"D:\\out\\docs\\readme.txt", NameAccepted, u"", PlanWrite, u"readme.txt"},
    {"docs/", "-lhd-", PlanFolder, u"D:\\out\\docs", NameAccepted, u"", PlanFolder, u"docs"},
    // A folder entry for the destination itself makes the destination.
    {".", "-lhd-", PlanFolder, u"D:\\out", NameAccepted, u"", PlanFolder, u"."},
    {"lnk|target", "-lhd-", PlanLink, u"", NameAccepted, u"", PlanLink, u"lnk|target"},
    {"../up.txt", "-lh0-", PlanNameRefused, u"", NameLeadsUp, u"..", PlanWrite, u"up.txt"},
    {"sub/.. /x.txt", "-lh0-", PlanNameRefused, u"", NameLeadsUp, u".. ", PlanWrite, u"x.txt"},
    {"sub/con.txt", "-lh0-", PlanNameRefused, u"", NameNamesDevice, u"con", PlanNameRefused, u"con.txt"},
    {"LPT1 .log", "-lh0-", PlanNameRefused, u"", NameNamesDevice, u"LPT1", PlanNameRefused, u"LPT1 .log"},
    {"a:b.txt", "-lh0-", PlanNameRefused, u"", NameHoldsColon, u":", PlanNameRefused, u"a:b.txt"},
    {"d/q?.txt", "-lh0-", PlanNameRefused, u"", NameHoldsReserved, u"?", PlanNameRefused, u"q?.txt"},
    {"tab\x01.txt", "-lh0-", PlanNameRefused, u"", NameHoldsControl, u"\x01", PlanNameRefused, u"tab\x01.txt"},
    {"x/" + kOverlong, "-lh0-", PlanNameUnformed, u"D:\\out\\x\\" + Widen(kOverlong), NameOverlongPart,
     Widen(kOverlong), PlanNameUnformed, Widen(kOverlong)},
    {"./. ", "-lh0-", PlanNameUnformed, u"D:\\out\\.\\. ", NameLeavesNothing, u".\\. ", PlanNameUnformed, u". "},
    {"m/odd.bin", "-lh3-", PlanUnsupported, u"D:\\out\\m\\odd.bin", NameAccepted, u"", PlanUnsupported, u"odd.bin"},
};

// The name's folders in a directory header, as the archivers write them,
// which the walk turns into a prefix with backslashes.
std::string StoredNameOf(const PlanCase& c) {
  std::string stored = c.name;
  for (char& ch : stored)
    if (ch == '/') ch = '\\';
  return stored;
}

std::string WriteCaseArchive(TempFile& file) {
  std::vector<Member> members;
  for (const PlanCase& c : kCases) {
    size_t slash = c.name.rfind('/');
    std::string name = slash == std::string::npos ? c.name : c.name.substr(slash + 1);
    Member m = Stored(name, c.method == "-lhd-" ? "" : "data", 2);
    if (slash != std::string::npos) m.extended.push_back(DirectoryHeader(c.name.substr(0, slash)));
    m.method = c.method;
    members.push_back(m);
  }
  Bytes bytes = ArchiveBytes(members);
  FILE* out = fopen(file.path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), out);
  fclose(out);
  return file.path;
}

TEST(WalkPlan, EveryMemberKindWithAndWithoutStoredPaths) {
  TempFile file;
  std::string archive = WriteCaseArchive(file);
  std::vector<SeenPlan> withPaths = PlansOf(archive, true);
  std::vector<SeenPlan> withoutPaths = PlansOf(archive, false);
  ASSERT_EQ(withPaths.size(), std::size(kCases));
  ASSERT_EQ(withoutPaths.size(), std::size(kCases));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const PlanCase& c = kCases[i];
    SCOPED_TRACE(c.name);
    const SeenPlan& with = withPaths[i];
    EXPECT_EQ(with.kind, c.withPaths);
    EXPECT_EQ(with.display, Widen(StoredNameOf(c)));
    if (!c.pathWithPaths.empty()) EXPECT_EQ(with.path, c.pathWithPaths);
    EXPECT_EQ(with.rule, c.rule);
    EXPECT_EQ(with.part, c.part);
    EXPECT_EQ(with.hasMethod, c.withPaths == PlanWrite);
    EXPECT_EQ(with.pathFormed, c.withPaths == PlanWrite || c.withPaths == PlanUnsupported ||
                                   (c.withPaths == PlanFolder && c.pathWithPaths != kFolder));
    const SeenPlan& without = withoutPaths[i];
    EXPECT_EQ(without.kind, c.withoutPaths);
    EXPECT_EQ(without.display, c.display);
    if (without.kind == PlanWrite || without.kind == PlanUnsupported) EXPECT_EQ(without.path, kFolder + (u"\\" + c.display));
  }
  // 7z reads the same members, with the same bytes, from the archive
  // (lhasa stops at the folder entry named ".").
  FILE* pipe = popen(("7z l -slt '" + archive + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[1024];
  size_t listed = 0, bytes = 0, wanted = 0;
  while (fgets(line, sizeof line, pipe) != nullptr) {
    if (strncmp(line, "Size = ", 7) == 0) {
      ++listed;
      bytes += strtoul(line + 7, nullptr, 10);
    }
  }
  pclose(pipe);
  for (const PlanCase& c : kCases) wanted += c.method == "-lhd-" ? 0 : 4;
  EXPECT_EQ(listed, std::size(kCases));
  EXPECT_EQ(bytes, wanted);
}

// A folder entry without a name is the destination: a folder plan with no
// list entry, with or without stored paths; the member behind it is planned.
TEST(WalkPlan, ANamelessFolderEntryHasNoEntry) {
  Member entry = Stored("", "", 0);
  entry.method = "-lhd-";
  entry.levelZeroArea = {'U', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  TempFile file(ArchiveBytes({entry, Stored("after.txt", "data", 0)}));
  for (bool storedPaths : {true, false}) {
    SCOPED_TRACE(storedPaths);
    std::vector<bool> listed;
    std::vector<PlanKind> kinds;
    std::vector<std::u16string> paths;
    ASSERT_TRUE(OpenNativeArchive(file.path.c_str(), &kPoradexHooks));
    WalkNativePlans(
        [&](const MemberPlan& plan) {
          listed.push_back(plan.listed);
          kinds.push_back(plan.kind);
          paths.push_back(plan.path);
          return true;
        },
        storedPaths, kFolder);
    CloseNativeArchive();
    EXPECT_EQ(listed, (std::vector<bool>{false, true}));
    EXPECT_EQ(kinds, (std::vector<PlanKind>{PlanFolder, PlanWrite}));
    EXPECT_EQ(paths[1], u"D:\\out\\after.txt");
  }
}

TEST(WalkPlan, NoPathIsFormedWithoutADestinationOrFromACutName) {
  Member cut = Stored(std::string(2300 * 4, 'd') + "end.txt", "data", 2);
  for (size_t i = 3; i < 2300 * 4; i += 4) cut.name[i] = '/';
  cut.extended = {NameHeader(cut.name)};
  TempFile file(ArchiveBytes({Stored("fine.txt", "data", 2), cut}));
  std::vector<SeenPlan> plans = PlansOf(file.path, true);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].kind, PlanWrite);
  EXPECT_EQ(plans[1].kind, PlanNameUnformed);
  EXPECT_EQ(plans[1].rule, NameCut);
  // The folder a user typed could not be made absolute: nothing is formed,
  // and the message shows the name behind a separator.
  plans = PlansOf(file.path, true, u"");
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].kind, PlanNameUnformed);
  EXPECT_EQ(plans[0].rule, NameNoRoom);
  EXPECT_EQ(plans[0].path, u"\\fine.txt");
}

// Where and after how many members each stop reason ends the walk, and the
// message the stub shows as it comes back.
struct StopCase {
  const char* what;
  Bytes archive;
  const FormatHooks* hooks;
  WalkOutcome stop;
  int32_t membersBefore;
  int64_t position;  // of the header stopped at, in the file
  const char* message;  // recorded at once; null for none
  const char16_t* cutName = nullptr;  // WalkCutShort: the member that runs past the end
};

std::vector<StopCase> StopCases() {
  std::vector<StopCase> cases;
  // Three stored ARJ members, changed so that the walk stops at the
  // header of member `at` (-1: the main header, the end marker past the last).
  auto addArj = [&](const char* what, const std::function<void(fx::Archive&)>& change, WalkOutcome stop, int at,
                    const char* message) {
    fx::Archive arj;
    arj.members = {fx::StoredMember("a.txt", "a"), fx::StoredMember("b.txt", "b"), fx::StoredMember("c.txt", "c")};
    change(arj);
    fx::Layout layout;
    Bytes bytes = fx::BuildArchive(arj, &layout);
    // A byte inside the basic header changed: its CRC disagrees.
    if (stop == WalkDamaged) bytes[layout.headerOffsets[at] + 40] ^= 0xFF;
    // The last member's data end one byte early, with the file.
    if (stop == WalkCutShort) bytes.resize(layout.endMarkerOffset - 1);
    size_t position = at < 0 ? 0 : at < 3 ? layout.headerOffsets[at] : layout.endMarkerOffset;
    cases.push_back({what, bytes, &kMerovinHooks, stop, at < 0 ? 0 : at, static_cast<int64_t>(position), message,
                     stop == WalkCutShort ? u"c.txt" : nullptr});
  };
  addArj("ARJ end", [](fx::Archive&) {}, WalkEnd, 3, nullptr);
  addArj("ARJ garbled third", [](fx::Archive& a) { a.members[2].flags = 0x11; }, WalkGarbled, 2, "Password encrypted!");
  addArj("ARJ garbled main header", [](fx::Archive& a) { a.flags = 0x11; }, WalkGarbled, -1, "Password encrypted!");
  addArj("ARJ split second", [](fx::Archive& a) { a.members[1].flags = 0x14; }, WalkSplitVolume, 1,
         "Multi-volume archives are not supported");
  addArj("ARJ empty name", [](fx::Archive& a) { a.members[1].name = ""; }, WalkNoName, 1, "Error retreiving filename.");
  addArj("ARJ damaged third header", [](fx::Archive&) {}, WalkDamaged, 2, nullptr);
  addArj("ARJ third member cut short", [](fx::Archive&) {}, WalkCutShort, 2, nullptr);

  Member one = Stored("one.txt", "1"), two = Stored("two.txt", "22");
  size_t second = MemberBytes(one).size();
  Bytes lzh = ArchiveBytes({one, two});
  cases.push_back({"LZH end", lzh, &kPoradexHooks, WalkEnd, 2, static_cast<int64_t>(lzh.size() - 1), nullptr});
  Bytes lzhDamaged = lzh;
  lzhDamaged[second + 1] ^= 0xFF;  // the second header's checksum
  cases.push_back({"LZH damaged second header", lzhDamaged, &kPoradexHooks, WalkDamaged, 1,
                   static_cast<int64_t>(second), nullptr});
  cases.push_back({"LZH empty name", ArchiveBytes({one, Stored("", "x")}), &kPoradexHooks, WalkNoName, 1,
                   static_cast<int64_t>(second), "Error retreiving filename."});
  Bytes lzhCut(lzh.begin(), lzh.end() - 2);  // the closing zero and the last data byte
  cases.push_back({"LZH second member cut short", lzhCut, &kPoradexHooks, WalkCutShort, 1,
                   static_cast<int64_t>(second), nullptr, u"two.txt"});
  return cases;
}

TEST(WalkPlan, StopReasonsSayWhereTheWalkStopped) {
  for (const StopCase& c : StopCases()) {
    SCOPED_TRACE(c.what);
    // Behind a stub of 100 bytes, as in a self-extractor.
    Bytes file(100, 'M');
    file.insert(file.end(), c.archive.begin(), c.archive.end());
    TempFile archive(file);
    ClearNativeMessages();
    ASSERT_TRUE(OpenNativeArchive(archive.path.c_str(), c.hooks, 100));
    WalkEngine walk;
    ASSERT_EQ(StartWalk(walk), WalkGoOn);
    walk.storedPaths = true;
    walk.folder = kFolder;
    const MemberPlan* plan = &NextPlan(walk);
    while (plan->kind != PlanStop) plan = &NextPlan(walk);
    EXPECT_EQ(plan->stop, c.stop);
    EXPECT_EQ(plan->ordinal, c.membersBefore);
    EXPECT_EQ(plan->stopPosition, 100 + c.position);
    if (c.cutName != nullptr) EXPECT_EQ(std::u16string(plan->name), c.cutName);
    EndWalk(walk);
    CloseNativeArchive();
    const StopMessage& message = MessageForStop(c.stop);
    EXPECT_EQ(message.toldAtOnce, c.message != nullptr);
    if (c.message != nullptr) EXPECT_STREQ(message.text, c.message);
  }
}

TEST(WalkPlan, AFailedSeekToTheArchiveIsItsOwnReason) {
  TempFile archive(ArchiveBytes({Stored("one.txt", "1")}));
  ClearNativeMessages();
  ASSERT_TRUE(OpenNativeArchive(archive.path.c_str(), &kPoradexHooks, -1));
  int visited = 0;
  EXPECT_EQ(WalkNativeArchive([&] { return ++visited > 0; }), WalkUnreachable);
  CloseNativeArchive();
  EXPECT_EQ(visited, 0);
  EXPECT_EQ(MessageForStop(WalkUnreachable).closing, StopBeforeWalk);
  EXPECT_STREQ(MessageForStop(WalkUnreachable).text, "Error finding attached archive.");
}

}  // namespace
