#include "pack_system.h"

#include <windows.h>

namespace {

const uint64_t kFileTimeOfUnixEpoch = 116444736000000000ull;

std::wstring Wide(const std::string& text) {
  int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  int count = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(count > 0 ? count - 1 : 0), '\0');
  if (count > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], count, nullptr, nullptr);
  return text;
}

// The absolute long form, so that paths beyond MAX_PATH work:
// \\?\C:\... or \\?\UNC\server\share\...
std::wstring LongForm(const std::string& path) {
  std::wstring wide = Wide(path);
  if (wide.compare(0, 4, L"\\\\?\\") == 0) return wide;
  DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (need == 0) return wide;
  std::wstring full(need, L'\0');
  DWORD got = GetFullPathNameW(wide.c_str(), need, &full[0], nullptr);
  full.resize(got);
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

uint64_t Combined(FILETIME time) { return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

int64_t UnixSeconds(uint64_t fileTime) {
  return static_cast<int64_t>(fileTime / 10000000ull) - static_cast<int64_t>(kFileTimeOfUnixEpoch / 10000000ull);
}

DWORD WINAPI RunBody(void* start) {
  void** pair = static_cast<void**>(start);
  reinterpret_cast<void (*)(void*)>(pair[0])(pair[1]);
  delete[] pair;
  return 0;
}

}  // namespace

bool StatSource(const std::string& path, bool follow, SourceStat* stat) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  std::wstring wide = LongForm(path);
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return false;
  bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (link && follow) {
    // What the link points to: its own times and size come through a handle.
    HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return false;
    data.dwFileAttributes = info.dwFileAttributes;
    data.ftCreationTime = info.ftCreationTime;
    data.ftLastWriteTime = info.ftLastWriteTime;
    data.ftLastAccessTime = info.ftLastAccessTime;
    data.nFileSizeHigh = info.nFileSizeHigh;
    data.nFileSizeLow = info.nFileSizeLow;
    link = false;
  }
  bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  stat->kind = link ? SourceLink : folder ? SourceFolder : SourceFile;
  stat->size = stat->kind == SourceFile ? (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow : 0;
  stat->creationFileTime = Combined(data.ftCreationTime);
  stat->writeFileTime = Combined(data.ftLastWriteTime);
  stat->accessFileTime = Combined(data.ftLastAccessTime);
  stat->unixTime = UnixSeconds(stat->writeFileTime);
  stat->accessUnixTime = UnixSeconds(stat->accessFileTime);
  stat->changeUnixTime = stat->unixTime;
  bool readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  stat->permissions = folder ? 0755 : readOnly ? 0444 : 0644;
  return true;
}

bool ListFolder(const std::string& path, std::vector<std::string>* names) {
  std::wstring pattern = LongForm(path);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    std::string name = Utf8(found.cFileName);
    if (name != "." && name != "..") names->push_back(name);
  } while (FindNextFileW(search, &found));
  bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  return complete;
}

bool CutFileAt(SfxFile file, uint64_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(static_cast<HANDLE>(file), at, nullptr, FILE_BEGIN) && SetEndOfFile(static_cast<HANDLE>(file));
}

bool MoveOverFile(const char* from, const char* to) {
  return MoveFileExW(LongForm(from).c_str(), LongForm(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

int LogicalCores() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors == 0 ? 1 : static_cast<int>(info.dwNumberOfProcessors);
}

PackThreads::PackThreads(int count, void (*body)(void*), void* context) {
  for (int i = 0; i < count; ++i) {
    void** start = new void*[2];
    start[0] = reinterpret_cast<void*>(body);
    start[1] = context;
    threads_.push_back(CreateThread(nullptr, 0, RunBody, start, 0, nullptr));
  }
}

PackThreads::~PackThreads() {
  for (void* thread : threads_) {
    WaitForSingleObject(static_cast<HANDLE>(thread), INFINITE);
    CloseHandle(static_cast<HANDLE>(thread));
  }
}

PackLock::PackLock() : lock_(new SRWLOCK) {
  InitializeSRWLock(static_cast<SRWLOCK*>(lock_));
  for (void*& signal : signals_) {
    signal = new CONDITION_VARIABLE;
    InitializeConditionVariable(static_cast<CONDITION_VARIABLE*>(signal));
  }
}
PackLock::~PackLock() {
  delete static_cast<SRWLOCK*>(lock_);
  for (void* signal : signals_) delete static_cast<CONDITION_VARIABLE*>(signal);
}
void PackLock::Lock() { AcquireSRWLockExclusive(static_cast<SRWLOCK*>(lock_)); }
void PackLock::Unlock() { ReleaseSRWLockExclusive(static_cast<SRWLOCK*>(lock_)); }
void PackLock::Wait(PackSignal signal) {
  SleepConditionVariableSRW(static_cast<CONDITION_VARIABLE*>(signals_[signal]), static_cast<SRWLOCK*>(lock_),
                            INFINITE, 0);
}
void PackLock::WakeOne(PackSignal signal) { WakeConditionVariable(static_cast<CONDITION_VARIABLE*>(signals_[signal])); }
void PackLock::WakeAll(PackSignal signal) {
  WakeAllConditionVariable(static_cast<CONDITION_VARIABLE*>(signals_[signal]));
}
