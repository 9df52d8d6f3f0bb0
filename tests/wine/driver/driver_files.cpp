#include "driver_files.h"

#include <stdio.h>

#include <algorithm>

#include <shlobj.h>

#include "driver_text.h"

namespace sfxdriver {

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

ULONGLONG FirstDifference(const std::string& one, const std::string& other, bool* readable) {
  HANDLE files[2];
  files[0] = CreateFileW(Wide(one).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  files[1] = CreateFileW(Wide(other).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  *readable = files[0] != INVALID_HANDLE_VALUE && files[1] != INVALID_HANDLE_VALUE;
  std::vector<char> buffers[2] = {std::vector<char>(1 << 20), std::vector<char>(1 << 20)};
  ULONGLONG at = 0, difference = ~0ull;
  while (*readable && difference == ~0ull) {
    DWORD got[2] = {};
    for (int i = 0; i < 2; ++i)
      if (!ReadFile(files[i], buffers[i].data(), static_cast<DWORD>(buffers[i].size()), &got[i], nullptr))
        *readable = false;
    DWORD common = std::min(got[0], got[1]);
    auto mismatch = std::mismatch(buffers[0].begin(), buffers[0].begin() + common, buffers[1].begin());
    if (mismatch.first != buffers[0].begin() + common || got[0] != got[1])
      difference = at + static_cast<ULONGLONG>(mismatch.first - buffers[0].begin());
    if (got[0] == 0) break;
    at += common;
  }
  for (HANDLE file : files)
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return difference;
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
  HANDLE search = FindFirstFileW(Wide(PathIn(folder, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = Utf8(found.cFileName);
    if (name == "." || name == "..") continue;
    std::string relative = prefix.empty() ? name : prefix + "\\" + name;
    bool folderEntry = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries->push_back(relative);
    isFolder->push_back(folderEntry);
    if (folderEntry) ListTree(PathIn(folder, name), relative, entries, isFolder);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void RemoveTree(const std::string& folder) {
  std::vector<std::string> entries;
  std::vector<bool> folders;
  ListTree(folder, "", &entries, &folders);
  for (size_t i = entries.size(); i-- > 0;) {
    std::string path = PathIn(folder, entries[i]);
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
namespace {
std::vector<std::pair<std::string, std::string>> zoneTimes;
}  // namespace

void LoadZoneTimes(const std::string& dataFolder) {
  std::string table;
  if (!ReadWholeFile(PathIn(dataFolder, "zone_times.txt"), &table)) return;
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

namespace {

std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

}  // namespace

std::string TempFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  DWORD units = GetTempPathW(MAX_PATH + 1, folder);
  return WithoutTrailingSeparator(Utf8(std::wstring(folder, units <= MAX_PATH ? units : 0)));
}

std::string LocalAppDataFolder() {
  static const GUID kLocalAppData = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
  wchar_t* found = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(kLocalAppData, 0, nullptr, &found) == S_OK) folder = Utf8(found);
  CoTaskMemFree(found);
  return WithoutTrailingSeparator(folder);
}

}  // namespace sfxdriver
