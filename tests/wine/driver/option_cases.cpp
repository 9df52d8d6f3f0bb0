// The maker's options: the caption, the destination by each of its forms,
// /D= over it, and the member started after the extraction, with its
// arguments, from the destination; waited for under /S, whose exit code is
// then the program's. The files are made by quorvex-sfx.exe make from
// archives that hold the test program tools/marker.exe (tests/wine/options).
#include <utility>

#include "case_tables.h"

namespace sfxdriver {

namespace {

const char* const kMarker = "tools/marker.txt";
const std::string kRunSummer = std::string("run:") + kSummer;

Case Options(const std::string& program, const char* name, const char* archive, std::vector<std::string> options,
             std::vector<Step> steps) {
  Case c = MakeCase(program, "options", name, archive, std::move(steps));
  c.shape = Shape::Options;
  c.makeOptions = std::move(options);
  return c;
}

Case Merovin(const char* name, std::vector<std::string> options, std::vector<Step> steps) {
  return Options("Merovin", name, "options/run.arj", std::move(options), std::move(steps));
}

// The archive's two files under `folder` ("" or "sub/", or an absolute
// folder and "\"); a program that was `run` has its last access then.
std::vector<Step> RunWritten(const std::string& folder, bool run = false) {
  return {Written(folder + "readme.txt", "src:options/readme.txt", kSummer),
          Written(folder + "tools/marker.exe", "src:options/tools/marker.exe", run ? kRunSummer : kSummer)};
}

// What the marker says: its command line and its current folder.
std::string MarkerText(const std::string& commandLine, const std::string& folder) {
  return commandLine + "\r\n" + folder + "\r\n";
}

}  // namespace

std::vector<Case> OptionCases() {
  std::vector<Case> cases;
  const std::vector<std::string> run = {"--run", "tools\\marker.exe"};
  auto with = [](std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };

  // The caption and the check box; nothing extracted yet.
  cases.push_back(Merovin("title-and-run-box", with({"--title", "Setup of Tool 1.0"}, run),
                          {Start(), Caption("Setup of Tool 1.0"), State("run:on"),
                           ControlText(IDC_RUN_AFTER, "&Run tools\\marker.exe"), FolderText("$OUT"), Exit(kExitStopped)}));
  // A file without options behaves as before: the caption, the current
  // folder, no check box.
  Case plain = MakeCase("Merovin", "options", "no-options-as-before", "options/run.arj",
                        Then({Start(), Caption("Quorvex SFX Pro Editon..."), State("run:hidden"), FolderText("$OUT"),
                              Extract(), Status(kPassed)},
                             Then(RunWritten(""), {Exit(kExitAll), Absent("$OUT\\tools\\marker.txt")})));
  cases.push_back(plain);

  // Each form of the destination; a folder that does not exist is made,
  // all its levels, as a typed one is.
  cases.push_back(Merovin("dest-absolute", {"--dest", "$OUT\\new\\levels"},
                          Then({Start(), State("run:hidden"), FolderText("$OUT\\new\\levels"), Extract(), Status(kPassed)},
                               Then(RunWritten("new/levels/"), {Exit(kExitAll)}))));
  // Relative: under the program's own folder, not the current one.
  Case beside = Merovin("dest-beside-program", {"--dest", "unpacked\\here"},
                        Then({Start(), FolderText("$OUT\\prog\\unpacked\\here"), Extract(), Status(kPassed)},
                             Then(RunWritten("prog/unpacked/here/"), {Exit(kExitAll)})));
  beside.exeName = "out\\prog\\sfx.exe";
  cases.push_back(beside);
  cases.push_back(Merovin("dest-temp", {"--dest", "%TEMP%\\sfx-options\\new"},
                          Then({Clear("$TEMP\\sfx-options"), Start(), FolderText("$TEMP\\sfx-options\\new"), Extract(),
                                Status(kPassed)},
                               Then(RunWritten("$TEMP\\sfx-options\\new\\"), {Exit(kExitAll), Clear("$TEMP\\sfx-options")}))));
  cases.push_back(Merovin("dest-known-folder", {"--dest", "%localappdata%\\sfx-options"},
                          Then({Clear("$LOCALAPPDATA\\sfx-options"), Start(), FolderText("$LOCALAPPDATA\\sfx-options"),
                                Extract(), Status(kPassed)},
                               Then(RunWritten("$LOCALAPPDATA\\sfx-options\\"),
                                    {Exit(kExitAll), Clear("$LOCALAPPDATA\\sfx-options")}))));
  // /D= overrides the maker's folder, in the dialog and under /S.
  Case overridden = Merovin("dest-overridden-by-switch", {"--dest", "$OUT\\from-maker"},
                            {Start(), FolderText("$OUT\\from switch"), Exit(kExitStopped)});
  overridden.arguments = "/D=$OUT\\from switch";
  cases.push_back(overridden);
  cases.push_back(Merovin("dest-overridden-unattended", {"--dest", "$OUT\\from-maker"},
                          Then({Unattended("/S /D=$OUT\\from switch", kExitAll, kPassed)},
                               Then(RunWritten("from switch/"), {Absent("$OUT\\from-maker")}))));

  // The run member: started from the destination with its arguments
  // verbatim; the dialog ends at once with 0, whatever the program returns.
  const std::vector<std::string> runWithArguments = with(run, {"--run-args", "first \"second arg\"  exit=7"});
  cases.push_back(Merovin("run-from-dialog", with({"--dest", "$OUT\\to here"}, runWithArguments),
                          Then({Start(), State("run:on"), ExtractToEnd(kExitAll)},
                               Then(RunWritten("to here/", true),
                                    {Marker("to here/tools/marker.txt",
                                            MarkerText("\"$OUT\\to here\\tools\\marker.exe\" first \"second arg\"  exit=7",
                                                       "$OUT\\to here"))}))));
  cases.push_back(Merovin("run-box-unchecked", runWithArguments,
                          Then({Start(), Click(IDC_RUN_AFTER), State("run:off"), Extract(), Status(kPassed)},
                               Then(RunWritten(""), {Exit(kExitAll), Absent("$OUT\\tools\\marker.txt")}))));
  cases.push_back(Merovin("run-from-dialog-norun", runWithArguments,
                          Then({Start(), State("run:off"), Extract(), Status(kPassed)},
                               Then(RunWritten(""), {Exit(kExitAll), Absent("$OUT\\tools\\marker.txt")}))));
  cases.back().arguments = "/NORUN";
  // Unattended, the program is waited for and its exit code is the
  // self-extractor's.
  cases.push_back(Merovin("run-unattended-waits", with(run, {"--run-args", "exit=7"}),
                          Then({Unattended("/S", 7, kPassed)},
                               Then(RunWritten("", true), {Marker(kMarker, MarkerText("\"$OUT\\tools\\marker.exe\" exit=7", "$OUT"))}))));
  cases.push_back(Merovin("run-unattended-norun", with(run, {"--run-args", "exit=7"}),
                          Then({Unattended("/S /NORUN", kExitAll, kPassed)},
                               Then(RunWritten(""), {Absent("$OUT\\tools\\marker.txt")}))));
  // A run member kept as it was, since it existed (skipped, no failure), is
  // still the program meant: it runs.
  cases.push_back(Merovin("run-skipped-member-still-runs", with(run, {"--run-args", "exit=7"}),
                          Then({Unattended("/S /NORUN", kExitAll, kPassed), Unattended("/S", 7, "0 extracted, 2 skipped")},
                               Then(RunWritten("", true), {Marker(kMarker, MarkerText("\"$OUT\\tools\\marker.exe\" exit=7", "$OUT"))}))));
  // A member that failed: nothing is started, though the run member is there
  // (made all the same: make itself would refuse the damaged member).
  cases.push_back(Options("Merovin", "no-run-after-failed-member", "options/run-damaged.arj", with(run, {"--force"}),
                          {Unattended("/S", kExitFailed, kFailed),
                           Written("tools/marker.exe", "src:options/tools/marker.exe", kSummer),
                           Absent("$OUT\\tools\\marker.txt")}));
  // A member that is no program: said with its path and the system's
  // reason, and code 1.
  Case broken = Options("Merovin", "run-start-fails-unattended", "options/not-a-program.arj", {"--run", "broken.exe"},
                        {Unattended("/S", kExitFailed, "Couldn't run... $OUT\\broken.exe\r\n"),
                         Written("readme.txt", "src:options-broken/readme.txt", kSummer),
                         Written("broken.exe", "src:options-broken/broken.exe", kRunSummer)});
  cases.push_back(broken);
  Case brokenDialog = broken;
  brokenDialog.name = "run-start-fails-in-dialog";
  brokenDialog.steps = {Start(), Extract(), Boxes(), Status(kPassed), Exit(kExitFailed),
                        Written("readme.txt", "src:options-broken/readme.txt", kSummer),
                        Written("broken.exe", "src:options-broken/broken.exe", kRunSummer)};
  cases.push_back(brokenDialog);
  // Poradex alike; without arguments the command line is the quoted path
  // alone.
  cases.push_back(Options("Poradex", "poradex-run-without-arguments", "options/run.lzh",
                          with({"--title", "Poradex Setup", "--dest", "$OUT\\to here"}, run),
                          Then({Start(), Caption("Poradex Setup"), State("run:on"), ExtractToEnd(kExitAll)},
                               Then(RunWritten("to here/", true),
                                    {Marker("to here/tools/marker.txt",
                                            MarkerText("\"$OUT\\to here\\tools\\marker.exe\"", "$OUT\\to here"))}))));
  for (Case& c : cases) c.timeoutSeconds = 30;
  return cases;
}

}  // namespace sfxdriver
