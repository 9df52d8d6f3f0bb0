// The cases of member names: names beyond ASCII as the real archivers write
// them (group "unicode", run once under a Western and once under a Japanese
// code page), names that no path may hold or that lead out of the
// destination (group "refused"), and paths of any length (group "long").
// UTF-8 and Shift-JIS names come out the same under both code pages; ARJ
// names in an 8-bit code page follow the system's OEM code page.
#include <utility>

#include "case_tables.h"

namespace sfxdriver {
namespace {

const char* const kLzhDos = "dos:2023-07-14 09:26:54";  // the Java library at levels 0 and 1

Case Merovin(const char* group, const char* name, const char* archive, std::vector<Step> steps) {
  return MakeCase("Merovin", group, name, archive, std::move(steps));
}
Case Poradex(const char* group, const char* name, const std::string& archive, std::vector<Step> steps) {
  return MakeCase("Poradex", group, name, archive, std::move(steps));
}
Case ForOemCodePage(Case c, int codePage) {
  c.oemCodePage = codePage;
  return c;
}

// The guard files above the destination $OUT\d1\d2, checked untouched.
std::vector<Step> Guards() {
  return {Seed("guard.txt", "guard\r\n"), Seed("d1/guard.txt", "guard one\r\n")};
}
std::vector<Step> GuardsUntouched() { return {Untouched("guard.txt"), Untouched("d1/guard.txt")}; }

// Where the members of escaping-names would land were they not kept inside.
std::vector<Step> NothingEscaped() {
  return {Absent("C:\\escaped_c.txt"), Absent("C:\\long_c.txt"), Absent("C:\\abs"), Absent("Z:\\abs"),
          Absent("Z:\\server"), Absent("$OUT\\d1\\up.txt"), Absent("$OUT\\up.txt")};
}

void AddUnicodeCases(std::vector<Case>& cases) {
  auto add = [&](Case c) { cases.push_back(std::move(c)); };
  add(Merovin("unicode", "arj-utf8-names", "arj/names-utf8.arj",
              {Start(), ListSet("+café.txt|+Ελληνικά/νέο.txt|+表示/ポート.txt"), Extract(), Status(kPassed),
               ListSet("-café.txt|-Ελληνικά/νέο.txt|-表示/ポート.txt"),
               Written("café.txt", "text:cafe\r\n", kSummer), Written("Ελληνικά/νέο.txt", "text:greek\r\n", kSummer),
               Written("表示/ポート.txt", "text:japanese\r\n", kSummer), Exit(kExitAll)}));
  // Controls that reorder text show as marks in the list and the question;
  // the files keep their names.
  add(Merovin("unicode", "arj-bidi-names-marked", "fixture/bidi-names.arj",
              {Start(), ListSet("+docs<U+2066>/x.txt|+invoice<U+202E>txt.exe|+plain.txt"), Extract(), Status(kPassed),
               Written("invoice\u202Etxt.exe", "text:not a text\r\n", kFixture),
               Written("docs\u2066/x.txt", "text:in docs\r\n", kFixture),
               Written("plain.txt", "text:plain\r\n", kFixture), Exit(kExitAll)}));
  add(Merovin("unicode", "arj-bidi-names-asked", "fixture/bidi-names.arj",
              {Seed("invoice\u202Etxt.exe", "old\r\n"), Start(), Click(IDC_STORED_PATHS),
               ListSet("+invoice<U+202E>txt.exe|+plain.txt|+x.txt"), Extract(),
               Ask("invoice<U+202E>txt.exe...already exists, overwrite?", AnswerYes), Status(kPassed),
               Written("invoice\u202Etxt.exe", "text:not a text\r\n", kFixture),
               Written("x.txt", "text:in docs\r\n", kFixture), Written("plain.txt", "text:plain\r\n", kFixture),
               Exit(kExitAll)}));
  add(Merovin("unicode", "arj-utf8-names-without-paths", "arj/names-utf8.arj",
              {Start(), Click(IDC_STORED_PATHS), ListSet("+café.txt|+νέο.txt|+ポート.txt"), Extract(), Status(kPassed),
               Written("café.txt", "text:cafe\r\n", kSummer), Written("νέο.txt", "text:greek\r\n", kSummer),
               Written("ポート.txt", "text:japanese\r\n", kSummer), Exit(kExitAll)}));
  add(ForOemCodePage(Merovin("unicode", "arj-cp437-names-western", "arj/names-cp437.arj",
                             {Start(), ListSet("+Grün.txt|+Ärger.txt"), Extract(), Status(kPassed),
                              Written("Grün.txt", "text:gruen\r\n", kSummer),
                              Written("Ärger.txt", "text:aerger\r\n", kSummer), Exit(kExitAll)}),
                     437));
  add(ForOemCodePage(Merovin("unicode", "arj-cp437-names-japanese", "arj/names-cp437.arj",
                             {Start(), ListSet("+Gr］.txt|+屍ger.txt"), Extract(), Status(kPassed),
                              Written("Gr］.txt", "text:gruen\r\n", kSummer),
                              Written("屍ger.txt", "text:aerger\r\n", kSummer), Exit(kExitAll)}),
                     932));
  // Shift-JIS names as a Japanese DOS or Windows arj stores them (hand-built:
  // arj on Linux takes the 0x5C trail byte of \u8868 for a separator). They
  // follow the OEM code page: whole under 932; under 437 the trail byte
  // separates and the 0x7C one of \u30dd is a character no name may hold.
  add(ForOemCodePage(Merovin("unicode", "arj-sjis-names-japanese", "fixture/sjis-names.arj",
                             {Start(), ListSet("+表示.txt|+ポート\\表示.txt"), Extract(), Status(kPassed),
                              Folder("ポート"), Written("表示.txt", "text:hyouji\r\n", kFixture),
                              Written("ポート/表示.txt", "text:in the folder\r\n", kFixture), Exit(kExitAll)}),
                     932));
  add(ForOemCodePage(Merovin("unicode", "arj-sjis-names-western", "fixture/sjis-names.arj",
                             {Start(), ListCount(2, 2), Extract(), Status("1 extracted; 1 failed: name refused"), ListCount(2, 1),
                              Written("ò/Äª.txt", "text:hyouji\r\n", kFixture), Exit(kExitFailed)}),
                     437));
  for (int level = 0; level <= 2; ++level) {
    std::string archive = "lzh/names-sjis-level" + std::to_string(level) + ".lzh";
    const char* stamp = level == 2 ? kSummer : kLzhDos;
    std::string name = "lzh-sjis-names-level" + std::to_string(level);
    add(Poradex("unicode", name.c_str(), archive,
                {Start(), ListSet("+表示.txt|+ポート\\|+ポート\\表示.txt"), Extract(), Status(kPassed),
                 ListSet("-表示.txt|-ポート\\|-ポート\\表示.txt"), Folder("ポート"),
                 Written("表示.txt", "text:hyouji\r\n", stamp),
                 Written("ポート/表示.txt", "text:in the folder\r\n", stamp), Exit(kExitAll)}));
  }
  // The second 表示.txt meets the first: the question names it.
  add(Poradex("unicode", "lzh-sjis-names-without-paths", "lzh/names-sjis-level2.lzh",
              {Start(), Click(IDC_STORED_PATHS), ListSet("+表示.txt|+ポート|+表示.txt"), Extract(),
               Ask("表示.txt...already exists, overwrite?", AnswerYes), Status(kPassed),
               Written("表示.txt", "text:in the folder\r\n", kSummer), Exit(kExitAll)}));
  add(Poradex("unicode", "lzh-utf8-names", "lzh/names-utf8.lzh",
              {Start(), ListSet("+café.txt|+Ελληνικά\\|+Ελληνικά\\νέο.txt"), Extract(), Status(kPassed),
               Folder("Ελληνικά"), Written("café.txt", "text:cafe\r\n", kSummer),
               Written("Ελληνικά/νέο.txt", "text:greek\r\n", kSummer), Exit(kExitAll)}));
  // Code-page-437 LZH names whose bytes are also Shift-JIS: "Gr\x81n" holds
  // no kana or kanji, "K\x94ln" and "\x8erger" a kanji inside a Latin word.
  add(ForOemCodePage(Poradex("unicode", "lzh-cp437-names-western", "lzh/names-cp437.lzh",
                             {Start(), ListSet("+Grün.txt|+Köln.txt|+Ärger.txt"), Extract(), Status(kPassed),
                              Written("Grün.txt", "text:gruen\r\n", kLzhDos),
                              Written("Köln.txt", "text:koeln\r\n", kLzhDos),
                              Written("Ärger.txt", "text:aerger\r\n", kLzhDos), Exit(kExitAll)}),
                     437));
  add(ForOemCodePage(Poradex("unicode", "lzh-cp437-names-japanese", "lzh/names-cp437.lzh",
                             {Start(), ListSet("+Gr］.txt|+K罵n.txt|+屍ger.txt"), Extract(), Status(kPassed),
                              Written("Gr］.txt", "text:gruen\r\n", kLzhDos),
                              Written("K罵n.txt", "text:koeln\r\n", kLzhDos),
                              Written("屍ger.txt", "text:aerger\r\n", kLzhDos), Exit(kExitAll)}),
                     932));
  // The program opens itself from a folder whose name fits no ANSI code
  // page of the two (accented Greek), and from one in Japanese.
  for (const char* folder : {"Ελληνικά", "表示"}) {
    Case c = Merovin("unicode", folder[0] == '\xce' ? "started-from-greek-folder" : "started-from-japanese-folder",
                     "arj/names-utf8.arj",
                     {Start(), ListCount(3, 3), Extract(), Status(kPassed),
                      Written("café.txt", "text:cafe\r\n", kSummer), Written("Ελληνικά/νέο.txt", "text:greek\r\n", kSummer),
                      Written("表示/ポート.txt", "text:japanese\r\n", kSummer), Exit(kExitAll)});
    c.exeName = std::string(folder) + "\\sfx.exe";
    add(c);
  }
}

void AddRefusedCases(std::vector<Case>& cases) {
  auto add = [&](Case c) { cases.push_back(std::move(c)); };
  // Sixteen members refused either way, good.txt written; nothing else
  // anywhere in the case's folder (the runner checks the whole tree).
  for (bool storedPaths : {true, false}) {
    std::vector<Step> steps = Guards();
    steps.push_back(Start());
    if (!storedPaths) steps.push_back(Click(IDC_STORED_PATHS));
    steps = Then(steps, {ListCount(17, 17), SetFolder("$OUT\\d1\\d2"), Extract(),
                         Status("1 extracted; 16 failed: name refused"), ListCount(17, 16),
                         Written("d1/d2/good.txt", "text:good\r\n", kFixture), Absent("$OUT\\d1\\d2\\x"),
                         Absent("$OUT\\d1\\d2\\sub")});
    // The walk has ended whatever the names were: the switch lists again.
    steps = Then(Then(steps, GuardsUntouched()), {Click(IDC_STORED_PATHS), ListCount(17, 17), Exit(kExitFailed)});
    add(Merovin("refused", storedPaths ? "refused-names-with-paths" : "refused-names-without-paths",
                "fixture/refused-names.arj", steps));
  }
  // The parent and device forms of the older fixtures, into $OUT\d1\d2
  // below guard files.
  struct Older {
    const char* fixture;
    bool storedPaths;
    const char* listedAfter;  // the entries once extracted: "+" stays selected
    std::vector<std::string> written;
    const char* status;
  };
  const Older older[] = {
      {"dotdot", true, "+..\\x.txt|+.. \\z.txt|+...\\y.txt|-good.txt", {"good"}, "1 extracted; 3 failed: name refused"},
      {"dotdot", false, "-x.txt|-z.txt|-y.txt|-good.txt", {"x", "z", "y", "good"}, kPassed},
      {"device-name", true, "+con.txt|-ok.txt|+sub/aux", {"ok"}, "1 extracted; 2 failed: name refused"},
      {"device-name", false, "+aux|+con.txt|-ok.txt", {"ok"}, "1 extracted; 2 failed: name refused"},
  };
  for (const Older& o : older) {
    std::vector<Step> steps = Guards();
    steps.push_back(Start());
    if (!o.storedPaths) steps.push_back(Click(IDC_STORED_PATHS));
    bool refusedAny = std::string(o.listedAfter).find('+') != std::string::npos;
    steps = Then(steps, {SetFolder("$OUT\\d1\\d2"), Extract(), Status(o.status), ListSet(o.listedAfter)});
    for (const std::string& stem : o.written)
      steps.push_back(Written("d1/d2/" + stem + ".txt", "text:" + stem + "\r\n", kFixture));
    steps = Then(Then(steps, GuardsUntouched()), {Exit(refusedAny ? kExitFailed : kExitAll)});
    std::string name = o.fixture + std::string(o.storedPaths ? "-below-guards-with-paths" : "-below-guards-without-paths");
    add(Merovin("refused", name.c_str(), ("fixture/" + std::string(o.fixture) + ".arj").c_str(), steps));
  }
  // With stored paths leading separators go and the rest stays inside; a
  // drive, the long form and a parent are refused.
  add(Merovin("refused", "escaping-names-with-paths", "fixture/escaping-names.arj",
              Then(Then(Guards(), {Start(), SetFolder("$OUT\\d1\\d2"), Extract(), Status("3 extracted; 3 failed: name refused"), ListCount(6, 3),
                                   Written("d1/d2/abs/escaped.txt", "text:escaped\r\n", kFixture),
                                   Written("d1/d2/abs/slash.txt", "text:slash\r\n", kFixture),
                                   Written("d1/d2/server/share/unc.txt", "text:unc\r\n", kFixture)}),
                   Then(Then(GuardsUntouched(), NothingEscaped()), {Exit(kExitFailed)}))));
  // Without them every bare name is written into the destination.
  add(Merovin("refused", "escaping-names-without-paths", "fixture/escaping-names.arj",
              Then(Then(Guards(), {Start(), Click(IDC_STORED_PATHS),
                                   ListSet("+escaped.txt|+slash.txt|+unc.txt|+escaped_c.txt|+long_c.txt|+up.txt"),
                                   SetFolder("$OUT\\d1\\d2"), Extract(), Status(kPassed),
                                   Written("d1/d2/escaped.txt", "text:escaped\r\n", kFixture),
                                   Written("d1/d2/slash.txt", "text:slash\r\n", kFixture),
                                   Written("d1/d2/unc.txt", "text:unc\r\n", kFixture),
                                   Written("d1/d2/escaped_c.txt", "text:escaped c\r\n", kFixture),
                                   Written("d1/d2/long_c.txt", "text:long c\r\n", kFixture),
                                   Written("d1/d2/up.txt", "text:up\r\n", kFixture)}),
                   Then(Then(GuardsUntouched(), NothingEscaped()), {Exit(kExitAll)}))));
  // Started in a current folder of 256 characters with the box cleared:
  // the destination is that folder, at its whole length.
  Case deep = Merovin("refused", "escaping-names-from-a-long-current-folder", "fixture/escaping-names.arj",
                      Then({Seed("guard.txt", "guard\r\n"), Start(), SetFolder(""), Extract(), Status("3 extracted; 3 failed: name refused"),
                            ListCount(6, 3), Written("$DEEP256/abs/escaped.txt", "text:escaped\r\n", kFixture),
                            Written("$DEEP256/abs/slash.txt", "text:slash\r\n", kFixture),
                            Written("$DEEP256/server/share/unc.txt", "text:unc\r\n", kFixture),
                            Untouched("guard.txt")},
                           Then(NothingEscaped(), {Exit(kExitFailed)})));
  deep.startFolder = "$DEEP256";
  add(deep);
  // An LZH directory "C:", as a folder entry and in front of a file.
  add(Poradex("refused", "lzh-drive-directory-with-paths", "lzh/drive-directory.lzh",
              {Start(), ListSet("+C:\\|+C:\\x.txt|+good.txt"), Extract(), Status("1 extracted; 2 failed: name refused"),
               ListSet("+C:\\|+C:\\x.txt|-good.txt"), Written("good.txt", "text:good\r\n", kSummer),
               Absent("C:\\x.txt"), Exit(kExitFailed)}));
  add(Poradex("refused", "lzh-drive-directory-without-paths", "lzh/drive-directory.lzh",
              {Start(), Click(IDC_STORED_PATHS), ListSet("+C:|+x.txt|+good.txt"), Extract(), Status("2 extracted; 1 failed: name refused"),
               ListSet("+C:|-x.txt|-good.txt"), Written("x.txt", "text:drive x\r\n", kSummer),
               Written("good.txt", "text:good\r\n", kSummer), Exit(kExitFailed)}));
}

void AddLongCases(std::vector<Case>& cases) {
  // A folder entry of 256 characters, a file in it and a name of 300 kanji
  // are listed whole. A file system takes 255 a name (Wine on Linux would
  // cut the kanji to 255 bytes): each gets the message with its whole path
  // and stays selected, and the walk goes on.
  std::string kanji, folder(256, 'f');
  for (int i = 0; i < 296; ++i) kanji += "表";
  std::string listed = "|+" + folder + "|+" + folder + "\\in.txt|+" + kanji + ".txt|";
  cases.push_back(Merovin("long", "names-longer-than-a-file-system-takes", "fixture/name-300-kanji.arj",
                          {Start(), ListSet("+a.txt" + listed + "+c.txt"), Extract(),
                           Box("$OUT\\" + folder, "Couldn't open..."),
                           Box("$OUT\\" + folder + "\\in.txt", "Couldn't open..."),
                           Box("$OUT\\" + kanji + ".txt", "Couldn't open..."), Status("2 extracted; 3 failed: name refused"),
                           ListSet("-a.txt" + listed + "-c.txt"), Written("a.txt", "text:alpha\r\n", kFixture),
                           Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitFailed)}));
  // A destination of 300 characters, typed: nothing is cut.
  cases.push_back(Merovin("long", "destination-of-300-characters", "arj/names-utf8.arj",
                          {Start(), SetFolder("$OUT\\$DEEP300"), Extract(), Status(kPassed), FolderText("$OUT\\$DEEP300"),
                           Written("$DEEP300/café.txt", "text:cafe\r\n", kSummer),
                           Written("$DEEP300/Ελληνικά/νέο.txt", "text:greek\r\n", kSummer),
                           Written("$DEEP300/表示/ポート.txt", "text:japanese\r\n", kSummer), Exit(kExitAll)}));
  // A destination typed in the long form or the device form: every member
  // is written and renamed into place through that form.
  const std::pair<const char*, const char*> typedForms[] = {
      {"destination-typed-in-the-long-form", "\\\\?\\"}, {"destination-typed-in-the-device-form", "\\\\.\\"}};
  for (const auto& form : typedForms)
    cases.push_back(Merovin("long", form.first, "arj/names-utf8.arj",
                            {Start(), SetFolder(std::string(form.second) + "$OUT\\typed"), Extract(), Status(kPassed),
                             Written("typed/café.txt", "text:cafe\r\n", kSummer),
                             Written("typed/Ελληνικά/νέο.txt", "text:greek\r\n", kSummer),
                             Written("typed/表示/ポート.txt", "text:japanese\r\n", kSummer), Exit(kExitAll)}));
  cases.push_back(Poradex("long", "lzh-destination-of-300-characters", "lzh/names-sjis-level2.lzh",
                          {Start(), SetFolder("$OUTSLASH/$DEEP300/."), Extract(), Status(kPassed),
                           Folder("$DEEP300/ポート"), Written("$DEEP300/表示.txt", "text:hyouji\r\n", kSummer),
                           Written("$DEEP300/ポート/表示.txt", "text:in the folder\r\n", kSummer), Exit(kExitAll)}));
  // Near the longest path Wine on Linux takes (about 4,000 bytes).
  cases.push_back(Poradex("long", "destination-of-3900-characters", "lzh/names-sjis-level2.lzh",
                          {Start(), SetFolder("$OUT\\$DEEP3900"), Extract(), Status(kPassed),
                           FolderText("$OUT\\$DEEP3900"), Folder("$DEEP3900/ポート"),
                           Written("$DEEP3900/表示.txt", "text:hyouji\r\n", kSummer),
                           Written("$DEEP3900/ポート/表示.txt", "text:in the folder\r\n", kSummer), Exit(kExitAll)}));
}

}  // namespace

std::vector<Case> NameCases() {
  std::vector<Case> cases;
  AddUnicodeCases(cases);
  AddRefusedCases(cases);
  AddLongCases(cases);
  return cases;
}

}  // namespace sfxdriver
