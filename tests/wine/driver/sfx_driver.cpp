// The runner of the end-to-end cases: builds each case's self-extractor,
// starts it, works its windows from outside the process and checks files.
//
//   sfx_wine_driver --bin DIR --data DIR --group NAME [--case NAME]
//   sfx_wine_driver --bin DIR --data DIR --time-extraction PROGRAM ARCHIVE
//
// --time-extraction is the end-to-end benchmark's run (tests/bench/
// end_to_end.sh): PROGRAM (Merovin or Poradex) over ARCHIVE (under the data
// folder) extracts every member with stored paths and "Overwrite (don't
// ask)" into run\timed-extraction\out; it prints "time: N s", from the
// click on "&Extract" to the closing report, and the bytes are left to the
// caller to check.
//
// Every wait is bounded by the case's time limit; a case that runs out of
// time has its process killed and fails. Prints one line per case and
// "N passed, N failed" at the end; the exit code is 1 when any case failed.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "case_run.h"
#include "driver_files.h"
#include "driver_text.h"
#include "sfx_driver.h"

namespace sfxdriver {
namespace {

// Wine waits up to 2 s for a window manager each time it hides a window it
// takes as managed; the test display has no window manager, so every
// closed message box would stall the program that long. The programs
// started from here get unmanaged windows; the prefix's setting is put
// back when the driver ends.
class UnmanagedWindows {
 public:
  UnmanagedWindows() {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      // A null key makes the destructor do nothing; the cases still run, with the setting as it
      // is.
      key_ = nullptr;
      return;
    }
    DWORD bytes = sizeof old_;
    DWORD type = 0;
    // The old value counts only if it was read and is a string; its size is kept so that exactly
    // the same bytes can be written back.
    hadOld_ = RegQueryValueExW(key_, L"Managed", nullptr, &type, reinterpret_cast<BYTE*>(old_), &bytes) ==
                  ERROR_SUCCESS &&
              type == REG_SZ;
    oldBytes_ = bytes;
    const wchar_t value[] = L"N";
    // The size is in bytes and includes the null, as a REG_SZ value requires; sizeof on the array
    // gives both.
    RegSetValueExW(key_, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
  }
  // Restores the old value, or removes the one added if there was none. For this to happen main
  // has to leave by returning.
  ~UnmanagedWindows() {
    if (key_ == nullptr) return;
    if (hadOld_) RegSetValueExW(key_, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(old_), oldBytes_);
    else RegDeleteValueW(key_, L"Managed");
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  wchar_t old_[16] = {};
  DWORD oldBytes_ = 0;
  bool hadOld_ = false;
};

// The benchmark's run: the steps a user takes to extract a whole archive
// with its folders, without questions.
int TimeExtraction(const std::string& program, const std::string& archive, const std::string& bin,
                   const std::string& data) {
  Case c = MakeCase(program, "timing", "timed-extraction", archive,
                    {Start(), State("paths:on"), Click(IDC_OVERWRITE), Extract(),
                     Status("CRC validation passed on all file( s )... extraction successful"), Exit(kExitAll)});
  c.timeoutSeconds = 3600;
  c.checkTree = false;
  c.sampleStatus = false;
  std::vector<std::string> failures;
  double startSeconds, extractSeconds;
  {
    CaseRun run(c, bin, data, PathIn(data, "run"));
    failures = run.Run();
    startSeconds = run.startSeconds;
    extractSeconds = run.extractSeconds;
  }
  if (!failures.empty()) {
    for (const std::string& failure : failures) printf("FAIL %s: %s\n", archive.c_str(), failure.c_str());
    printf("(not a figure: the click on \"&Extract\" to the closing report took %.3f s)\n", extractSeconds);
    return 1;
  }
  printf("time: %.3f s from the click on \"&Extract\" to the closing report (%s, %s)\n", extractSeconds,
         program.c_str(), archive.c_str());
  printf("start to the idle dialog (the first listing): %.3f s\n", startSeconds);
  return 0;
}

}  // namespace
}  // namespace sfxdriver

int main(int argc, char** argv) {
  using namespace sfxdriver;
  std::string bin, data, group, only, timedProgram, timedArchive;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (arg == "--bin") bin = WindowsPath(value());
    else if (arg == "--data") data = WindowsPath(value());
    else if (arg == "--group") group = value();
    else if (arg == "--case") only = value();
    else if (arg == "--list") list = true;
    else if (arg == "--time-extraction") {
      timedProgram = value();
      timedArchive = value();
    }
    else if (arg == "--verbose") verbose = true;
    else {
      fprintf(stderr,
              "usage: sfx_wine_driver --bin DIR --data DIR [--group NAME] [--case NAME] [--list]\n"
              "       sfx_wine_driver --bin DIR --data DIR --time-extraction PROGRAM ARCHIVE\n");
      return 2;
    }
  }
  std::vector<Case> cases = MerovinCases();
  for (Case& c : PackedCases()) cases.push_back(c);
  for (Case& c : PoradexCases()) cases.push_back(c);
  for (Case& c : NameCases()) cases.push_back(c);
  for (Case& c : UnattendedCases()) cases.push_back(c);
  for (Case& c : OptionCases()) cases.push_back(c);
  if (!data.empty())
    for (Case& c : CrossCheckCases(data)) cases.push_back(c);
  if (list) {
    for (const Case& c : cases) printf("%-12s %s\n", c.group.c_str(), c.name.c_str());
    return 0;
  }
  if (bin.empty() || data.empty()) {
    fprintf(stderr, "sfx_wine_driver: --bin and --data are needed\n");
    return 2;
  }
  UnmanagedWindows unmanaged;
  LoadZoneTimes(data);
  if (!timedProgram.empty()) return TimeExtraction(timedProgram, timedArchive, bin, data);
  std::string work = PathIn(data, "run");
  MakeFolders(work);
  int passed = 0, failed = 0;
  for (const Case& c : cases) {
    if (!group.empty() && c.group != group) continue;
    if (!only.empty() && c.name != only) continue;
    if (c.oemCodePage != 0 && static_cast<UINT>(c.oemCodePage) != GetOEMCP()) {
      printf("SKIP %s/%s (for OEM code page %d; this system has %u)\n", c.group.c_str(), c.name.c_str(),
             c.oemCodePage, GetOEMCP());
      continue;
    }
    DWORD started = GetTickCount();
    std::vector<std::string> failures;
    {
      // The program is gone when the run ends, whatever happened.
      CaseRun run(c, bin, data, work);
      failures = run.Run();
    }
    double seconds = (GetTickCount() - started) / 1000.0;
    if (failures.empty()) {
      ++passed;
      printf("PASS %s/%s (%.1f s)\n", c.group.c_str(), c.name.c_str(), seconds);
    } else {
      ++failed;
      printf("FAIL %s/%s (%.1f s)\n", c.group.c_str(), c.name.c_str(), seconds);
      for (const std::string& failure : failures) printf("    %s\n", failure.c_str());
    }
    fflush(stdout);
  }
  printf("%d passed, %d failed\n", passed, failed);
  if (passed + failed == 0) {
    printf("no case matched\n");
    return 1;
  }
  return failed == 0 ? 0 : 1;
}
