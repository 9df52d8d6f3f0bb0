// Merovin's end-to-end cases. Archives under arj/ are made by Debian's arj
// from the files under src/ (tests/data/make_wine_data.sh); those under
// fixture/ by our fixture writer. "$OUT" is the output folder (the
// program's current directory), "$OUTSLASH" the same written with "/".
#include <windows.h>

#include "case_tables.h"

namespace sfxdriver {
namespace {

const char* const kNoArchive = "Couldn't find attached archive.\rSyntax: COPY /b Merovin.exe + MyArc.arj MyArc.exe";
const char* const kNoArchiveCaption = "Quorvex Arj SFX";

// Times of the source files besides kSummer.
const char* const kWinter = "utc:2024-01-05 17:03:10";
const char* const kOld = "utc:1999-12-31 23:59:58";

Case Make(const char* group, const char* name, const char* archive, std::vector<Step> steps) {
  return MakeCase("Merovin", group, name, archive, std::move(steps));
}

Case Shaped(const char* group, const char* name, Shape shape, int bytes, const char* exeName,
            std::vector<Step> steps) {
  Case c = Make(group, name, "", std::move(steps));
  c.shape = shape;
  c.shapeBytes = bytes;
  c.exeName = exeName;
  return c;
}

// The three plain members, written as arj stored them.
std::vector<Step> PlainWritten(const std::string& folder = "") {
  std::string prefix = folder.empty() ? "" : folder + "\\";
  return {Written(prefix + "a.txt", "src:plain/a.txt", kSummer), Written(prefix + "b.txt", "src:plain/b.txt", kWinter),
          Written(prefix + "c.txt", "src:plain/c.txt", kOld)};
}

}  // namespace

std::vector<Case> MerovinCases() {
  std::vector<Case> cases;
  auto add = [&](Case c) { cases.push_back(std::move(c)); };

  // ------------------------------------------------------------ bare stubs
  add(Shaped("bare", "merovin-bare", Shape::Bare, 0, "Merovin.exe", {Start(), Box(kNoArchive, kNoArchiveCaption), Ended(kExitUnusable)}));
  add(Shaped("bare", "merovin-renamed", Shape::Bare, 0, "setup.exe", {Start(), Box(kNoArchive, kNoArchiveCaption), Ended(kExitUnusable)}));

  // ------------------------------------------------------------ made by quorvex-sfx.exe
  Case made = Make("made", "made-by-command", "made/plain.exe",
                   Then({Start(), List("+a.txt|+b.txt|+c.txt"), Extract(), Status(kPassed)}, Then(PlainWritten(), {Exit(kExitAll)})));
  made.shape = Shape::Made;
  add(made);

  // ------------------------------------------------------------ the dialog
  add(Make("dialog", "start-state", "arj/plain.arj",
           {Start(), State("paths:disabled policy:confirm select:all focus:folder"), FolderText("$OUT"), Status(""),
            List("+a.txt|+b.txt|+c.txt"), Exit(kExitStopped)}));
  add(Make("dialog", "start-state-with-paths", "arj/dup.arj",
           {Start(), State("paths:on policy:confirm select:all focus:folder"),
            List("+a/x.txt|+b/y.txt|+c/x.txt"), Exit(kExitStopped)}));
  add(Make("dialog", "extract-all", "arj/plain.arj",
           Then({Start(), Extract(), Status(kPassed), List("-a.txt|-b.txt|-c.txt"),
                 State("paths:disabled policy:confirm select:all")},
                Then(PlainWritten(), {Exit(kExitAll)}))));
  add(Make("dialog", "unselect-all-then-extract", "arj/plain.arj",
           {Start(), Click(IDC_UNSELECT_ALL), State("select:none"), List("-a.txt|-b.txt|-c.txt"), Extract(),
            Status("0 extracted"), Exit(kExitAll)}));
  add(Make("dialog", "select-all-again", "arj/plain.arj",
           {Start(), SetSel(0, false), SetSel(2, false), List("-a.txt|+b.txt|-c.txt"), Click(IDC_SELECT_ALL),
            List("+a.txt|+b.txt|+c.txt"), Click(IDC_SELECT_ALL), List("+a.txt|+b.txt|+c.txt"), Exit(kExitStopped)}));
  add(Make("dialog", "one-selected", "arj/plain.arj",
           {Start(), Click(IDC_UNSELECT_ALL), SetSel(1, true), Extract(), Status(kPassed), List("-a.txt|-b.txt|-c.txt"),
            Written("b.txt", "src:plain/b.txt", kWinter), Exit(kExitAll)}));
  add(Make("dialog", "stored-paths-toggle", "arj/dup.arj",
           {Start(), Click(IDC_STORED_PATHS), State("paths:off select:all"), List("+x.txt|+x.txt|+y.txt"),
            Click(IDC_UNSELECT_ALL), Click(IDC_STORED_PATHS), State("paths:on select:none"),
            List("-a/x.txt|-b/y.txt|-c/x.txt"), Click(IDC_SELECT_ALL), List("+a/x.txt|+b/y.txt|+c/x.txt"), Exit(kExitStopped)}));
  // The failed b.txt leaves no file; only b.txt is still selected, so the
  // second extraction meets none of the files the first one wrote.
  add(Make("dialog", "extract-again-retries-selected", "fixture/bad-crc.arj",
           {Start(), Extract(), Status(kFailed), List("-a.txt|+b.txt|-c.txt"),
            Written("a.txt", "text:alpha\r\n", kFixture), Written("c.txt", "text:charlie\r\n", kFixture), Extract(),
            Status(kFailed), List("-a.txt|+b.txt|-c.txt"), Exit(kExitFailed)}));
  add(Make("dialog", "large-member-in-folder", "arj/large.arj",
           {Start(), State("paths:on"), List("+data/big.bin"), Extract(), Status(kPassed), List("-data/big.bin"),
            Folder("data"), Written("data/big.bin", "src:large/data/big.bin", kSummer), Exit(kExitAll)}));
  add(Make("dialog", "sizes", "fixture/sizes.arj",
           {Start(), Extract(), Status(kPassed), ListCount(4, 0), Written("empty.bin", "text:", kFixture),
            Written("chunk32768.bin", "any", kFixture), Written("chunk32769.bin", "any", kFixture),
            Written("big100000.bin", "any", kFixture), Exit(kExitAll)}));

  // ------------------------------------------------------------ existing files
  add(Make("overwrite", "skip-existing", "arj/plain.arj",
           {Seed("a.txt", "old a\r\n"), Seed("b.txt", "old b\r\n"), Start(), Click(IDC_SKIP), State("policy:skip"),
            Extract(), Status("1 extracted, 2 skipped"), List("-a.txt|-b.txt|-c.txt"), Untouched("a.txt"), Untouched("b.txt"),
            Written("c.txt", "src:plain/c.txt", kOld), Exit(kExitAll)}));
  add(Make("overwrite", "overwrite-all", "arj/plain.arj",
           Then({Seed("a.txt", "old a\r\n"), Seed("c.txt", "old c, longer than the new one\r\n"), Start(),
                 Click(IDC_OVERWRITE), State("policy:overwrite"), Extract(), Status(kPassed),
                 List("-a.txt|-b.txt|-c.txt")},
                Then(PlainWritten(), {Exit(kExitAll)}))));
  // "Overwrite (don't ask)" writes without looking the name up first: the
  // folders the members go into are there already, and a folder of a
  // member's own name refuses the file.
  add(Make("overwrite", "overwrite-all-in-existing-folders", "arj/deep.arj",
           {Seed("one/two/three/deep.txt", "old deep\r\n"), Seed("top.txt", "old top\r\n"), Start(),
            Click(IDC_OVERWRITE), Extract(), Status(kPassed), List("-one/two/three/deep.txt|-top.txt"),
            Written("top.txt", "src:deep/top.txt", kSummer),
            Written("one/two/three/deep.txt", "src:deep/one/two/three/deep.txt", kWinter), Exit(kExitAll)}));
  add(Make("overwrite", "overwrite-all-onto-a-folder", "arj/plain.arj",
           {Seed("b.txt/kept.txt", "a folder of the member's name\r\n"), Start(), Click(IDC_OVERWRITE), Extract(),
            Box("$OUT\\b.txt", "Couldn't open..."), Status("2 extracted; 1 failed: couldn't open"), List("-a.txt|+b.txt|-c.txt"),
            Untouched("b.txt/kept.txt"), Written("a.txt", "src:plain/a.txt", kSummer),
            Written("c.txt", "src:plain/c.txt", kOld), Exit(kExitFailed)}));
  add(Make("overwrite", "confirm-no", "arj/plain.arj",
           {Seed("a.txt", "old a\r\n"), Start(), Extract(), Ask("a.txt...already exists, overwrite?", AnswerNo),
            Status("2 extracted, 1 skipped"), List("-a.txt|-b.txt|-c.txt"), State("policy:confirm"), Untouched("a.txt"),
            Written("b.txt", "src:plain/b.txt", kWinter), Written("c.txt", "src:plain/c.txt", kOld), Exit(kExitAll)}));
  add(Make("overwrite", "confirm-yes", "arj/plain.arj",
           Then({Seed("a.txt", "old a, longer than the new one\r\n"), Seed("c.txt", "old c\r\n"), Start(), Extract(),
                 Ask("a.txt...already exists, overwrite?", AnswerYes),
                 Ask("c.txt...already exists, overwrite?", AnswerYes), Status(kPassed),
                 List("-a.txt|-b.txt|-c.txt"), State("policy:confirm")},
                Then(PlainWritten(), {Exit(kExitAll)}))));
  add(Make("overwrite", "confirm-yes-dont-ask-again", "arj/plain.arj",
           Then({Seed("a.txt", "old a\r\n"), Seed("b.txt", "old b\r\n"), Seed("c.txt", "old c\r\n"), Start(), Extract(),
                 Ask("a.txt...already exists, overwrite?", AnswerYes, true), Status(kPassed),
                 State("policy:overwrite"), List("-a.txt|-b.txt|-c.txt"),
                 // The next extraction overwrites without asking as well.
                 Click(IDC_SELECT_ALL), Extract(), Status(kPassed), List("-a.txt|-b.txt|-c.txt")},
                Then(PlainWritten(), {Exit(kExitAll)}))));
  add(Make("overwrite", "confirm-no-dont-ask-again", "arj/plain.arj",
           {Seed("a.txt", "old a\r\n"), Seed("b.txt", "old b\r\n"), Start(), Extract(),
            Ask("a.txt...already exists, overwrite?", AnswerNo, true), Status("1 extracted, 2 skipped"), State("policy:skip"),
            List("-a.txt|-b.txt|-c.txt"), Untouched("a.txt"), Untouched("b.txt"),
            Written("c.txt", "src:plain/c.txt", kOld), Exit(kExitAll)}));
  add(Make("overwrite", "confirm-close-box-and-escape", "arj/plain.arj",
           {Seed("a.txt", "old a\r\n"), Seed("b.txt", "old b\r\n"), Start(), Extract(),
            Ask("a.txt...already exists, overwrite?", AnswerClose),
            Ask("b.txt...already exists, overwrite?", AnswerEscape), Status("1 extracted, 2 skipped"), State("policy:confirm"),
            List("-a.txt|-b.txt|-c.txt"), Untouched("a.txt"), Untouched("b.txt"),
            Written("c.txt", "src:plain/c.txt", kOld), Exit(kExitAll)}));
  add(Make("overwrite", "prompt-shows-name-only", "arj/deep.arj",
           {Seed("one/two/three/deep.txt", "old deep\r\n"), Start(), Extract(),
            Ask("one\\two\\three\\deep.txt...already exists, overwrite?", AnswerNo), Status("1 extracted, 1 skipped"),
            Written("top.txt", "src:deep/top.txt", kSummer), Untouched("one/two/three/deep.txt"), Exit(kExitAll)}));
  // Policy changed back to confirm after "Don't ask again": the question returns.
  add(Make("overwrite", "confirm-again-after-dont-ask", "arj/plain.arj",
           {Seed("a.txt", "old a\r\n"), Start(), Extract(), Ask("a.txt...already exists, overwrite?", AnswerNo, true),
            State("policy:skip"), Click(IDC_CONFIRM), State("policy:confirm"), Click(IDC_SELECT_ALL), Extract(),
            Ask("a.txt...already exists, overwrite?", AnswerNo), Ask("b.txt...already exists, overwrite?", AnswerNo),
            Ask("c.txt...already exists, overwrite?", AnswerNo), Status("0 extracted, 3 skipped"), Untouched("a.txt"),
            Written("b.txt", "src:plain/b.txt", kWinter), Written("c.txt", "src:plain/c.txt", kOld), Exit(kExitAll)}));

  // Commands given in the main dialog while the walk waits for an answer.
  add(Make("overwrite", "walk-commands-held-off-while-asking", "arj/dup.arj",
           {Seed("a/x.txt", "old x\r\n"), Start(), Extract(), ClickNow(IDC_STORED_PATHS), StateNow("paths:on"),
            ClickNow(IDOK), Ask("a\\x.txt...already exists, overwrite?", AnswerYes), Status(kPassed),
            List("-a/x.txt|-b/y.txt|-c/x.txt"), Written("a/x.txt", "src:dup/a/x.txt", kSummer),
            Written("b/y.txt", "src:dup/b/y.txt", kSummer), Written("c/x.txt", "src:dup/c/x.txt", kSummer), Exit(kExitAll)}));
  // The walk takes the policy and the selection as they stood when it
  // started: the radio buttons and the list are held while the question is
  // open, and come back when the walk ends.
  add(Make("overwrite", "policy-and-selection-held-while-asking", "arj/plain.arj",
           {Seed("a.txt", "old a\r\n"), Seed("b.txt", "old b\r\n"), Seed("c.txt", "old c\r\n"), Start(), Extract(),
            StateNow("controls:held policy:confirm select:all"),
            Ask("a.txt...already exists, overwrite?", AnswerYes), Ask("b.txt...already exists, overwrite?", AnswerNo),
            Ask("c.txt...already exists, overwrite?", AnswerYes), Status("2 extracted, 1 skipped"), List("-a.txt|-b.txt|-c.txt"),
            State("controls:enabled policy:confirm select:all"), Written("a.txt", "src:plain/a.txt", kSummer),
            Untouched("b.txt"), Written("c.txt", "src:plain/c.txt", kOld), Exit(kExitAll)}));
  // "Exit" while the question is open ends the walk once it is answered:
  // no later member is written, and the program ends.
  add(Make("overwrite", "exit-while-asking", "arj/plain.arj",
           {Seed("a.txt", "old a\r\n"), Start(), Extract(), ClickNow(IDCANCEL),
            Ask("a.txt...already exists, overwrite?", AnswerNo), Ended(kExitStopped), Untouched("a.txt")}));
  // The close box likewise, while the question or a message box is open;
  // Escape on the main dialog then reaches a control, not the dialog, and
  // ends nothing.
  struct WayOut {
    const char* name;
    StopBy how;
    bool ends;
  };
  for (const WayOut& way : {WayOut{"close-box", StopByCloseBox, true}, WayOut{"escape", StopByEscape, false}}) {
    std::vector<Step> end = way.ends ? std::vector<Step>{Ended(kExitStopped)}
                                     : std::vector<Step>{Status("2 extracted, 1 skipped")};
    add(Make("overwrite", (std::string(way.name) + "-while-asking").c_str(), "arj/plain.arj",
             Then(Then({Seed("a.txt", "old a\r\n"), Start(), Extract(), PostNow(way.how),
                        Ask("a.txt...already exists, overwrite?", AnswerNo)},
                       end),
                  way.ends ? std::vector<Step>{Untouched("a.txt")}
                           : std::vector<Step>{Untouched("a.txt"), Written("b.txt", "src:plain/b.txt", kWinter),
                                               Written("c.txt", "src:plain/c.txt", kOld), Exit(kExitAll)})));
  }
  const std::string kName296 = std::string(296, 'n') + ".txt";
  for (const WayOut& way : {WayOut{"exit", StopByExit, true}, WayOut{"close-box", StopByCloseBox, true},
                            WayOut{"escape", StopByEscape, false}}) {
    std::vector<Step> end = way.ends ? std::vector<Step>{Ended(kExitStopped)}
                                     : std::vector<Step>{Status("2 extracted; 1 failed: name refused"),
                                                         List("-a.txt|-c.txt|+" + kName296)};
    add(Make("damaged", (std::string(way.name) + "-while-a-message-box-shows").c_str(), "fixture/name-300.arj",
             Then(Then({Start(), Extract(), PostNow(way.how), Box("$OUT\\" + kName296, "Couldn't open...")}, end),
                  way.ends ? std::vector<Step>{Written("a.txt", "text:alpha\r\n", kFixture)}
                           : std::vector<Step>{Written("a.txt", "text:alpha\r\n", kFixture),
                                               Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitFailed)})));
  }
  // Fifty members that each show "Couldn't open...": Exit at the first box
  // ends the walk once that box is closed.
  for (const WayOut& way : {WayOut{"exit", StopByExit, true}, WayOut{"close-box", StopByCloseBox, true}}) {
    add(Make("damaged", (std::string(way.name) + "-at-the-first-of-fifty-boxes").c_str(), "fixture/fifty-overlong.arj",
             {Start(), Extract(), PostNow(way.how),
              Box("$OUT\\" + std::string(256, 'f') + "00.txt", "Couldn't open..."), Ended(kExitStopped)}));
  }

  // ------------------------------------------------------------ names and folders
  add(Make("names", "same-name-in-folders-with-paths", "arj/dup.arj",
           {Start(), Extract(), Status(kPassed), List("-a/x.txt|-b/y.txt|-c/x.txt"),
            Written("a/x.txt", "src:dup/a/x.txt", kSummer), Written("b/y.txt", "src:dup/b/y.txt", kSummer),
            Written("c/x.txt", "src:dup/c/x.txt", kSummer), Exit(kExitAll)}));
  add(Make("names", "case-only-difference", "arj/case.arj",
           {Start(), Click(IDC_STORED_PATHS), ListSet("+Read.me|+READ.ME"), Extract(),
            Ask("READ.ME...already exists, overwrite?", AnswerYes), Status(kPassed), ListSet("-Read.me|-READ.ME"),
            Written("Read.me", "src:case/sub/READ.ME", kWinter), Exit(kExitAll)}));
  add(Make("names", "case-only-difference-answer-no", "arj/case.arj",
           {Start(), Click(IDC_STORED_PATHS), Extract(), Ask("READ.ME...already exists, overwrite?", AnswerNo),
            Status("1 extracted, 1 skipped"), Written("Read.me", "src:case/Read.me", kSummer), Exit(kExitAll)}));
  add(Make("names", "parent-folder-with-paths", "fixture/dotdot.arj",
           {Start(), State("paths:on"), ListSet("+..\\x.txt|+.. \\z.txt|+...\\y.txt|+good.txt"), Extract(),
            Status("1 extracted; 3 failed: name refused"), ListSet("+..\\x.txt|+.. \\z.txt|+...\\y.txt|-good.txt"),
            Written("good.txt", "text:good\r\n", kFixture), Exit(kExitFailed)}));
  add(Make("names", "parent-folder-without-paths", "fixture/dotdot.arj",
           {Start(), Click(IDC_STORED_PATHS), ListSet("+x.txt|+z.txt|+y.txt|+good.txt"), Extract(), Status(kPassed),
            Written("x.txt", "text:x\r\n", kFixture), Written("z.txt", "text:z\r\n", kFixture),
            Written("y.txt", "text:y\r\n", kFixture), Written("good.txt", "text:good\r\n", kFixture), Exit(kExitAll)}));
  add(Make("names", "device-names-with-paths", "fixture/device-name.arj",
           {Start(), List("+con.txt|+ok.txt|+sub/aux"), Extract(), Status("1 extracted; 2 failed: name refused"),
            List("+con.txt|-ok.txt|+sub/aux"), Written("ok.txt", "text:ok\r\n", kFixture), Exit(kExitFailed)}));
  add(Make("names", "device-names-without-paths", "fixture/device-name.arj",
           {Start(), Click(IDC_STORED_PATHS), List("+aux|+con.txt|+ok.txt"), Extract(), Status("1 extracted; 2 failed: name refused"),
            List("+aux|+con.txt|-ok.txt"), Written("ok.txt", "text:ok\r\n", kFixture), Exit(kExitFailed)}));
  add(Make("names", "missing-folders-created", "arj/deep.arj",
           {Start(), Extract(), Status(kPassed), List("-one/two/three/deep.txt|-top.txt"), Folder("one/two/three"),
            Written("top.txt", "src:deep/top.txt", kSummer),
            Written("one/two/three/deep.txt", "src:deep/one/two/three/deep.txt", kWinter), Exit(kExitAll)}));
  // A plain file where the member's own folder must go: the folder cannot
  // be made, so neither can the file; the walk goes on.
  add(Make("names", "file-where-folder-must-go", "arj/sub.arj",
           {Seed("sub/inner", "a file where a folder must go\r\n"), Start(), List("+last.txt|+sub/inner/file.txt"),
            Extract(), Box("$OUT\\sub\\inner\\file.txt", "Couldn't open..."), Status("1 extracted; 1 failed: folder not made"),
            List("-last.txt|+sub/inner/file.txt"), Untouched("sub/inner"),
            Written("last.txt", "src:sub/last.txt", kSummer), Exit(kExitFailed)}));
  // A plain file in the way of a parent folder: the folder cannot be
  // created, the member fails and the walk goes on.
  add(Make("names", "folder-cannot-be-created", "arj/sub.arj",
           {Seed("sub", "a file in the way\r\n"), Start(), Extract(),
            Box("$OUT\\sub\\inner\\file.txt", "Couldn't open..."),
            Status("1 extracted; 1 failed: folder not made"), List("-last.txt|+sub/inner/file.txt"), Untouched("sub"), Written("last.txt", "src:sub/last.txt", kSummer),
            Exit(kExitFailed)}));
  add(Make("names", "folder-cannot-be-created-typed-with-slashes", "arj/sub.arj",
           {Seed("sub", "a file in the way\r\n"), Start(), SetFolder("$OUTSLASH"), Extract(),
            Box("$OUT\\sub\\inner\\file.txt", "Couldn't open..."), Status("1 extracted; 1 failed: folder not made"),
            Untouched("sub"),
            Written("last.txt", "src:sub/last.txt", kSummer), Exit(kExitFailed)}));
  // Members that clash with what an earlier one made (names compared as
  // Windows compares them): a folder where a file was written, a file
  // where a folder was made. Each fails alone and stays selected; a folder
  // entry is unselected only when its folder is there.
  add(Make("names", "clash-file-then-folder", "fixture/clash-file-then-folder.arj",
           {Start(), Extract(), Box("$OUT\\x", "Couldn't open..."), Box("$OUT\\x\\in.txt", "Couldn't open..."),
            Status("2 extracted; 2 failed: folder not made"), ListSet("-X|+x|+x/in.txt|-ok.txt"), Written("X", "text:file x\r\n", kFixture),
            Written("ok.txt", "text:fits\r\n", kFixture), Exit(kExitFailed)}));
  for (bool overwrite : {false, true}) {
    Case c = Make("names", overwrite ? "clash-folder-then-file-overwriting" : "clash-folder-then-file",
                  "fixture/clash-folder-then-file.arj",
                  {Start(), Extract(), Box("$OUT\\D", "Couldn't open..."),
                    Status("3 extracted; 1 failed: couldn't open"),
                   ListSet("-d|-d/in.txt|+D|-after.txt"), Folder("d"), Written("d/in.txt", "text:inside\r\n", kFixture),
                   Written("after.txt", "text:after\r\n", kFixture), Exit(kExitFailed)});
    if (overwrite) c.steps.insert(c.steps.begin() + 1, Click(IDC_OVERWRITE));
    add(c);
  }
  add(Make("names", "folder-members-fixture", "fixture/folders.arj",
           {Start(), List("+docs|+docs/readme.txt"), Extract(), Status(kPassed), List("-docs|-docs/readme.txt"),
            Folder("docs"), Written("docs/readme.txt", "text:readme\r\n", kFixture), Exit(kExitAll)}));
  add(Make("names", "folder-members-without-paths", "fixture/folders.arj",
           {Start(), Click(IDC_STORED_PATHS), List("+docs|+readme.txt"), Extract(), Status(kPassed),
            List("-docs|-readme.txt"), Written("readme.txt", "text:readme\r\n", kFixture), Exit(kExitAll)}));
  add(Make("names", "folder-members-from-arj", "arj/dirs.arj",
           {Start(), List("+tree/empty|+tree/full|+tree/full/f.txt"), Extract(), Status(kPassed),
            List("-tree/empty|-tree/full|-tree/full/f.txt"), Folder("tree/empty"), Folder("tree/full"),
            Written("tree/full/f.txt", "src:dirs/tree/full/f.txt", kSummer), Exit(kExitAll)}));
  add(Make("names", "folder-typed-with-slashes", "arj/plain.arj",
           Then({Start(), SetFolder("$OUTSLASH/typed/deeper"), Extract(), Status(kPassed),
                 FolderText("$OUTSLASH/typed/deeper"), Folder("typed/deeper")},
                Then(PlainWritten("typed\\deeper"), {Exit(kExitAll)}))));
  add(Make("names", "folder-text-cleared", "arj/plain.arj",
           Then({Start(), SetFolder(""), Extract(), Status(kPassed), FolderText("$OUT")},
                Then(PlainWritten(), {Exit(kExitAll)}))));
  add(Make("names", "empty-drive-root", "arj/plain.arj",
           Then({MapDrive("drive"), Start(), SetFolder("$DRIVE\\"), Extract(), Status(kPassed),
                 List("-a.txt|-b.txt|-c.txt")},
                Then(PlainWritten("drive"), {Exit(kExitAll)}))));
  add(Make("names", "folder-missing-created", "arj/dup.arj",
           {Start(), SetFolder("$OUT\\new\\place"), Extract(), Status(kPassed),
            Written("new/place/a/x.txt", "src:dup/a/x.txt", kSummer),
            Written("new/place/b/y.txt", "src:dup/b/y.txt", kSummer),
            Written("new/place/c/x.txt", "src:dup/c/x.txt", kSummer), Exit(kExitAll)}));

  // ------------------------------------------------------------ each member's own entry
  // Every member finds its own entry, whatever the names of the others; a
  // later member that lands on an earlier one's file meets it as an
  // existing file.
  const char* const kCasePairDone = "-html/Index.html|-html/index.html|-html/other.txt";
  const std::vector<Step> kCasePairOther = {Written("html/other.txt", "src:casepair/html/other.txt", kSummer),
                                            Exit(kExitAll)};
  add(Make("matching", "case-pair-overwrite", "arj/casepair.arj",
           Then({Start(), Click(IDC_OVERWRITE), Extract(), Status(kPassed), ListSet(kCasePairDone),
                 Written("html/index.html", "src:casepair/html/Index.html", kSummer)},
                kCasePairOther)));
  add(Make("matching", "case-pair-confirm-yes", "arj/casepair.arj",
           Then({Start(), Extract(), Ask("html\\Index.html...already exists, overwrite?", AnswerYes), Status(kPassed),
                 ListSet(kCasePairDone), Written("html/index.html", "src:casepair/html/Index.html", kSummer)},
                kCasePairOther)));
  add(Make("matching", "case-pair-confirm-no", "arj/casepair.arj",
           Then({Start(), Extract(), Ask("html\\Index.html...already exists, overwrite?", AnswerNo), Status("2 extracted, 1 skipped"),
                 ListSet(kCasePairDone), Written("html/index.html", "src:casepair/html/index.html", kSummer)},
                kCasePairOther)));
  // a/x.txt, b/y.txt, c/x.txt without paths: two equal x.txt entries. The
  // list puts a name equal to an entry it holds in front of that entry, so
  // the first x.txt entry is c/x.txt's.
  add(Make("matching", "same-name-in-folders-both", "arj/dup.arj",
           {Start(), Click(IDC_STORED_PATHS), List("+x.txt|+x.txt|+y.txt"), Extract(),
            Ask("x.txt...already exists, overwrite?", AnswerYes), Status(kPassed), List("-x.txt|-x.txt|-y.txt"),
            Written("x.txt", "src:dup/c/x.txt", kSummer), Written("y.txt", "src:dup/b/y.txt", kSummer), Exit(kExitAll)}));
  add(Make("matching", "same-name-in-folders-first-entry", "arj/dup.arj",
           {Start(), Click(IDC_STORED_PATHS), SetSel(1, false), Extract(), Status(kPassed), List("-x.txt|-x.txt|-y.txt"),
            Written("x.txt", "src:dup/c/x.txt", kSummer), Written("y.txt", "src:dup/b/y.txt", kSummer), Exit(kExitAll)}));
  add(Make("matching", "same-name-in-folders-second-entry", "arj/dup.arj",
           {Start(), Click(IDC_STORED_PATHS), SetSel(0, false), Extract(), Status(kPassed), List("-x.txt|-x.txt|-y.txt"),
            Written("x.txt", "src:dup/a/x.txt", kSummer), Written("y.txt", "src:dup/b/y.txt", kSummer), Exit(kExitAll)}));
  add(Make("matching", "upper-and-lower-only-upper", "arj/upperlower.arj",
           {Start(), SelectOnly("README"), Extract(), Status(kPassed), ListSet("-README|-readme"),
            Written("README", "src:upperlower/README", kSummer), Exit(kExitAll)}));
  add(Make("matching", "upper-and-lower-only-lower", "arj/upperlower.arj",
           {Start(), SelectOnly("readme"), Extract(), Status(kPassed), ListSet("-README|-readme"),
            Written("readme", "src:upperlower/readme", kSummer), Exit(kExitAll)}));
  // 3,086 members in 300 folders read in a mixed order, 43 case pairs
  // among them (make_wine_data.sh).
  Case mixed = Make("matching", "thousands-in-folders-with-case-pairs", "arj/mixed.arj",
                    {Start(), State("paths:on"), ListCount(3086, 3086), Click(IDC_OVERWRITE), Extract(), Status(kPassed),
                     ListCount(3086, 0), WrittenTree("", "src/mixed-expected", kSummer), Exit(kExitAll)});
  mixed.timeoutSeconds = 900;
  add(mixed);

  // ------------------------------------------------------------ damaged input
  add(Shaped("damaged", "stub-cut-short", Shape::CutShort, 100, "sfx.exe",
             {Start(), Box("Can't read archive header", "Error..."), State("paths:disabled"), ListCount(0, 0),
              Extract(), Status("Can't read archive header"), Exit(kExitUnusable)}));
  add(Shaped("damaged", "stub-plus-one-byte", Shape::PlusOne, 0x60, "sfx.exe",
             {Start(), Box("Can't read archive header", "Error..."), State("paths:disabled"), ListCount(0, 0),
              Exit(kExitUnusable)}));
  add(Make("damaged", "garbled-third", "fixture/garbled-third.arj",
           {Start(), Box("Password encrypted!", "Unsupported..."), List("+a.txt|+b.txt"), Extract(),
            Box("Password encrypted!", "Unsupported..."), Status("2 extracted; 1 failed: encrypted"), List("-a.txt|-b.txt"),
            Written("a.txt", "text:alpha\r\n", kFixture), Written("b.txt", "text:bravo\r\n", kFixture), Exit(kExitFailed)}));
  add(Make("damaged", "garbled-main", "fixture/garbled-main.arj",
           {Start(), Box("Password encrypted!", "Unsupported..."), Box("Can't read archive header", "Error..."),
            ListCount(0, 0), State("paths:disabled"), Exit(kExitUnusable)}));
  add(Make("damaged", "empty-name", "fixture/empty-name.arj",
           {Start(), Box("Error retreiving filename.", "Archive error.."), List("+a.txt"), Extract(),
            Box("Error retreiving filename.", "Archive error.."), Status("Extracting: $OUT\\a.txt"), List("-a.txt"),
            Written("a.txt", "text:alpha\r\n", kFixture), Exit(kExitUnusable)}));
  add(Make("damaged", "unsupported-method-first-keeps-file", "fixture/method5-first.arj",
           {Seed("a.txt", "precious\r\n"), Start(), List("+a.txt|+b.txt"), Extract(),
            Box("Unsupported compression method", "Unable to extract..."), Status("Extracting: $OUT\\a.txt"),
            List("+a.txt|+b.txt"), Untouched("a.txt"), Exit(kExitFailed)}));
  add(Make("damaged", "unsupported-method-first-creates-nothing", "fixture/method5-first.arj",
           {Start(), SetFolder("$OUTSLASH/typed"), Extract(),
            Box("Unsupported compression method", "Unable to extract..."),
            Status("Extracting: $OUT\\typed\\a.txt"), List("+a.txt|+b.txt"), Exit(kExitFailed)}));
  // A walk that ends early judges "Use Stored Paths" by the members it
  // reached alone.
  add(Make("damaged", "early-end-judges-paths-by-members-reached", "arj/late-path-method5.arj",
           {Start(), State("paths:on"), List("+first.txt|+sub/second.txt"), Extract(),
            Box("Unsupported compression method", "Unable to extract..."), State("paths:disabled"),
            List("+first.txt|+sub/second.txt"), Exit(kExitFailed)}));
  add(Make("damaged", "unsupported-method-after-skip", "fixture/method5-first.arj",
           {Start(), SetSel(0, false), Extract(), Status(kPassed), List("-a.txt|-b.txt"),
            Written("b.txt", "text:bravo\r\n", kFixture), Exit(kExitAll)}));
  // A member running past the end of the file: the members before it are
  // listed and extracted, the damage is said on each walk, and the
  // extraction never reports success.
  add(Make("damaged", "cut-inside-data", "fixture/cut-data.arj",
           {Start(), Box(kDamagedText, kDamagedCaption), List("+a.txt|+b.txt"), Extract(),
            Box(kDamagedText, kDamagedCaption), Status(kDamagedStatus), List("-a.txt|-b.txt"),
            Written("a.txt", "text:alpha\r\n", kFixture), Written("b.txt", "text:bravo\r\n", kFixture), Exit(kExitUnusable)}));
  add(Make("damaged", "random-bytes-after-stub", "fixture/random-bytes.bin",
           {Start(), Box("Can't read archive header", "Error..."), ListCount(0, 0), Extract(),
            Status("Can't read archive header"), Exit(kExitUnusable)}));
  add(Make("damaged", "header-crc-mismatch", "fixture/bad-header-crc.arj",
           {Start(), Box(kDamagedText, kDamagedCaption), List("+a.txt"), Extract(),
            Box(kDamagedText, kDamagedCaption), Status(kDamagedStatus), List("-a.txt"),
            Written("a.txt", "text:alpha\r\n", kFixture), Exit(kExitUnusable)}));
  add(Make("damaged", "member-continues-on-next-volume", "fixture/volume-continues.arj",
           {Start(), Box(kVolumeText, "Unsupported..."), List("+a.txt"), Extract(), Box(kVolumeText, "Unsupported..."),
            Status("1 extracted; the archive continues on another volume"), List("-a.txt"), Written("a.txt", "text:alpha\r\n", kFixture), Exit(kExitFailed)}));
  // The first volume of a set that arj -v made: the whole member before the
  // split one is extracted, the split one is refused and never written.
  add(Make("damaged", "first-volume-of-arj-v", "arj/volume.arj",
           {Start(), Box(kVolumeText, "Unsupported..."), List("+a.txt"), Extract(), Box(kVolumeText, "Unsupported..."),
            Status("1 extracted; the archive continues on another volume"), List("-a.txt"), Written("a.txt", "src:volume/a.txt", kSummer), Absent("numbers.txt"),
            Exit(kExitFailed)}));

  // ------------------------------------------------------------ output files
  // A member that fails is written beside its target and never reaches it:
  // the file that was there keeps its bytes and time, whatever the policy
  // let the member try, and nothing else is left in the folder.
  add(Make("output", "damaged-member-keeps-file-overwrite", "fixture/bad-crc.arj",
           {Seed("b.txt", "precious\r\n"), Start(), Click(IDC_OVERWRITE), Extract(), Status(kFailed),
            List("-a.txt|+b.txt|-c.txt"), Untouched("b.txt"), Written("a.txt", "text:alpha\r\n", kFixture),
            Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitFailed)}));
  add(Make("output", "damaged-member-keeps-file-confirm-yes", "fixture/bad-crc.arj",
           {Seed("b.txt", "precious\r\n"), Start(), Extract(), Ask("b.txt...already exists, overwrite?", AnswerYes),
            Status(kFailed), List("-a.txt|+b.txt|-c.txt"), Untouched("b.txt"),
            // Tried again, and failed again: still the old file.
            Extract(), Ask("b.txt...already exists, overwrite?", AnswerYes), Status(kFailed), Untouched("b.txt"),
            Written("a.txt", "text:alpha\r\n", kFixture), Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitFailed)}));
  // A member that passes replaces the old file whole, a longer one too.
  add(Make("output", "intact-member-replaces-longer-file", "fixture/bad-crc.arj",
           {Seed("a.txt", std::string(100000, 'o')), Start(), Click(IDC_OVERWRITE), Extract(), Status(kFailed),
            Written("a.txt", "text:alpha\r\n", kFixture), Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitFailed)}));
  // DOS stamps are local times at their own dates: summer ones take summer
  // time whatever the season of the run, and the hours beside the changes
  // of 2024 fall on their own sides (zone_times.txt has the UTC times).
  add(Make("output", "dos-stamps-in-summer-and-winter", "fixture/seasons.arj",
           {Start(), Extract(), Status(kPassed), ListCount(6, 0),
            Written("summer-2023-07-14.txt", "text:summer-2023-07-14.txt\r\n", "dos:2023-07-14 09:26:54"),
            Written("winter-2024-01-05.txt", "text:winter-2024-01-05.txt\r\n", "dos:2024-01-05 17:03:10"),
            Written("spring-2024-03-31-0130.txt", "text:spring-2024-03-31-0130.txt\r\n", "dos:2024-03-31 01:30:00"),
            Written("spring-2024-03-31-0330.txt", "text:spring-2024-03-31-0330.txt\r\n", "dos:2024-03-31 03:30:00"),
            Written("autumn-2024-10-27-0130.txt", "text:autumn-2024-10-27-0130.txt\r\n", "dos:2024-10-27 01:30:00"),
            Written("autumn-2024-10-27-0330.txt", "text:autumn-2024-10-27-0330.txt\r\n", "dos:2024-10-27 03:30:00"),
            Exit(kExitAll)}));
  // Stored members of 2.5 GiB and of 4 GiB - 512 KiB (sparse sources with
  // marks around 2^31, 2^32 - 2^20 and at the end, make_large_member_data.sh),
  // each with a small member after it.
  for (const char* size : {"2.5g", "near-4g"}) {
    std::string source = std::string(size == std::string("2.5g") ? "huge-" : "") + size + ".bin";
    Case c = Make("large", (std::string("stored-") + size).c_str(), (std::string("big/arj-") + size + ".arj").c_str(),
                  {Start(), List("+after.txt|+" + source), Extract(), Status(kPassed), ListCount(2, 0),
                   Marked(source, "big/src/" + source, kSummer), Written("after.txt", "data:big/src/after.txt", kSummer),
                   Exit(kExitAll)});
    c.timeoutSeconds = 900;
    add(c);
  }

  // A 2 MiB member onto a 1 MiB drive (with_small_drive.sh): one message
  // with the file and the system's reason, the walk ends there (after.txt
  // is not tried), and the file the member would have replaced is kept.
  add(Make("full-drive", "full-drive-keeps-file", "arj/full.arj",
           {MapDrive("drive"), Seed("drive/big.bin", "precious\r\n"), Start(), Click(IDC_OVERWRITE),
            SetFolder("$DRIVE\\"), Extract(), Box("$DRIVE\\big.bin\r\n$DISKFULL", "Error Writing..."),
            Status("1 extracted; 1 failed: write failed"), List("+after.txt|+big.bin|-small.txt"), Untouched("drive/big.bin"),
            Written("drive/small.txt", "src:full/small.txt", kSummer), Exit(kExitFailed)}));
  add(Make("damaged", "old-first-header-dos-host", "fixture/first-header-30.arj",
           {Start(), Extract(), Status(kPassed), Written("a.txt", "text:alpha\r\n", kFixture),
            Written("b.txt", "text:bravo\r\n", kFixture), Written("c.txt", "text:charlie\r\n", kFixture),
            Exit(kExitAll)}));
  // A 255-byte name is as long as a name may be: written, the path far
  // beyond 260 characters.
  add(Make("damaged", "name-as-long-as-a-name-may-be", "fixture/long-name.arj",
           {Start(), ListCount(3, 3), Extract(), Status(kPassed),
            Written(std::string(251, 'n') + ".txt", "text:bravo\r\n", kFixture),
            Written("a.txt", "text:alpha\r\n", kFixture), Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitAll)}));
  // A 300-byte name is listed whole, the member after it too; the system
  // refuses the name, and its entry stays selected.
  add(Make("damaged", "name-longer-than-the-system-takes", "fixture/name-300.arj",
           {Start(), List("+a.txt|+c.txt|+" + std::string(296, 'n') + ".txt"), Extract(),
            Box("$OUT\\" + std::string(296, 'n') + ".txt", "Couldn't open..."), Status("2 extracted; 1 failed: name refused"),
            List("-a.txt|-c.txt|+" + std::string(296, 'n') + ".txt"), Written("a.txt", "text:alpha\r\n", kFixture),
            Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitFailed)}));
  // An end marker has no flags to read, whatever bytes follow it.
  add(Make("damaged", "bytes-behind-end-marker", "fixture/trailing-bytes.arj",
           {Start(), List("+a.txt|+b.txt|+c.txt"), Extract(), Status(kPassed), List("-a.txt|-b.txt|-c.txt"),
            Written("a.txt", "text:alpha\r\n", kFixture), Written("b.txt", "text:bravo\r\n", kFixture),
            Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitAll)}));
  // Where the end marker should be, bytes with the garbled bit set but no
  // header id, or a header whose CRC fails: damage, never a password.
  for (const char* fixture : {"junk-after-members", "garbled-bit-bad-crc"}) {
    add(Make("damaged", fixture, ("fixture/" + std::string(fixture) + ".arj").c_str(),
             {Start(), Box(kDamagedText, kDamagedCaption), List("+a.txt|+b.txt|+c.txt"), Extract(),
              Box(kDamagedText, kDamagedCaption), Status(kDamagedStatus), List("-a.txt|-b.txt|-c.txt"),
              Written("a.txt", "text:alpha\r\n", kFixture), Written("b.txt", "text:bravo\r\n", kFixture),
              Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitUnusable)}));
  }
  // A garbled member the archiver made (-g) is still refused as one.
  add(Make("damaged", "garbled-by-the-archiver", "arj/garbled.arj",
           {Start(), Box("Password encrypted!", "Unsupported..."), List("+a.txt|+b.txt"), Extract(),
            Box("Password encrypted!", "Unsupported..."), Status("2 extracted; 1 failed: encrypted"),
            List("-a.txt|-b.txt"), Written("a.txt", "src:garbled/a.txt", kSummer),
            Written("b.txt", "src:garbled/b.txt", kSummer), Exit(kExitFailed)}));
  // Basic headers of 2600 bytes, the format's longest: a stored path of
  // 2552 bytes and a comment that fills its header, read whole.
  {
    std::string path;
    while (path.size() < 2543) path += std::string(99, static_cast<char>('p' + path.size() / 100 % 8)) + "\\";
    path.resize(2543);
    if (path.back() == '\\') path.pop_back();
    std::string listed = path;
    for (char& c : listed) if (c == '\\') c = '/';
    add(Make("damaged", "longest-basic-headers", "fixture/longest-headers.arj",
             {Start(), List("+b.txt|+c.txt|+" + listed + "/long.txt"), Extract(), Status(kPassed),
              List("-b.txt|-c.txt|-" + listed + "/long.txt"),
              Written(listed + "/long.txt", "text:alpha\r\n", kFixture),
              Written("b.txt", "text:bravo\r\n", kFixture), Written("c.txt", "text:charlie\r\n", kFixture),
              Exit(kExitAll)}));
  }

  // ------------------------------------------------------------ keys
  add(Make("keys", "enter-in-folder-text", "arj/plain.arj",
           Then({Start(), Key(VK_RETURN, IDC_EXTRACT_PATH), Status(kPassed), List("-a.txt|-b.txt|-c.txt")},
                Then(PlainWritten(), {Exit(kExitAll)}))));
  add(Make("keys", "enter-in-list", "arj/plain.arj",
           Then({Start(), Key(VK_RETURN, IDC_MEMBER_LIST), Status(kPassed)}, Then(PlainWritten(), {Exit(kExitAll)}))));
  add(Make("keys", "escape-ends", "arj/plain.arj", {Start(), Key(VK_ESCAPE, IDC_EXTRACT_PATH), Ended(kExitStopped)}));
  add(Make("keys", "escape-in-list-ends", "arj/plain.arj", {Start(), Key(VK_ESCAPE, IDC_MEMBER_LIST), Ended(kExitStopped)}));
  add(Make("keys", "close-box-ends", "arj/plain.arj", {Start(), CloseBox(kExitStopped)}));
  add(Make("keys", "escape-after-extract-ends", "arj/plain.arj",
           Then({Start(), Extract(), Status(kPassed), Key(VK_ESCAPE, IDC_EXTRACT_PATH), Ended(kExitAll)}, PlainWritten())));

  // ------------------------------------------------------------ compressed members
  for (int method = 0; method <= 4; ++method) {
    std::string m = std::to_string(method);
    Case c = Make("methods", ("arj-method-" + m).c_str(), ("arj/m" + m + ".arj").c_str(),
                  {Start(), Extract(), Status(kPassed), List("-noise" + m + ".bin|-sample" + m + ".txt"),
                   Written("sample" + m + ".txt", "src:m" + m + "/sample" + m + ".txt", kWinter),
                   Written("noise" + m + ".bin", "src:m" + m + "/noise" + m + ".bin", kWinter), Exit(kExitAll)});
    add(c);
  }

  // ------------------------------------------------------------ long members
  // One member that takes seconds (tests/data/make_long_member_data.sh):
  // the dialog answers posted messages all along and shows the share written.
  auto longCase = [&](const char* name, const char* archive, std::vector<Step> steps) {
    Case c = Make("longmember", name, archive, std::move(steps));
    c.timeoutSeconds = 300;
    add(c);
  };
  // Shares come every 250 ms once a member has run a second. The driver's
  // samples are answered only when the walk takes its messages; on a busy
  // machine they caught three of the stored member's (nine to seventeen
  // otherwise).
  longCase("long-stored-shows-shares", "long/stored-3g.arj",
           {Start(), List("+huge.bin"), Extract(), SharesSeen(3), Status(kPassed), List("-huge.bin"),
            State("policy:confirm select:all controls:enabled"), Written("huge.bin", "any", kSummer),
            Drop("huge.bin"), Exit(kExitAll)});
  // The mnemonic of a held radio button changes nothing while the walk
  // runs (it does when the dialog is idle): the walk keeps the policy it
  // started with.
  longCase("long-m1-shows-shares", "long/zeros-3g-m1.arj",
           {Start(), AltKey('S'), State("policy:skip"), AltKey('C'), State("policy:confirm"), ExtractUntilShare(),
            AltKey('S'), AltKey('O'), Status(kPassed), SharesSeen(3), List("-zeros.bin"),
            State("policy:confirm select:all controls:enabled"), Written("zeros.bin", "any", kSummer),
            Drop("zeros.bin"), Exit(kExitAll)});
  // "E&xit" and the close box posted while the member is written end the
  // program before the member is complete: its temporary goes, and a file
  // of its name stays as it was (the tree check finds any file left).
  longCase("long-stored-exit-keeps-file", "long/stored-3g.arj",
           {Seed("huge.bin", "precious\r\n"), Start(), Click(IDC_OVERWRITE), StopDuring(StopByExit),
            Untouched("huge.bin")});
  longCase("long-m1-close-box-leaves-nothing", "long/zeros-3g-m1.arj",
           {Start(), StopDuring(StopByCloseBox), Absent("$OUT\\zeros.bin")});

  // ------------------------------------------------------------ many members
  // A sample of the status line is answered when the walk next takes its
  // messages, every 50 ms: 20 samples span a second, the time a member
  // must run before it shows a share. A new name shows every 150 ms at
  // most, so a fast walk shows few of them, fewer still between samples:
  // five different texts already show that it answered all along.
  Case many = Make("many", "5000-members", "arj/many.arj",
                   {Start(), State("paths:on"), ListCount(5000, 5000), Extract(), Status(kPassed), ListCount(5000, 0),
                    StatusesSeen(5), NoShares(20), WrittenTree("", "src/many", kSummer),
                    // Listing walks: bare names (each name 50 times), then with paths again.
                    Click(IDC_STORED_PATHS), ListCount(5000, 5000), Click(IDC_STORED_PATHS), ListCount(5000, 5000),
                    Timed("5000 stored members in 50 folders"), Exit(kExitAll)});
  many.timeoutSeconds = 1200;
  add(many);
  return cases;
}

}  // namespace sfxdriver
