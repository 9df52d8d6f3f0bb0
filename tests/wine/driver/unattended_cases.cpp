// Unattended mode and the exit codes: /S with and without /D= and /O, a
// member that fails, damage, no archive and an unknown switch, each ending
// by itself with its code and its messages on the standard error; the
// switches in the dialog too.
#include <utility>

#include "case_tables.h"

namespace sfxdriver {

namespace {

const char* const kWinter = "utc:2024-01-05 17:03:10";
const char* const kOld = "utc:1999-12-31 23:59:58";

Case Merovin(const char* name, const char* archive, std::vector<Step> steps) {
  return MakeCase("Merovin", "unattended", name, archive, std::move(steps));
}

// plain.arj's members under `folder` ("" or "sub/").
std::vector<Step> PlainWritten(const std::string& folder) {
  return {Written(folder + "a.txt", "src:plain/a.txt", kSummer), Written(folder + "b.txt", "src:plain/b.txt", kWinter),
          Written(folder + "c.txt", "src:plain/c.txt", kOld)};
}

}  // namespace

std::vector<Case> UnattendedCases() {
  std::vector<Case> cases;
  // A message box would block the program: each case must end well before
  // a dialog case's time.
  auto add = [&](Case c) {
    c.timeoutSeconds = 20;
    cases.push_back(std::move(c));
  };
  // Without /D= the current folder, as in the dialog; the closing report
  // goes to the standard error like every message.
  add(Merovin("silent-into-current-folder", "arj/plain.arj",
              Then({Unattended("/S", kExitAll, kPassed)}, PlainWritten(""))));
  // /D= takes the rest of the line, spaces and all, in any case, and
  // creates the folder.
  add(Merovin("silent-into-folder-with-spaces", "arj/plain.arj",
              Then({Unattended("/s /d=$OUT\\my files\\new  folder", kExitAll, kPassed)},
                   PlainWritten("my files/new  folder/"))));
  // Existing files are skipped, which is no failure; /O replaces them.
  add(Merovin("silent-skips-existing", "arj/plain.arj",
              {Seed("a.txt", "old a\r\n"), Seed("c.txt", "old c\r\n"), Unattended("/S", kExitAll, "1 extracted, 2 skipped"),
               Untouched("a.txt"), Written("b.txt", "src:plain/b.txt", kWinter), Untouched("c.txt")}));
  add(Merovin("silent-overwrites-with-o", "arj/plain.arj",
              Then({Seed("a.txt", "old a\r\n"), Seed("c.txt", "old c\r\n"), Unattended("/S /O /NORUN", kExitAll, kPassed)},
                   PlainWritten(""))));
  // A member that fails its checksum, and names refused: code 1, the
  // others written.
  add(Merovin("silent-checksum-fails", "fixture/bad-crc.arj",
              {Unattended("/S", kExitFailed, "The remaining hilited file( s ) failed CRC validation"),
               Written("a.txt", "text:alpha\r\n", kFixture), Written("c.txt", "text:charlie\r\n", kFixture)}));
  add(Merovin("silent-names-refused", "fixture/device-name.arj",
              {Unattended("/S", kExitFailed, "1 extracted; 2 failed: name refused"),
               Written("ok.txt", "text:ok\r\n", kFixture)}));
  // A folder that cannot be made: the member is said with its path, and
  // the walk goes on.
  add(Merovin("silent-folder-cannot-be-made", "arj/sub.arj",
              {Seed("sub", "a file in the way\r\n"),
               Unattended("/S", kExitFailed,
                          "Couldn't open... $OUT\\sub\\inner\\file.txt\r\n1 extracted; 1 failed: folder not made"),
               Untouched("sub"), Written("last.txt", "src:sub/last.txt", kSummer)}));
  // Damage, and no archive at all: code 2, the message that a box would
  // have shown on the standard error, and no box to block.
  add(Merovin("silent-damaged-archive", "fixture/bad-header-crc.arj",
              {Unattended("/S", kExitUnusable, std::string(kDamagedCaption) + " " + kDamagedText),
               Written("a.txt", "text:alpha\r\n", kFixture)}));
  Case bare = Merovin("silent-bare-stub", "", {Unattended("/S", kExitUnusable, "Quorvex Arj SFX Couldn't find attached archive.")});
  bare.shape = Shape::Bare;
  add(bare);
  add(Merovin("silent-split-volume", "fixture/volume-continues.arj",
              {Unattended("/S", kExitFailed,
                          "Unsupported... Multi-volume archives are not supported\r\n"
                          "1 extracted; the archive continues on another volume"),
               Written("a.txt", "text:alpha\r\n", kFixture)}));
  // An unknown switch: nothing is extracted; under /S, wherever /S stands,
  // it is named on the standard error, else in a message box.
  add(Merovin("silent-unknown-switch", "arj/plain.arj", {Unattended("/X /S", kExitUnusable, "Error... Unknown switch: /X")}));
  Case unknown = Merovin("dialog-unknown-switch", "arj/plain.arj",
                         {Start(), Box("Unknown switch: /Quiet", "Error..."), Ended(kExitUnusable)});
  unknown.arguments = "/Quiet";
  add(unknown);
  // In the dialog /D= and /O preset the folder and the policy.
  Case preset = Merovin("dialog-with-folder-and-overwrite", "arj/plain.arj",
                        Then({Seed("x y/a.txt", "old a\r\n"), Start(), FolderText("$OUT\\x y"),
                              State("policy:overwrite"), Extract(), Status(kPassed)},
                             Then(PlainWritten("x y/"), {Exit(kExitAll)})));
  preset.arguments = "/O /D=$OUT\\x y";
  add(preset);
  // Extracted, skipped and failed in one walk: each counted, the reason
  // named, and no success.
  add(Merovin("mixed-walk-report", "fixture/bad-crc.arj",
              {Seed("a.txt", "old a\r\n"), Start(), Click(IDC_SKIP), Extract(),
               Status("1 extracted, 1 skipped; 1 failed: checksum"), List("-a.txt|+b.txt|-c.txt"), Untouched("a.txt"),
               Written("c.txt", "text:charlie\r\n", kFixture), Exit(kExitFailed)}));
  Case poradex = MakeCase("Poradex", "unattended", "silent-poradex", "lzh/jlha-lh5-level2.lzh",
                          {Unattended("/S /D=$OUT\\to here", kExitAll, kPassed),
                           WrittenTree("to here", "lzh/tree", "utc:2023-11-14 22:13:20")});
  add(poradex);
  return cases;
}

}  // namespace sfxdriver
