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

#include <stdarg.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sfx_driver.h"

namespace sfxdriver {
namespace {

bool verbose = false;


// ---------------------------------------------------------------- texts

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                  nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], bytes, nullptr, nullptr);
  return text;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int chars = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], chars);
  return wide;
}

// Control characters made visible, so a CR or LF shows in a failure line.
std::string Shown(const std::string& text) {
  std::string shown = "\"";
  for (unsigned char c : text) {
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (c < 32) { char hex[8]; snprintf(hex, sizeof hex, "\\x%02x", c); shown += hex; }
    else shown += static_cast<char>(c);
  }
  return shown + "\"";
}

std::string Lower(std::string text) {
  for (char& c : text) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? separator : "") + parts[i];
  return joined;
}

// A host path given on the command line ("/work/...") as Wine's Z: drive.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) if (c == '/') c = '\\';
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(Wide(path).c_str(), MAX_PATH, full, nullptr);
  if (length > 0 && length < MAX_PATH) path = Utf8(full);
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

std::string Join2(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  for (char c : name) path += c == '/' ? '\\' : c;
  return path;
}

// ---------------------------------------------------------------- files

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes->append(buffer, got);
  CloseHandle(file);
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                              written == bytes.size());
  return CloseHandle(file) && ok;
}

// Copies a file behind the end of another one in pieces, so an archive of
// gigabytes never has to fit in memory. Pieces of zeros are skipped over
// and left as holes, so a sparse archive stays sparse in the copy.
bool AppendWholeFile(const std::string& path, const std::string& source) {
  HANDLE from = CreateFileW(Wide(source).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (from == INVALID_HANDLE_VALUE) return false;
  HANDLE to = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
  LARGE_INTEGER end = {};
  bool ok = to != INVALID_HANDLE_VALUE && SetFilePointerEx(to, end, &end, FILE_END);
  std::vector<char> buffer(1 << 20);
  DWORD got = 0, put = 0;
  while (ok && ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
    LARGE_INTEGER step;
    step.QuadPart = got;
    if (std::all_of(buffer.begin(), buffer.begin() + got, [](char c) { return c == 0; }))
      ok = SetFilePointerEx(to, step, nullptr, FILE_CURRENT) != 0;
    else
      ok = WriteFile(to, buffer.data(), got, &put, nullptr) && put == got;
  }
  if (ok) ok = SetEndOfFile(to) != 0;
  CloseHandle(from);
  if (to != INVALID_HANDLE_VALUE && !CloseHandle(to)) ok = false;
  return ok;
}

// The times are read before anything reads the bytes: reading may move
// the last-access time.
bool ReadFileTimes(const std::string& path, FILETIME* lastWrite, FILETIME* lastAccess) {
  HANDLE file = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileTime(file, nullptr, lastAccess, lastWrite) != 0;
  CloseHandle(file);
  return ok;
}

// ~0 when the file cannot be opened.
ULONGLONG FileBytes(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return ~0ull;
  return static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// FNV-1a over `count` bytes from `offset`; 0 when they cannot all be read.
ULONGLONG RegionChecksum(const std::string& path, ULONGLONG offset, ULONGLONG count) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  ULONGLONG hash = 0xcbf29ce484222325ull;
  bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
  std::vector<unsigned char> buffer(1 << 16);
  while (ok && count > 0) {
    DWORD want = static_cast<DWORD>(std::min<ULONGLONG>(count, buffer.size())), got = 0;
    ok = ReadFile(file, buffer.data(), want, &got, nullptr) && got == want;
    for (DWORD i = 0; ok && i < got; ++i) hash = (hash ^ buffer[i]) * 0x100000001b3ull;
    count -= got;
  }
  CloseHandle(file);
  return ok ? hash : 0;
}

bool SetFileTimes(const std::string& path, const FILETIME& time) {
  HANDLE file = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = SetFileTime(file, nullptr, &time, &time) != 0;
  CloseHandle(file);
  return ok;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }
bool IsFile(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
bool IsFolder(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolders(const std::string& path) {
  if (IsFolder(path)) return true;
  size_t cut = path.find_last_of('\\');
  if (cut != std::string::npos && cut > 2) MakeFolders(path.substr(0, cut));
  return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0 || IsFolder(path);
}

// Every file and folder under `folder`, as paths relative to it.
void ListTree(const std::string& folder, const std::string& prefix, std::vector<std::string>* entries,
              std::vector<bool>* isFolder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(Join2(folder, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = Utf8(found.cFileName);
    if (name == "." || name == "..") continue;
    std::string relative = prefix.empty() ? name : prefix + "\\" + name;
    bool folderEntry = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries->push_back(relative);
    isFolder->push_back(folderEntry);
    if (folderEntry) ListTree(Join2(folder, name), relative, entries, isFolder);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void RemoveTree(const std::string& folder) {
  std::vector<std::string> entries;
  std::vector<bool> folders;
  ListTree(folder, "", &entries, &folders);
  for (size_t i = entries.size(); i-- > 0;) {
    std::string path = Join2(folder, entries[i]);
    if (folders[i]) RemoveDirectoryW(Wide(path).c_str());
    else { SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL); DeleteFileW(Wide(path).c_str()); }
  }
  RemoveDirectoryW(Wide(folder).c_str());
}

// The system's text for an error code, as a message names the reason for
// a failure: without its line end.
std::string SystemReason(DWORD error) {
  wchar_t text[512] = {};
  DWORD units = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                               512, nullptr);
  while (units > 0 && (text[units - 1] == L'\r' || text[units - 1] == L'\n' || text[units - 1] == L' ')) --units;
  return Utf8(std::wstring(text, units));
}

// "2023-07-14 09:26:54", or with up to seven digits of a second behind a
// point (file times count 100 ns).
bool UtcFileTime(const std::string& text, FILETIME* utc) {
  SYSTEMTIME s = {};
  int year, month, day, hour, minute, second, used = 0;
  if (sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &year, &month, &day, &hour, &minute, &second, &used) != 6)
    return false;
  s.wYear = static_cast<WORD>(year); s.wMonth = static_cast<WORD>(month); s.wDay = static_cast<WORD>(day);
  s.wHour = static_cast<WORD>(hour); s.wMinute = static_cast<WORD>(minute); s.wSecond = static_cast<WORD>(second);
  if (!SystemTimeToFileTime(&s, utc)) return false;
  std::string fraction = text.substr(static_cast<size_t>(used));
  if (fraction.empty()) return true;
  if (fraction[0] != '.' || fraction.size() > 8) return false;
  ULONGLONG ticks = 0;
  for (size_t i = 1; i < 8; ++i) {
    if (i < fraction.size() && (fraction[i] < '0' || fraction[i] > '9')) return false;
    ticks = ticks * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  }
  ULARGE_INTEGER whole;
  whole.LowPart = utc->dwLowDateTime;
  whole.HighPart = utc->dwHighDateTime;
  whole.QuadPart += ticks;
  utc->dwLowDateTime = whole.LowPart;
  utc->dwHighDateTime = whole.HighPart;
  return true;
}

// The data folder's zone_times.txt: the UTC time each DOS stamp of the
// cases stands for in the session's zone, worked out from a time-zone
// database by make_wine_data.sh, so that no expectation rests on the
// Windows interface the programs call.
std::vector<std::pair<std::string, std::string>> zoneTimes;

void LoadZoneTimes(const std::string& dataFolder) {
  std::string table;
  if (!ReadWholeFile(Join2(dataFolder, "zone_times.txt"), &table)) return;
  for (const std::string& line : Split(table, '\n')) {
    size_t equals = line.find('=');
    if (equals != std::string::npos) zoneTimes.push_back({line.substr(0, equals), line.substr(equals + 1)});
  }
}

// What the program must have set. "dos:..." is a DOS stamp, local time at
// its own date, looked up in the zone table; "utc:..." a time stored as UTC
// (an ARJ member from a Unix host, an LZH level-2 header), set as it is.
bool ExpectedFileTime(const std::string& stamp, FILETIME* utc) {
  if (stamp.rfind("dos:", 0) == 0) {
    for (const auto& entry : zoneTimes)
      if (entry.first == stamp.substr(4)) return UtcFileTime(entry.second, utc);
    return false;
  }
  if (stamp.rfind("utc:", 0) == 0) return UtcFileTime(stamp.substr(4), utc);
  return false;
}

std::string TimeText(const FILETIME& time) {
  SYSTEMTIME s;
  FileTimeToSystemTime(&time, &s);
  char text[64];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d UTC", s.wYear, s.wMonth, s.wDay, s.wHour,
           s.wMinute, s.wSecond, s.wMilliseconds);
  return text;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// A seeded file's time: far from every stamp the archives carry.
FILETIME SeedTime() {
  SYSTEMTIME s = {};
  s.wYear = 2001; s.wMonth = 2; s.wDay = 3; s.wHour = 4; s.wMinute = 5; s.wSecond = 6;
  FILETIME time;
  SystemTimeToFileTime(&s, &time);
  return time;
}

// ---------------------------------------------------------------- windows

struct Found {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  Found* found = reinterpret_cast<Found*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == found->processId && IsWindowVisible(window)) found->windows.push_back(window);
  return TRUE;
}

std::string ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 255);
  return Utf8(name);
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

}  // namespace

// ---------------------------------------------------------------- one case

namespace {

// A message sent from a worker thread: the driver keeps watching for the
// windows the command opens while the command runs in the program.
struct Command {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD timeoutMs;
  HANDLE done;
};

DWORD WINAPI SendCommand(void* context) {
  Command* command = static_cast<Command*>(context);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(command->window, command->message, command->wParam, command->lParam, SMTO_NORMAL,
                      command->timeoutMs, &result);
  SetEvent(command->done);
  return 0;
}

enum class Now { Idle, Dialog, Exited, TimedOut };

class CaseRun {
 public:
  CaseRun(const Case& c, const std::string& binFolder, const std::string& dataFolder, const std::string& workFolder)
      : case_(c), bin_(binFolder), data_(dataFolder) {
    caseFolder_ = Join2(workFolder, c.name);
    out_ = Join2(caseFolder_, "out");
    deadline_ = GetTickCount() + static_cast<DWORD>(c.timeoutSeconds) * 1000;
  }

  ~CaseRun() {
    if (process_.hProcess != nullptr) {
      if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    FinishCommand(5000);
  }

  std::vector<std::string> Run() {
    RemoveTree(caseFolder_);
    if (!MakeFolders(out_)) Fail("cannot make " + out_);
    known_.insert(Lower(case_.exeName));
    if (case_.exeName.find('\\') != std::string::npos) known_.insert(Lower(case_.exeName.substr(0, case_.exeName.find('\\'))));
    known_.insert("out");
    for (size_t i = 0; i < case_.steps.size() && failures_.empty(); ++i) {
      stepIndex_ = static_cast<int>(i);
      DWORD stepStart = GetTickCount();
      RunStep(case_.steps[i]);
      if (verbose) printf("  step %zu (act %d) took %lu ms\n", i + 1, static_cast<int>(case_.steps[i].act),
                          static_cast<unsigned long>(GetTickCount() - stepStart));
      if (failures_.empty() && TimedOut()) Fail("the case ran out of time");
    }
    if (failures_.empty()) {
      stepIndex_ = -1;
      if (process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
        Fail("the program still runs after the last step");
      if (case_.checkTree) CheckTree();
    }
    return failures_;
  }

  double startSeconds = 0, extractSeconds = 0;
  std::vector<double> clickSeconds;

 private:
  void Fail(const std::string& what) {
    std::string where = stepIndex_ >= 0 ? "step " + std::to_string(stepIndex_ + 1) + ": " : "end: ";
    failures_.push_back(where + what);
  }

  bool TimedOut() const { return static_cast<LONG>(GetTickCount() - deadline_) >= 0; }
  DWORD Remaining() const {
    LONG left = static_cast<LONG>(deadline_ - GetTickCount());
    return left > 0 ? static_cast<DWORD>(left) : 0;
  }

  std::string Expand(const std::string& text) const {
    std::string expanded = Replace(
        Replace(Replace(Replace(Deep(text), "$OUTSLASH", Replace(out_, "\\", "/")), "$OUT", out_), "$CASE", caseFolder_),
        "$DRIVE", drive_);
    return Replace(expanded, "$DISKFULL", SystemReason(ERROR_DISK_FULL));
  }

  // A folder below the output folder whose absolute path has `length`
  // characters, in components of at most 100.
  std::string DeepFolder(size_t length, char letter) const {
    std::string relative;
    size_t remaining = length - out_.size() - 1;
    while (remaining > 100) {
      size_t take = std::min<size_t>(100, remaining - 2);
      relative += std::string(take, letter) + "\\";
      remaining -= take + 1;
    }
    return relative + std::string(remaining, static_cast<char>(letter + 1));
  }

  std::string Deep(const std::string& text) const {
    return Replace(Replace(Replace(text, "$DEEP256", DeepFolder(256, 'c')), "$DEEP300", DeepFolder(300, 'p')),
                   "$DEEP3900", DeepFolder(3900, 'l'));
  }

  // -------------------------------------------------- talking to controls

  bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 5000, &answer)) {
      Fail("no answer from the program to message " + std::to_string(message));
      return false;
    }
    if (result) *result = answer;
    return true;
  }

  LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR answer = 0;
    Send(window, message, wParam, lParam, &answer);
    return static_cast<LRESULT>(answer);
  }

  std::string TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!Send(window, WM_GETTEXTLENGTH, 0, 0, &length)) return std::string();
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (!Send(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]), &got)) return std::string();
    text.resize(got);
    return Utf8(text);
  }

  HWND Control(int id) { return GetDlgItem(main_, id); }
  bool Checked(HWND dialog, int id) { return Ask(GetDlgItem(dialog, id), BM_GETCHECK) == BST_CHECKED; }

  struct Entry {
    std::string name;
    bool selected;
  };

  std::vector<Entry> ListEntries() {
    std::vector<Entry> entries;
    HWND list = Control(IDC_MEMBER_LIST);
    LRESULT count = Ask(list, LB_GETCOUNT);
    for (LRESULT i = 0; i < count && failures_.empty(); ++i) {
      LRESULT length = Ask(list, LB_GETTEXTLEN, static_cast<WPARAM>(i));
      std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
      LRESULT got = Ask(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
      text.resize(got > 0 ? static_cast<size_t>(got) : 0);
      entries.push_back({Utf8(text), Ask(list, LB_GETSEL, static_cast<WPARAM>(i)) > 0});
    }
    return entries;
  }

  // -------------------------------------------------- waiting

  void StartCommand(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    FinishCommand(0);
    command_ = new Command{window, message, wParam, lParam, Remaining(), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    commandThread_ = CreateThread(nullptr, 0, SendCommand, command_, 0, nullptr);
  }

  bool CommandDone() { return command_ == nullptr || WaitForSingleObject(command_->done, 0) == WAIT_OBJECT_0; }

  void FinishCommand(DWORD waitMs) {
    if (command_ == nullptr) return;
    if (WaitForSingleObject(commandThread_, waitMs) != WAIT_OBJECT_0) {
      // The thread keeps the record; it ends with the program.
      CloseHandle(commandThread_);
    } else {
      CloseHandle(commandThread_);
      CloseHandle(command_->done);
      delete command_;
    }
    command_ = nullptr;
    commandThread_ = nullptr;
  }

  bool Exited() { return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }

  // Waits until the program has opened a window of its own, has ended, or
  // has finished the command under way and answers messages again.
  Now Settle() {
    for (;;) {
      if (Exited()) { FinishCommand(1000); return Now::Exited; }
      if (TimedOut()) return Now::TimedOut;
      Found found{process_.dwProcessId, {}};
      EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
      HWND mainWindow = nullptr;
      HWND other = nullptr;
      for (HWND window : found.windows) {
        HWND list = GetDlgItem(window, IDC_MEMBER_LIST);
        if (list != nullptr && ClassOf(list) == "ListBox") mainWindow = window;
        else other = window;
      }
      if (mainWindow != nullptr) main_ = mainWindow;
      if (other != nullptr) { pending_ = other; return Now::Dialog; }
      if (main_ != nullptr && !CommandDone() && case_.sampleStatus) SampleStatus();
      // An extraction walk answers messages while it writes; it has ended
      // when the list it holds is enabled again.
      if (main_ != nullptr && IsWindowVisible(main_) && CommandDone() &&
          IsWindowEnabled(GetDlgItem(main_, IDC_MEMBER_LIST))) {
        DWORD_PTR result;
        if (SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result)) {
          // A window opened just before the answer is caught next round.
          found.windows.clear();
          EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
          if (found.windows.size() == 1) { FinishCommand(1000); return Now::Idle; }
        }
      }
      Sleep(10);
    }
  }

  // While a command runs, the status line is read now and then: every
  // different "Extracting: " text seen shows that the program answered a
  // message between two members.
  void SampleStatus() {
    std::wstring text(600, L'\0');
    DWORD_PTR got = 0;
    if (SendMessageTimeoutW(GetDlgItem(main_, IDC_STATUS), WM_GETTEXT, text.size(),
                            reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL, 100, &got)) {
      std::string status = Utf8(text.substr(0, got));
      ++samples_;
      if (status.rfind("Extracting: ", 0) == 0 && status != lastSampled_) {
        lastSampled_ = status;
        ++statusesSeen_;
        int share = ShareOf(status);
        if (share >= 0) shares_.push_back(share);
      }
    }
  }

  // The share a long member's status shows behind its path ("...  37%"),
  // -1 when there is none.
  static int ShareOf(const std::string& status) {
    if (status.empty() || status.back() != '%') return -1;
    size_t gap = status.rfind("  ");
    if (gap == std::string::npos) return -1;
    std::string digits = status.substr(gap + 2, status.size() - gap - 3);
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return atoi(digits.c_str());
  }

  std::string SharesText() const {
    std::string text;
    for (int share : shares_) text += (text.empty() ? "" : " ") + std::to_string(share);
    return text.empty() ? "none" : text;
  }

  // The way out that `how` names (StopBy), posted at once: "E&xit"
  // clicked, Escape on a control of the dialog, or the close box.
  void PostWayOut(int how) {
    switch (how) {
      case StopByExit: PostMessageW(Control(IDCANCEL), BM_CLICK, 0, 0); break;
      case StopByEscape:
        PostMessageW(Control(IDOK), WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(Control(IDOK), WM_KEYUP, VK_ESCAPE, 0xC0000001);
        break;
      case StopByCloseBox: PostMessageW(main_, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
  }

  // Presses "&Extract" unless the walk already runs (m = 1: pressed, and the
  // overwrite question answered), then waits until the status shows a share
  // of the member written; the controls must be held by then.
  bool AwaitShare(const Step& step) {
    if (step.m == 0) {
      if (!SettleTo(Now::Idle, "about to press Extract")) return false;
      StartCommand(Control(IDOK), BM_CLICK);
    }
    while (shares_.empty()) {
      if (Exited() || TimedOut()) {
        Fail("the program ended or timed out before it showed a share");
        return false;
      }
      SampleStatus();
      Sleep(10);
    }
    Step held{Act::State, "controls:held"};
    held.m = 1;
    DoState(held);
    return true;
  }

  // Once a share shows, posts the way out that step.n names: the program
  // must end before the member is written in full.
  void DoStopDuring(const Step& step) {
    if (!AwaitShare(step)) return;
    DWORD posted = GetTickCount();
    PostWayOut(step.n);
    int shareWhenPosted = shares_.back();
    while (IsWindow(main_) && IsWindowVisible(main_) && !Exited() && !TimedOut()) Sleep(1);
    DWORD hidden = GetTickCount() - posted;
    ExpectEnd("after the walk was stopped");
    printf("figure: posted at %d%% of the member: the dialog went after %lu ms, the program after %lu ms\n",
           shareWhenPosted, static_cast<unsigned long>(hidden), static_cast<unsigned long>(GetTickCount() - posted));
    fflush(stdout);
    if (shares_.back() >= 100) Fail("the member was written in full before the program ended");
  }

  // A key pressed with Alt, as the keyboard sends it to the focused
  // control; the dialog takes it as the mnemonic of a control. Two messages
  // sent behind it return only once the program has taken it.
  void DoAltKey(const Step& step) {
    HWND target = Control(IDOK);
    PostMessageW(target, WM_SYSKEYDOWN, static_cast<WPARAM>(step.n), 0x20000001);
    PostMessageW(target, WM_SYSKEYUP, static_cast<WPARAM>(step.n), 0xE0000001);
    for (int i = 0; i < 2; ++i) Send(main_, WM_NULL, 0, 0, nullptr);
  }

  // Settles and names what was found instead of the expected state.
  bool SettleTo(Now expected, const char* doing) {
    Now now = Settle();
    if (now == expected) return true;
    switch (now) {
      case Now::TimedOut: Fail(std::string("timed out while ") + doing); break;
      case Now::Exited: Fail(std::string("the program ended while ") + doing); break;
      case Now::Dialog: Fail(std::string("unexpected window while ") + doing + ": " + DescribeWindow(pending_)); break;
      case Now::Idle: Fail(std::string("no window appeared while ") + doing); break;
    }
    return false;
  }

  std::string DescribeWindow(HWND window) {
    std::string text = "caption " + Shown(TextOf(window));
    for (HWND child : Children(window))
      if (IsWindowVisible(child) && ClassOf(child) == "Static") text += ", text " + Shown(TextOf(child));
    return text;
  }

  // Waits for a dialog the driver has just answered to go away.
  void WaitGone(HWND window) {
    while (IsWindow(window) && IsWindowVisible(window) && !TimedOut() && !Exited()) Sleep(10);
  }

  // -------------------------------------------------- the steps

  void RunStep(const Step& step) {
    switch (step.act) {
      case Act::Seed: DoSeed(step); break;
      case Act::SeedDir:
        if (!MakeFolders(Join2(out_, step.a))) Fail("cannot make folder " + step.a);
        NoteKnown(step.a);
        break;
      case Act::Start: DoStart(); break;
      case Act::Box: DoBox(step); break;
      case Act::Ask: DoAsk(step); break;
      case Act::List: case Act::ListSet: DoList(step); break;
      case Act::ListCount: DoListCount(step); break;
      case Act::State: DoState(step); break;
      case Act::FolderText: ExpectText(Control(IDC_EXTRACT_PATH), Expand(step.a), "folder text"); break;
      case Act::Status: ExpectText(Control(IDC_STATUS), Expand(step.a), "status line"); break;
      case Act::Click: {
        DWORD started = GetTickCount();
        StartCommand(Control(step.n), BM_CLICK);
        SettleTo(Now::Idle, "waiting after a click");
        clickSeconds.push_back((GetTickCount() - started) / 1000.0);
        break;
      }
      case Act::ClickNow: {
        // The main dialog stays enabled while the walk waits in a dialog of
        // its own; a click there runs in that dialog's message loop.
        DWORD_PTR result;
        if (!SendMessageTimeoutW(Control(step.n), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result))
          Fail("a click on control " + std::to_string(step.n) + " did not return (did it start a second walk?)");
        break;
      }
      case Act::Extract: DoExtract(); break;
      case Act::Key: DoKey(step); break;
      case Act::SetFolder: {
        std::wstring text = Wide(Expand(step.a));
        Send(Control(IDC_EXTRACT_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), nullptr);
        break;
      }
      case Act::SetSel:
        Send(Control(IDC_MEMBER_LIST), LB_SETSEL, step.m ? TRUE : FALSE, static_cast<LPARAM>(step.n), nullptr);
        break;
      case Act::SelectOnly: DoSelectOnly(step); break;
      case Act::Exit:
        if (!SettleTo(Now::Idle, "about to press Exit")) break;
        StartCommand(Control(IDCANCEL), BM_CLICK);
        ExpectEnd("after Exit");
        break;
      case Act::CloseBox:
        if (!SettleTo(Now::Idle, "about to close the dialog")) break;
        PostMessageW(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
        ExpectEnd("after the close box");
        break;
      case Act::Ended: ExpectEnd("waiting for the end"); break;
      case Act::Written: DoWritten(Deep(step.a), Expand(step.b), step.c); break;
      case Act::Absent:
        if (Attributes(Expand(step.a)) != INVALID_FILE_ATTRIBUTES) Fail(Expand(step.a) + " exists");
        break;
      case Act::Untouched: DoUntouched(step); break;
      case Act::Marked: DoMarked(step); break;
      case Act::Drop:
        NoteKnown(step.a);
        if (!DeleteFileW(Wide(Join2(out_, step.a)).c_str())) Fail("cannot remove " + step.a);
        break;
      case Act::Folder:
        NoteKnown(Deep(step.a));
        if (!IsFolder(Join2(out_, Deep(step.a)))) Fail("folder " + step.a + " does not exist");
        break;
      case Act::WrittenTree: DoWrittenTree(step); break;
      case Act::MapDrive: DoMapDrive(step); break;
      case Act::StatusesSeen:
        printf("  %d different \"Extracting: \" texts seen while the walk ran\n", statusesSeen_);
        if (statusesSeen_ < step.n)
          Fail("only " + std::to_string(statusesSeen_) + " status texts seen during the walk, expected at least " +
               std::to_string(step.n));
        break;
      case Act::SharesSeen: {
        printf("  %d status samples; shares of the member seen: %s\n", samples_, SharesText().c_str());
        if (static_cast<int>(shares_.size()) < step.n)
          Fail("only " + std::to_string(shares_.size()) + " shares seen (" + SharesText() + "), expected at least " +
               std::to_string(step.n));
        for (size_t i = 1; i < shares_.size(); ++i)
          if (shares_[i] <= shares_[i - 1] || shares_[i] > 100) Fail("shares not increasing: " + SharesText());
        break;
      }
      case Act::NoShares:
        printf("  %d status samples; shares seen: %s\n", samples_, SharesText().c_str());
        if (!shares_.empty()) Fail("small members showed shares: " + SharesText());
        if (samples_ < step.n)
          Fail("only " + std::to_string(samples_) + " status samples, expected at least " + std::to_string(step.n));
        break;
      case Act::StopDuring: DoStopDuring(step); break;
      case Act::ExtractUntilShare: AwaitShare(step); break;
      case Act::AltKey: DoAltKey(step); break;
      case Act::PostNow: PostWayOut(step.n); break;
      case Act::Timed: {
        std::string clicks;
        for (double seconds : clickSeconds) {
          char figure[32];
          snprintf(figure, sizeof figure, "%s%.2f s", clicks.empty() ? "" : ", ", seconds);
          clicks += figure;
        }
        printf("figure: %s: start to idle dialog (the first listing, dialog not yet shown) %.2f s, "
               "extraction %.2f s, clicks (each a listing walk into the shown list) %s\n",
               step.a.c_str(), startSeconds, extractSeconds, clicks.empty() ? "none" : clicks.c_str());
        fflush(stdout);
        break;
      }
    }
  }

  void NoteKnown(const std::string& relative) {
    std::string path = "out";
    for (const std::string& part : Split(Replace(relative, "/", "\\"), '\\')) {
      if (part.empty()) continue;
      path += "\\" + part;
      known_.insert(Lower(path));
    }
  }

  void DoSeed(const Step& step) {
    std::string path = Join2(out_, step.a);  // seeds name no deep folders
    size_t cut = path.find_last_of('\\');
    MakeFolders(path.substr(0, cut));
    if (!WriteWholeFile(path, step.b) || !SetFileTimes(path, SeedTime())) Fail("cannot seed " + step.a);
    seeded_.push_back({step.a, step.b});
    NoteKnown(step.a);
  }

  bool BuildProgram(std::string* exePath) {
    std::string stub;
    std::string stubPath = case_.shape == Shape::Made ? Join2(data_, case_.archive) : Join2(bin_, case_.program + ".exe");
    if (!ReadWholeFile(stubPath, &stub)) {
      Fail("cannot read " + stubPath);
      return false;
    }
    std::string bytes = stub;
    switch (case_.shape) {
      case Shape::Bare: case Shape::Appended: case Shape::Made: break;
      case Shape::CutShort: bytes.resize(bytes.size() - static_cast<size_t>(case_.shapeBytes)); break;
      case Shape::PlusOne: bytes += static_cast<char>(case_.shapeBytes); break;
    }
    *exePath = Join2(caseFolder_, case_.exeName);
    MakeFolders(exePath->substr(0, exePath->find_last_of('\\')));
    if (!WriteWholeFile(*exePath, bytes)) {
      Fail("cannot write " + *exePath);
      return false;
    }
    if (case_.shape == Shape::Appended && !AppendWholeFile(*exePath, Join2(data_, case_.archive))) {
      Fail("cannot append the archive " + case_.archive);
      return false;
    }
    return true;
  }

  void DoStart() {
    std::string exe;
    if (!BuildProgram(&exe)) return;
    std::wstring commandLine = L"\"" + Wide(exe) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    std::string current = out_;
    if (!case_.startFolder.empty()) {
      NoteKnown(Deep(case_.startFolder));
      current = Join2(out_, Deep(case_.startFolder));
      if (!MakeFolders(current)) return Fail("cannot make " + current);
    }
    DWORD started = GetTickCount();
    if (!CreateProcessW(Wide(exe).c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        Wide(current).c_str(), &startup, &process_)) {
      Fail("CreateProcess failed with " + std::to_string(GetLastError()));
      return;
    }
    Now now = Settle();
    startSeconds = (GetTickCount() - started) / 1000.0;
    if (now == Now::TimedOut) Fail("timed out waiting for the program's first window");
    if (now == Now::Exited) Fail("the program ended without showing a window");
  }

  void DoBox(const Step& step) {
    if (!SettleTo(Now::Dialog, "waiting for a message box")) return;
    HWND box = pending_;
    std::string caption = TextOf(box);
    std::string text;
    std::vector<std::string> buttons;
    HWND ok = nullptr;
    bool icon = false;
    for (HWND child : Children(box)) {
      if (!IsWindowVisible(child)) continue;
      std::string kind = ClassOf(child);
      if (kind == "Button") {
        buttons.push_back(TextOf(child));
        if (GetDlgCtrlID(child) == IDOK) ok = child;
      } else if (kind == "Static") {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
          if (Ask(child, STM_GETICON) != 0) icon = true;
        } else {
          text += TextOf(child);
        }
      }
    }
    std::string expectedText = Expand(step.a);
    if (ClassOf(box) != "#32770") Fail("the window is no dialog: class " + ClassOf(box));
    if (text != expectedText || caption != step.b)
      Fail("message box " + Shown(text) + " / " + Shown(caption) + ", expected " + Shown(expectedText) + " / " +
           Shown(step.b));
    if (buttons.size() != 1 || ok == nullptr || buttons[0] != "OK")
      Fail("message box buttons: " + Join(buttons, ", ") + " (expected OK alone)");
    if (icon) Fail("message box shows an icon");
    if (ok != nullptr) {
      PostMessageW(ok, BM_CLICK, 0, 0);
    } else {
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    WaitGone(box);
  }

  void DoAsk(const Step& step) {
    if (!SettleTo(Now::Dialog, "waiting for the overwrite question")) return;
    HWND dialog = pending_;
    std::string caption = TextOf(dialog);
    if (caption != "Confirm overwrite of...") {
      Fail("expected the overwrite question, found " + DescribeWindow(dialog));
      return;
    }
    std::string prompt = TextOf(GetDlgItem(dialog, IDC_PROMPT_TEXT));
    if (prompt != step.a) Fail("overwrite prompt " + Shown(prompt) + ", expected " + Shown(step.a));
    HWND dontAsk = GetDlgItem(dialog, IDC_DONT_ASK);
    if (Checked(dialog, IDC_DONT_ASK)) Fail("\"Don't ask again\" starts checked");
    if (step.m) {
      Ask(dontAsk, BM_CLICK);
      if (!Checked(dialog, IDC_DONT_ASK)) Fail("\"Don't ask again\" did not become checked");
    }
    switch (step.n) {
      case AnswerYes: Ask(GetDlgItem(dialog, IDOK), BM_CLICK); break;
      case AnswerNo: Ask(GetDlgItem(dialog, IDCANCEL), BM_CLICK); break;
      case AnswerClose: PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      case AnswerEscape:
        PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(dialog, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        break;
    }
    WaitGone(dialog);
    if (IsWindow(dialog) && IsWindowVisible(dialog)) Fail("the overwrite question stayed open");
  }

  void DoList(const Step& step) {
    if (!SettleTo(Now::Idle, "about to read the list")) return;
    std::vector<std::string> expected;
    for (const std::string& entry : Split(step.a, '|')) expected.push_back(entry);
    std::vector<std::string> actual;
    for (const Entry& entry : ListEntries()) actual.push_back((entry.selected ? "+" : "-") + entry.name);
    if (verbose) printf("  list: %s\n", Join(actual, "|").c_str());
    if (step.act == Act::ListSet) {
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
    }
    if (actual != expected) Fail("list " + Shown(Join(actual, "|")) + ", expected " + Shown(Join(expected, "|")));
  }

  void DoSelectOnly(const Step& step) {
    if (!SettleTo(Now::Idle, "about to select entries")) return;
    std::vector<std::string> names = Split(step.a, '|');
    std::vector<Entry> entries = ListEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
      bool wanted = std::find(names.begin(), names.end(), entries[i].name) != names.end();
      Send(Control(IDC_MEMBER_LIST), LB_SETSEL, wanted ? TRUE : FALSE, static_cast<LPARAM>(i), nullptr);
    }
  }

  void DoListCount(const Step& step) {
    if (!SettleTo(Now::Idle, "about to count the list")) return;
    HWND list = Control(IDC_MEMBER_LIST);
    LRESULT count = Ask(list, LB_GETCOUNT), selected = Ask(list, LB_GETSELCOUNT);
    if (count != step.n || selected != step.m)
      Fail("list of " + std::to_string(count) + " entries, " + std::to_string(selected) + " selected; expected " +
           std::to_string(step.n) + ", " + std::to_string(step.m));
  }

  // Tokens: paths:on | paths:off (enabled) | paths:disabled (unchecked and
  // disabled); policy:confirm|overwrite|skip (exactly that radio checked);
  // select:all|none; focus:folder (the caret is in the folder text, all of
  // it selected).
  void DoState(const Step& step) {
    if (step.m == 0 && !SettleTo(Now::Idle, "about to read the dialog's state")) return;
    for (const std::string& token : Split(step.a, ' ')) {
      if (token.empty()) continue;
      if (token.rfind("paths:", 0) == 0) {
        bool checked = Checked(main_, IDC_STORED_PATHS);
        bool enabled = IsWindowEnabled(Control(IDC_STORED_PATHS)) != 0;
        std::string actual = !enabled ? (checked ? "disabled-but-checked" : "disabled") : (checked ? "on" : "off");
        if ("paths:" + actual != token) Fail("\"Use Stored Paths\" is " + actual + ", expected " + token);
      } else if (token.rfind("policy:", 0) == 0) {
        std::string actual;
        if (Checked(main_, IDC_CONFIRM)) actual += "confirm";
        if (Checked(main_, IDC_OVERWRITE)) actual += actual.empty() ? "overwrite" : "+overwrite";
        if (Checked(main_, IDC_SKIP)) actual += actual.empty() ? "skip" : "+skip";
        if ("policy:" + actual != token) Fail("overwrite radio buttons: " + actual + ", expected " + token);
      } else if (token.rfind("select:", 0) == 0) {
        std::string actual;
        if (Checked(main_, IDC_SELECT_ALL)) actual += "all";
        if (Checked(main_, IDC_UNSELECT_ALL)) actual += actual.empty() ? "none" : "+none";
        if ("select:" + actual != token) Fail("selection radio buttons: " + actual + ", expected " + token);
      } else if (token.rfind("controls:", 0) == 0) {
        // The controls an extraction walk holds: the folder text, the list
        // and the radio buttons; "&Extract" and "E&xit" are never held.
        std::string actual;
        for (int id : {IDC_EXTRACT_PATH, IDC_MEMBER_LIST, IDC_CONFIRM, IDC_OVERWRITE, IDC_SKIP, IDC_SELECT_ALL, IDC_UNSELECT_ALL}) {
          std::string state = IsWindowEnabled(Control(id)) ? "enabled" : "held";
          if (actual.empty()) actual = state;
          else if (actual != state) actual = "mixed";
        }
        if (!IsWindowEnabled(Control(IDOK)) || !IsWindowEnabled(Control(IDCANCEL))) actual += "+buttons-disabled";
        if ("controls:" + actual != token) Fail("controls " + actual + ", expected " + token);
      } else if (token == "focus:folder") {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(process_.dwThreadId, &info) || info.hwndFocus != Control(IDC_EXTRACT_PATH))
          Fail("the focus is not in the folder text");
        LRESULT selection = Ask(Control(IDC_EXTRACT_PATH), EM_GETSEL);
        LRESULT length = static_cast<LRESULT>(TextOf(Control(IDC_EXTRACT_PATH)).size());
        if (LOWORD(selection) != 0 || HIWORD(selection) != length)
          Fail("folder text selection " + std::to_string(LOWORD(selection)) + ".." +
               std::to_string(HIWORD(selection)) + ", expected all of " + std::to_string(length));
      } else {
        Fail("unknown state token " + token);
      }
    }
  }

  void ExpectText(HWND window, const std::string& expected, const char* what) {
    if (!SettleTo(Now::Idle, "about to read a text")) return;
    std::string actual = TextOf(window);
    if (actual != expected) Fail(std::string(what) + " " + Shown(actual) + ", expected " + Shown(expected));
  }

  void DoExtract() {
    if (!SettleTo(Now::Idle, "about to press Extract")) return;
    DWORD started = GetTickCount();
    StartCommand(Control(IDOK), BM_CLICK);
    Now now = Settle();
    extractSeconds = (GetTickCount() - started) / 1000.0;
    if (now == Now::TimedOut) Fail("timed out during the extraction");
    if (now == Now::Exited) Fail("the program ended during the extraction");
  }

  // A key goes through the dialog's own message loop, so there is no sent
  // command to wait for: the driver waits for the status line to change
  // (or the program to end). The walk answers messages between members, so
  // an answer does not show that it has ended; its closing report, which
  // replaces the "Extracting: " texts, does, as does a window it opens.
  void DoKey(const Step& step) {
    if (!SettleTo(Now::Idle, "about to press a key")) return;
    std::string before = TextOf(Control(IDC_STATUS));
    HWND target = Control(step.m);
    PostMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(step.n), 1);
    PostMessageW(target, WM_KEYUP, static_cast<WPARAM>(step.n), 0xC0000001);
    for (;;) {
      if (Exited() || TimedOut()) return;
      DWORD_PTR result;
      std::wstring text(600, L'\0');
      if (SendMessageTimeoutW(Control(IDC_STATUS), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                              SMTO_NORMAL, 200, &result)) {
        std::string status = Utf8(text.substr(0, result));
        if (status != before && status.rfind("Extracting: ", 0) != 0) break;
      }
      Found found{process_.dwProcessId, {}};
      EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
      if (found.windows.size() > 1) break;
      Sleep(10);
    }
    Settle();
  }

  void ExpectEnd(const char* doing) {
    Now now = Settle();
    if (now == Now::Dialog) {
      Fail(std::string("unexpected window ") + doing + ": " + DescribeWindow(pending_));
      return;
    }
    if (now == Now::Idle) {
      // Idle but still running: give it the rest of the time to end.
      WaitForSingleObject(process_.hProcess, Remaining());
    }
    if (!Exited()) {
      Fail(std::string("the program did not end ") + doing);
      return;
    }
    DWORD code = 99;
    GetExitCodeProcess(process_.hProcess, &code);
    if (code != 0) Fail("exit code " + std::to_string(code) + ", expected 0");
  }

  // -------------------------------------------------- files

  // "text:..." the bytes themselves, "src:SET/PATH" a source file (under
  // the data folder's src), "data:PATH" any file of the data folder, "any"
  // any bytes (the checksum verdict in the list speaks for them).
  bool SourceBytes(const std::string& source, std::string* bytes) {
    if (source.rfind("text:", 0) == 0) {
      *bytes = source.substr(5);
      return true;
    }
    if (source.rfind("src:", 0) == 0) return ReadWholeFile(Join2(Join2(data_, "src"), source.substr(4)), bytes);
    if (source.rfind("data:", 0) == 0) return ReadWholeFile(Join2(data_, source.substr(5)), bytes);
    Fail("unknown source " + source);
    return false;
  }

  // The drive letter comes from with_spare_drive.sh, which has mapped it to
  // this very folder (CMakeLists.txt names it), so the case owns a whole
  // drive, root included.
  void DoMapDrive(const Step& step) {
    if (!MakeFolders(Join2(out_, step.a))) return Fail("cannot make folder " + step.a);
    NoteKnown(step.a);
    const char* drive = getenv("SFX_SPARE_DRIVE");
    if (drive == nullptr || *drive == 0) return Fail("no spare drive: run the group through with_spare_drive.sh");
    drive_ = drive;
  }

  void DoWritten(const std::string& relative, const std::string& source, const std::string& dosStamp) {
    NoteKnown(relative);
    std::string path = Join2(out_, relative);
    if (!IsFile(path)) {
      Fail("file " + relative + " was not written");
      return;
    }
    CheckTimes(relative, dosStamp);
    std::string want, have;
    if (source == "any" || !SourceBytes(source, &want)) return;
    ReadWholeFile(path, &have);
    if (have != want) {
      std::string shownHave = have.size() <= 64 ? Shown(have) : std::to_string(have.size()) + " bytes";
      std::string shownWant = want.size() <= 64 ? Shown(want) : std::to_string(want.size()) + " bytes";
      Fail(relative + " holds " + shownHave + ", expected " + shownWant);
    }
  }

  // The file's times against a stamp: one stamp for the last-write and
  // last-access times, or "times:WRITE|ACCESS" in UTC for each. Creation
  // times go unchecked: Wine keeps none on a Unix file system (it reads
  // back the last-write time).
  void CheckTimes(const std::string& relative, const std::string& stamp) {
    std::vector<std::string> two = Split(stamp.rfind("times:", 0) == 0 ? stamp.substr(6) : std::string(), '|');
    FILETIME written, accessed;
    bool expected = two.size() == 2 ? UtcFileTime(two[0], &written) && UtcFileTime(two[1], &accessed)
                                    : ExpectedFileTime(stamp, &written);
    if (!expected) return Fail("bad stamp " + stamp + " (a DOS stamp must be in the data folder's zone_times.txt)");
    if (two.size() != 2) accessed = written;
    FILETIME lastWrite, lastAccess;
    if (!ReadFileTimes(Join2(out_, relative), &lastWrite, &lastAccess))
      return Fail("cannot read the times of " + relative);
    if (!SameTime(lastWrite, written))
      Fail(relative + ": last-write time " + TimeText(lastWrite) + ", expected " + TimeText(written));
    if (!SameTime(lastAccess, accessed))
      Fail(relative + ": last-access time " + TimeText(lastAccess) + ", expected " + TimeText(accessed));
  }

  // A file of gigabytes, never read whole: its size is the source's, and
  // the regions around the source's marks (the data folder's big/marks.txt)
  // have the same checksums in both. Removed once checked, as it holds real
  // bytes where the source has holes.
  void DoMarked(const Step& step) {
    NoteKnown(step.a);
    std::string path = Join2(out_, step.a), source = Join2(data_, step.b);
    CheckTimes(step.a, step.c);
    ULONGLONG size = FileBytes(path), sourceSize = FileBytes(source);
    if (size != sourceSize) Fail(step.a + " has " + std::to_string(size) + " bytes, expected " + std::to_string(sourceSize));
    std::string marks;
    if (!ReadWholeFile(Join2(data_, "big\\marks.txt"), &marks)) return Fail("no big\\marks.txt in the data folder");
    std::string name = step.b.substr(step.b.find_last_of("/\\") + 1);
    const ULONGLONG kAround = 1 << 16;
    int regions = 0;
    for (const std::string& line : Split(marks, '\n')) {
      char file[256];
      unsigned long long offset, length;
      if (sscanf(line.c_str(), "%255s %llu %llu", file, &offset, &length) != 3 || name != file) continue;
      ULONGLONG from = offset > kAround ? offset - kAround : 0;
      ULONGLONG to = std::min<ULONGLONG>(offset + length + kAround, sourceSize);
      ULONGLONG have = RegionChecksum(path, from, to - from), want = RegionChecksum(source, from, to - from);
      printf("  %s bytes %llu to %llu: checksum %016llx, the source's %016llx\n", step.a.c_str(), from, to, have,
             want);
      if (have != want) Fail(step.a + ": bytes " + std::to_string(from) + " to " + std::to_string(to) + " differ");
      ++regions;
    }
    if (regions == 0) Fail("no marks for " + name + " in big\\marks.txt");
    if (!DeleteFileW(Wide(path).c_str())) Fail("cannot remove " + step.a);
  }

  void DoUntouched(const Step& step) {
    std::string path = Join2(out_, step.a);
    const std::string* seeded = nullptr;
    for (const auto& seed : seeded_)
      if (seed.first == step.a) seeded = &seed.second;
    if (seeded == nullptr) {
      Fail(step.a + " was never seeded");
      return;
    }
    FILETIME lastWrite, lastAccess;
    if (!ReadFileTimes(path, &lastWrite, &lastAccess)) {
      Fail(step.a + " is gone");
      return;
    }
    if (!SameTime(lastWrite, SeedTime())) Fail(step.a + " has a new last-write time " + TimeText(lastWrite));
    // A file that grew to gigabytes is told by its size, never read.
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &attributes) &&
        (attributes.nFileSizeHigh != 0 || attributes.nFileSizeLow != seeded->size()))
      return Fail(step.a + " holds " + std::to_string((static_cast<uint64_t>(attributes.nFileSizeHigh) << 32) |
                                                      attributes.nFileSizeLow) +
                  " bytes, expected its old " + Shown(*seeded));
    std::string have;
    ReadWholeFile(path, &have);
    if (have != *seeded) Fail(step.a + " holds " + Shown(have) + ", expected its old " + Shown(*seeded));
  }

  void DoWrittenTree(const Step& step) {
    std::string sourceFolder = Join2(data_, step.b);
    std::vector<std::string> entries;
    std::vector<bool> folders;
    ListTree(sourceFolder, "", &entries, &folders);
    size_t files = 0, before = failures_.size();
    for (size_t i = 0; i < entries.size() && failures_.size() < before + 10; ++i) {
      std::string relative = step.a.empty() ? entries[i] : step.a + "\\" + entries[i];
      if (folders[i]) {
        NoteKnown(relative);
        if (!IsFolder(Join2(out_, relative))) Fail("folder " + relative + " was not created");
        continue;
      }
      ++files;
      DoWritten(relative, "data:" + step.b + "\\" + entries[i], step.c);
    }
    printf("  checked %zu files from %s\n", files, step.b.c_str());
  }

  // Nothing but what the steps named may lie in the case's folder.
  void CheckTree() {
    std::vector<std::string> entries;
    std::vector<bool> folders;
    ListTree(caseFolder_, "", &entries, &folders);
    std::vector<std::string> unexpected;
    for (size_t i = 0; i < entries.size(); ++i)
      if (!known_.count(Lower(entries[i]))) unexpected.push_back(entries[i] + (folders[i] ? "\\" : ""));
    if (!unexpected.empty()) Fail("unexpected files or folders: " + Join(unexpected, ", "));
  }

  const Case& case_;
  std::string bin_, data_, caseFolder_, out_;
  std::string drive_;  // the spare drive of MapDrive ("s:")
  DWORD deadline_;
  PROCESS_INFORMATION process_ = {};
  HWND main_ = nullptr;
  HWND pending_ = nullptr;
  std::string lastSampled_;
  int statusesSeen_ = 0;
  int samples_ = 0;
  std::vector<int> shares_;
  Command* command_ = nullptr;
  HANDLE commandThread_ = nullptr;
  int stepIndex_ = -1;
  std::vector<std::string> failures_;
  std::vector<std::pair<std::string, std::string>> seeded_;
  std::set<std::string> known_;
};

}  // namespace

// ---------------------------------------------------------------- builders

Step Seed(const std::string& path, const std::string& bytes) { return {Act::Seed, path, bytes}; }
Step SeedDir(const std::string& path) { return {Act::SeedDir, path}; }
Step Start() { return {Act::Start}; }
Step Box(const std::string& text, const std::string& caption) { return {Act::Box, text, caption}; }
Step Ask(const std::string& prompt, Answer answer, bool dontAskAgain) {
  Step step{Act::Ask, prompt};
  step.n = answer;
  step.m = dontAskAgain;
  return step;
}
Step List(const std::string& entries) { return {Act::List, entries}; }
Step ListSet(const std::string& entries) { return {Act::ListSet, entries}; }
Step ListCount(int entries, int selected) {
  Step step{Act::ListCount};
  step.n = entries;
  step.m = selected;
  return step;
}
Step State(const std::string& tokens) { return {Act::State, tokens}; }
Step FolderText(const std::string& text) { return {Act::FolderText, text}; }
Step Status(const std::string& text) { return {Act::Status, text}; }
// A step whose one parameter is its number.
static Step WithNumber(Act act, int n) {
  Step step{act};
  step.n = n;
  return step;
}
Step Click(int control) { return WithNumber(Act::Click, control); }
Step ClickNow(int control) { return WithNumber(Act::ClickNow, control); }
Step StateNow(const std::string& tokens) {
  Step step{Act::State, tokens};
  step.m = 1;
  return step;
}
Step Extract() { return {Act::Extract}; }
Step Key(int virtualKey, int control) {
  Step step{Act::Key};
  step.n = virtualKey;
  step.m = control;
  return step;
}
Case MakeCase(const std::string& program, const std::string& group, const std::string& name,
              const std::string& archive, std::vector<Step> steps) {
  Case c;
  c.group = group;
  c.name = name;
  c.program = program;
  c.archive = archive;
  c.steps = std::move(steps);
  return c;
}

Step SetFolder(const std::string& text) { return {Act::SetFolder, text}; }
Step MapDrive(const std::string& folder) { return {Act::MapDrive, folder}; }
Step Absent(const std::string& path) { return {Act::Absent, path}; }
Step SetSel(int index, bool selected) {
  Step step{Act::SetSel};
  step.n = index;
  step.m = selected;
  return step;
}
Step SelectOnly(const std::string& names) { return {Act::SelectOnly, names}; }
Step Exit() { return {Act::Exit}; }
Step CloseBox() { return {Act::CloseBox}; }
Step Ended() { return {Act::Ended}; }
Step Written(const std::string& path, const std::string& source, const std::string& dosStamp) {
  return {Act::Written, path, source, dosStamp};
}
Step Drop(const std::string& path) { return {Act::Drop, path}; }
Step Untouched(const std::string& path) { return {Act::Untouched, path}; }
Step Marked(const std::string& path, const std::string& source, const std::string& stamp) {
  return {Act::Marked, path, source, stamp};
}
Step Folder(const std::string& path) { return {Act::Folder, path}; }
Step WrittenTree(const std::string& folder, const std::string& sourceSet, const std::string& dosStamp) {
  return {Act::WrittenTree, folder, sourceSet, dosStamp};
}
Step SharesSeen(int atLeast) { return WithNumber(Act::SharesSeen, atLeast); }
Step NoShares(int samplesAtLeast) { return WithNumber(Act::NoShares, samplesAtLeast); }
Step StopDuring(StopBy how, bool walkRuns) {
  Step step{Act::StopDuring};
  step.n = how;
  step.m = walkRuns ? 1 : 0;
  return step;
}
Step ExtractUntilShare() { return {Act::ExtractUntilShare}; }
Step AltKey(char letter) { return WithNumber(Act::AltKey, letter); }
Step PostNow(StopBy how) { return WithNumber(Act::PostNow, how); }
Step Timed(const std::string& label) { return {Act::Timed, label}; }
Step StatusesSeen(int atLeast) { return WithNumber(Act::StatusesSeen, atLeast); }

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
      key_ = nullptr;
      return;
    }
    DWORD bytes = sizeof old_;
    DWORD type = 0;
    hadOld_ = RegQueryValueExW(key_, L"Managed", nullptr, &type, reinterpret_cast<BYTE*>(old_), &bytes) ==
                  ERROR_SUCCESS &&
              type == REG_SZ;
    oldBytes_ = bytes;
    const wchar_t value[] = L"N";
    RegSetValueExW(key_, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
  }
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
                     Status("CRC validation passed on all file( s )... extraction successful"), Exit()});
  c.timeoutSeconds = 3600;
  c.checkTree = false;
  c.sampleStatus = false;
  std::vector<std::string> failures;
  double startSeconds, extractSeconds;
  {
    CaseRun run(c, bin, data, Join2(data, "run"));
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

}  // namespace sfxdriver

// ---------------------------------------------------------------- main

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
  for (Case& c : PoradexCases()) cases.push_back(c);
  for (Case& c : NameCases()) cases.push_back(c);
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
  std::string work = Join2(data, "run");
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
