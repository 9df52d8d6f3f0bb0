// What the packer needs of the system beyond the file layer: the folders
// it walks, threads with one lock and its signal, and cutting a file short.
// pack_system_posix.cpp and pack_system_win32.cpp.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "../../shell/sfx_platform.h"

enum SourceKind : uint8_t { SourceFile, SourceFolder, SourceLink, SourceOther };

// One file or folder as the system describes it. Times are UTC.
struct SourceStat {
  SourceKind kind;
  uint64_t size;
  int64_t unixTime;  // modification, seconds since 1970
  int64_t accessUnixTime;
  int64_t changeUnixTime;  // inode change (POSIX); modification on Windows
  uint64_t creationFileTime;  // FILETIMEs: 100 ns units since 1601
  uint64_t writeFileTime;
  uint64_t accessFileTime;
  uint16_t permissions;  // Unix permission bits; 0644 or 0755 on Windows
};

// `path` is UTF-8 with '/' (and, on Windows, '\') between components.
// `follow`: a symbolic link is described by what it points to.
bool StatSource(const std::string& path, bool follow, SourceStat* stat);
// The names in a folder (UTF-8), without "." and "..".
bool ListFolder(const std::string& path, std::vector<std::string>* names);

bool CutFileAt(SfxFile file, uint64_t size);
// Renames `from` to `to`, replacing it.
bool MoveOverFile(const char* from, const char* to);

int LogicalCores();

// Threads that each run body(context) until it returns.
class PackThreads {
 public:
  PackThreads(int count, void (*body)(void*), void* context);
  ~PackThreads();  // waits for every thread

 private:
  std::vector<void*> threads_;
};

// One lock and the signals that waits on it release it: waiting threads
// wait on one signal each, so that a wake reaches only those it concerns.
enum PackSignal { kWorkWaiting = 0, kWorkDone = 1, kPackSignals = 2 };

class PackLock {
 public:
  PackLock();
  ~PackLock();
  void Lock();
  void Unlock();
  void Wait(PackSignal signal);  // with the lock held; holds it again on return
  void WakeOne(PackSignal signal);
  void WakeAll(PackSignal signal);

 private:
  void* lock_;
  void* signals_[kPackSignals];
};
