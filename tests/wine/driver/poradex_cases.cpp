// Poradex's end-to-end cases. The LZH archives come from the LZH area's
// script (tests/data/make_lzh_archives.py, run by make_wine_data.sh): the
// same small tree, with folders and an empty folder, stored by every
// method at every header level, all files stamped 2023-11-14 22:13:20 UTC.
#include "case_tables.h"

namespace sfxdriver {
namespace {

const char* const kNoArchive =
    "Couldn't find attached archive.\rSyntax: COPY /b Poradex.exe + MyArc.lzh/lha MyArc.exe";
const char* const kNoArchiveCaption = "Quorvex Lha SFX";

// Levels 0 and 1 carry a DOS stamp (made in UTC, so it shows the UTC time
// and the program reads it as local time); level 2 a Unix time.
const char* const kDosStamp = "dos:2023-11-14 22:13:20";
const char* const kUnixStamp = "utc:2023-11-14 22:13:20";
// The long member's source (tests/data/make_long_member_data.sh).
const char* const kLongStamp = "utc:2023-07-14 09:26:54";

// The entries of the tree with stored paths: folders end in "\".
const char* const kTreeEntries =
    "+bytes.bin|+deep\\|+deep\\nested\\|+deep\\nested\\module.cpp|+deep\\nested\\one.bin|+docs\\|"
    "+docs\\readme.txt|+empty\\|+empty.bin|+words.txt";

Case Make(const std::string& group, const std::string& name, const std::string& archive, std::vector<Step> steps) {
  return MakeCase("Poradex", group, name, archive, std::move(steps));
}

Case Bare(const char* name, const char* exeName) {
  Case c = Make("bare", name, "", {Start(), Box(kNoArchive, kNoArchiveCaption), Ended(kExitUnusable)});
  c.shape = Shape::Bare;
  c.exeName = exeName;
  return c;
}

}  // namespace

std::vector<Case> PoradexCases() {
  std::vector<Case> cases = {Bare("poradex-bare", "Poradex.exe"), Bare("poradex-renamed", "setup.exe")};

  // Every method at every level: the whole tree, folders included.
  for (const char* method : {"lh0", "lh1", "lh4", "lh5", "lh6", "lh7", "lz4", "lz5", "lzs"}) {
    for (int level = 0; level <= 3; ++level) {
      std::string name = std::string("jlha-") + method + "-level" + std::to_string(level);
      cases.push_back(Make("poradex", name, "lzh/" + name + ".lzh",
                           {Start(), State("paths:on policy:confirm select:all"), ListSet(kTreeEntries), Extract(),
                            Status(kPassed), ListCount(10, 0),
                            WrittenTree("", "lzh/tree", level >= 2 ? kUnixStamp : kDosStamp), Exit(kExitAll)}));
    }
  }

  // Archives of ours for what no archiver at hand writes
  // (tests/fixtures/lzh_fixture_tool): -lhx- with copies from half a
  // megabyte back, an OS-9 archiver's short level-2 totals, an Amiga
  // archiver's empty folder, and a classic Mac OS archiver's MacBinary
  // members: one beside a plain one, and one at level 1 whose DOS stamp
  // the MacBinary time is checked against (its resource fork alone); and
  // LArc's stored -lz4- (the jlha-lz4 archives above hold -lh0- members,
  // which is what the Java library writes when asked for -lz4-); and
  // LHARK's own -lh7- beside an ordinary -lh7- member.
  struct Fixture {
    const char* name;
    const char* entries;
    int members;
    const char* stamp;
  } fixtures[] = {
      {"lhx", "+far2.txt|+far3.txt", 2, kUnixStamp},
      {"os9", "+after.txt|+os9.txt", 2, kUnixStamp},
      {"amiga", "+empty\\|+full\\file.txt", 2, kUnixStamp},
      {"mac", "+Read Me|+plain.txt", 2, kUnixStamp},
      {"mac-dos", "+Old Mac", 1, kDosStamp},
      {"lz4", "+bytes.bin|+larc.txt", 2, kDosStamp},
      {"lz4-unix", "+level2.txt|+level3.txt", 2, kUnixStamp},
      // Folder entries without a name are not listed, and the files behind
      // them come out.
      {"nameless-k", "+docs\\readme.txt|+top.txt", 2, kDosStamp},
      {"nameless-u", "+docs\\readme.txt|+top.txt", 2, kDosStamp},
      {"lhark", "+lhark.txt|+plain7.txt", 2, kDosStamp},
  };
  for (const Fixture& f : fixtures) {
    cases.push_back(Make("poradex", std::string("lzh-") + f.name, std::string("lzhfix/") + f.name + ".lzh",
                         {Start(), ListSet(f.entries), Extract(), Status(kPassed), ListCount(f.members, 0),
                          WrittenTree("", std::string("src/") + f.name, f.stamp), Exit(kExitAll)}));
  }
  cases.push_back(Make("poradex", "jlha-command", "lzh/jlha-cli.lzh",
                       {Start(), ListSet(kTreeEntries), Extract(), Status(kPassed),
                        WrittenTree("", "lzh/tree", kUnixStamp), Exit(kExitAll)}));

  // Files and folders of one name: the members that clash with what an
  // earlier one made fail alone and stay selected.
  cases.push_back(Make("poradex", "lzh-clash", "lzhfix/clash.lzh",
                       {Start(), Extract(), Box("$OUT\\x", "Couldn't open..."),
                        Box("$OUT\\x\\in.txt", "Couldn't open..."), Box("$OUT\\D", "Couldn't open..."),
                        Status("4 extracted; 3 failed: couldn't open, folder not made"), ListSet("-x|+x\\|+x\\in.txt|-d\\|-d\\in.txt|+D|-after.txt"),
                        Written("x", "text:file x\r\n", kUnixStamp), Folder("d"),
                        Written("d/in.txt", "text:inside d\r\n", kUnixStamp),
                        Written("after.txt", "text:after\r\n", kUnixStamp), Exit(kExitFailed)}));

  // Paths deeper than Wine makes: the member fails with "Couldn't open...",
  // the walk goes on (Exit while folders are made: tests/wine/outside).
  {
    std::string wide;
    for (int i = 0; i < 20; ++i) wide += std::string(200, static_cast<char>('a' + i)) + "\\";
    cases.push_back(Make("poradex", "lzh-deeper-than-wine-makes", "lzhdeep/deep-wide.lzh",
                         {Start(), Extract(), Box("$OUT\\" + wide + "deep.txt", "Couldn't open..."),
                          Status("1 extracted; 1 failed: folder not made"), ListCount(2, 1),
                          Written("after.txt", "text:after\r\n", kUnixStamp), MayExist(wide), Exit(kExitFailed)}));
  }

  // A method still unsupported: the message, the walk stops there, and
  // nothing is written: an existing file keeps its bytes, and without one
  // no file appears (the case's folder must hold only what a step names).
  cases.push_back(Make("poradex", "lzh-unsupported-keeps-file", "lzhfix/unsupported.lzh",
                       {Seed("a.txt", "precious\r\n"), Start(), List("+a.txt|+b.txt"), Extract(),
                        Box("Unsupported compression method", "Unable to extract..."),
                        Status("Extracting: $OUT\\a.txt"), List("+a.txt|+b.txt"), Untouched("a.txt"), Exit(kExitFailed)}));
  cases.push_back(Make("poradex", "lzh-unsupported-writes-nothing", "lzhfix/unsupported.lzh",
                       {Start(), List("+a.txt|+b.txt"), Extract(),
                        Box("Unsupported compression method", "Unable to extract..."),
                        Status("Extracting: $OUT\\a.txt"), List("+a.txt|+b.txt"), Exit(kExitFailed)}));

  // The shell's behaviour in Poradex: no stored paths, an existing file.
  cases.push_back(Make("poradex", "without-paths-and-confirm", "lzh/jlha-lh5-level2.lzh",
                       {Seed("words.txt", "old words\r\n"), Start(), Click(IDC_STORED_PATHS),
                        ListSet("+bytes.bin|+deep|+nested|+module.cpp|+one.bin|+docs|+readme.txt|+empty|+empty.bin|"
                                "+words.txt"),
                        Extract(), Ask("words.txt...already exists, overwrite?", AnswerNo), Status("9 extracted, 1 skipped"),
                        Untouched("words.txt"), Written("bytes.bin", "data:lzh/tree/bytes.bin", kUnixStamp),
                        Written("module.cpp", "data:lzh/tree/deep/nested/module.cpp", kUnixStamp),
                        Written("one.bin", "data:lzh/tree/deep/nested/one.bin", kUnixStamp),
                        Written("readme.txt", "data:lzh/tree/docs/readme.txt", kUnixStamp),
                        Written("empty.bin", "text:", kUnixStamp), Exit(kExitAll)}));
  // Bytes that are neither a header nor the end mark where the first header
  // should be: a damaged archive, on each walk, and no success.
  cases.push_back(Make("poradex", "random-bytes-after-stub", "fixture/random-bytes.bin",
                       {Start(), Box(kDamagedText, kDamagedCaption), ListCount(0, 0), Extract(),
                        Box(kDamagedText, kDamagedCaption), Status(kDamagedStatus), Exit(kExitUnusable)}));
  // A header whose check fails after the first member, at level 2 (its
  // CRC) and at level 0 (its checksum byte), and a member whose data the
  // file cuts short: the members before are listed and extracted, the
  // damage is said on each walk, and no success.
  const char* const kHandBuiltStamp = "utc:2023-07-14 09:26:54";
  for (const char* damaged : {"damaged-crc-level2", "damaged-sum-level0"}) {
    bool level0 = std::string(damaged) == "damaged-sum-level0";
    cases.push_back(Make("poradex", damaged, std::string("lzh/") + damaged + ".lzh",
                         {Start(), Box(kDamagedText, kDamagedCaption), ListSet("+a.txt"), Extract(),
                          Box(kDamagedText, kDamagedCaption), Status(kDamagedStatus), ListSet("-a.txt"),
                          Written("a.txt", "text:alpha\r\n", level0 ? "dos:2023-07-14 09:26:54" : kHandBuiltStamp),
                          Absent("b.txt"), Exit(kExitUnusable)}));
  }
  cases.push_back(Make("poradex", "damaged-cut-data", "lzh/damaged-cut-data.lzh",
                       {Start(), Box(kDamagedText, kDamagedCaption), ListSet("+a.txt|+b.txt"), Extract(),
                        Box(kDamagedText, kDamagedCaption), Status(kDamagedStatus), ListSet("-a.txt|-b.txt"),
                        Written("a.txt", "text:alpha\r\n", kHandBuiltStamp),
                        Written("b.txt", "text:bravo\r\n", kHandBuiltStamp), Absent("c.txt"), Exit(kExitUnusable)}));
  // Extended header 0x41: the times to 100 ns, the last-access time its own.
  cases.push_back(Make("output", "lzh-exact-times", "lzh/times-0x41.lzh",
                       {Start(), Extract(), Status(kPassed),
                        Written("times.txt", "text:exact times\r\n",
                                "times:2023-07-14 09:26:54.1234567|2024-01-05 17:03:10"),
                        Exit(kExitAll)}));
  // A stored member of 4 GiB + 1 MiB + 17 bytes, its sizes in extended
  // header 0x42, and one after it: the program is larger than 4 GiB.
  Case over = Make("large", "stored-over-4g-0x42", "big/lzh-over-4g.lzh",
                   {Start(), List("+after.txt|+over-4g.bin"), Extract(), Status(kPassed), ListCount(2, 0),
                    Marked("over-4g.bin", "big/src/over-4g.bin", "utc:2023-07-14 09:26:54"),
                    Written("after.txt", "data:big/src/after.txt", "utc:2023-07-14 09:26:54"), Exit(kExitAll)});
  over.timeoutSeconds = 900;
  cases.push_back(over);
  // Made by quorvex-sfx.exe (tests/wine/driver/CMakeLists.txt).
  Case made = Make("made", "made-by-command-lzh", "made/jlha.exe",
                   {Start(), ListSet(kTreeEntries), Extract(), Status(kPassed),
                    WrittenTree("", "lzh/tree", kUnixStamp), Exit(kExitAll)});
  made.shape = Shape::Made;
  cases.push_back(made);
  // Packed from the tree itself by quorvex-sfx.exe make: the folder's own
  // name comes first, every folder is a member, the times are the tree's.
  std::string packedEntries = "+tree\\";
  for (size_t from = 0, bar; from != std::string::npos; from = bar == std::string::npos ? bar : bar + 1) {
    bar = std::string(kTreeEntries).find('|', from);
    std::string entry = std::string(kTreeEntries).substr(from, bar == std::string::npos ? bar : bar - from);
    packedEntries += "|+tree\\" + entry.substr(1);
  }
  Case packed = Make("made", "made-by-pack-lzh", "made/packed.exe",
                     {Start(), ListSet(packedEntries), Extract(), Status(kPassed),
                      WrittenTree("tree", "lzh/tree", kUnixStamp), Exit(kExitAll)});
  packed.shape = Shape::Made;
  cases.push_back(packed);

  // A member of seconds: -lh5- of 3 GiB of zeros.
  // The mnemonic of the held "&Unselect All" changes nothing while the walk
  // runs, and does when the dialog is idle.
  Case shares = Make("longmember", "long-lh5-shows-shares", "long/zeros-3g-lh5.lzh",
                     {Start(), AltKey('U'), State("select:none"), ListCount(1, 0), AltKey('A'), State("select:all"),
                      ListCount(1, 1), ExtractUntilShare(), AltKey('U'), Status(kPassed), SharesSeen(3), ListCount(1, 0),
                      State("select:all controls:enabled"), Written("zeros.bin", "any", kLongStamp),
                      Drop("zeros.bin"), Exit(kExitAll)});
  shares.timeoutSeconds = 300;
  cases.push_back(shares);
  // Escape posted while the member is written, after "&Yes" to the
  // question, ends the program before the member is complete; the file it
  // was to replace stays as it was, and no temporary is left.
  Case escape = Make("longmember", "long-lh5-escape-after-yes-keeps-file", "long/zeros-3g-lh5.lzh",
                     {Seed("zeros.bin", "precious\r\n"), Start(), Extract(),
                      Ask("zeros.bin...already exists, overwrite?", AnswerYes), StopDuring(StopByEscape, true),
                      Untouched("zeros.bin")});
  escape.timeoutSeconds = 300;
  cases.push_back(escape);
  Case cut = Make("poradex", "stub-cut-short", "",
                  {Start(), Box("Can't read archive header", "Error..."), State("paths:disabled"), ListCount(0, 0),
                   Exit(kExitUnusable)});
  cut.shape = Shape::CutShort;
  cut.shapeBytes = 100;
  cases.push_back(cut);
  return cases;
}

}  // namespace sfxdriver
