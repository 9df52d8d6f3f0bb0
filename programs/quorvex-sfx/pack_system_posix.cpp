#include "pack_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const int64_t kFileTimeOfUnixEpoch = 116444736000000000ll;

uint64_t FileTimeOf(int64_t seconds, uint32_t nanoseconds) {
  return static_cast<uint64_t>(seconds * 10000000ll + kFileTimeOfUnixEpoch + nanoseconds / 100);
}

}  // namespace

bool StatSource(const std::string& path, bool follow, SourceStat* stat) {
  struct statx info;
  int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
  if (statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return false;
  if (S_ISREG(info.stx_mode)) stat->kind = SourceFile;
  else if (S_ISDIR(info.stx_mode)) stat->kind = SourceFolder;
  else if (S_ISLNK(info.stx_mode)) stat->kind = SourceLink;
  else stat->kind = SourceOther;
  stat->size = stat->kind == SourceFile ? info.stx_size : 0;
  stat->unixTime = info.stx_mtime.tv_sec;
  stat->accessUnixTime = info.stx_atime.tv_sec;
  stat->changeUnixTime = info.stx_ctime.tv_sec;
  stat->writeFileTime = FileTimeOf(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
  stat->accessFileTime = FileTimeOf(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
  // File systems that keep no birth time give the modification time.
  stat->creationFileTime = (info.stx_mask & STATX_BTIME) ? FileTimeOf(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                                                         : stat->writeFileTime;
  stat->permissions = static_cast<uint16_t>(info.stx_mode & 07777);
  return true;
}

bool ListFolder(const std::string& path, std::vector<std::string>* names) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return false;
  while (struct dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  closedir(folder);
  return true;
}

bool CutFileAt(SfxFile file, uint64_t size) {
  return ftruncate(static_cast<int>(reinterpret_cast<intptr_t>(file)), static_cast<off_t>(size)) == 0;
}

bool MoveOverFile(const char* from, const char* to) { return rename(from, to) == 0; }

int LogicalCores() {
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

PackThreads::PackThreads(int count, void (*body)(void*), void* context) {
  for (int i = 0; i < count; ++i) threads_.push_back(new std::thread(body, context));
}

PackThreads::~PackThreads() {
  for (void* thread : threads_) {
    static_cast<std::thread*>(thread)->join();
    delete static_cast<std::thread*>(thread);
  }
}

PackLock::PackLock() : lock_(new std::mutex) {
  for (void*& signal : signals_) signal = new std::condition_variable;
}
PackLock::~PackLock() {
  delete static_cast<std::mutex*>(lock_);
  for (void* signal : signals_) delete static_cast<std::condition_variable*>(signal);
}
void PackLock::Lock() { static_cast<std::mutex*>(lock_)->lock(); }
void PackLock::Unlock() { static_cast<std::mutex*>(lock_)->unlock(); }
void PackLock::Wait(PackSignal signal) {
  std::unique_lock<std::mutex> held(*static_cast<std::mutex*>(lock_), std::adopt_lock);
  static_cast<std::condition_variable*>(signals_[signal])->wait(held);
  held.release();
}
void PackLock::WakeOne(PackSignal signal) { static_cast<std::condition_variable*>(signals_[signal])->notify_one(); }
void PackLock::WakeAll(PackSignal signal) { static_cast<std::condition_variable*>(signals_[signal])->notify_all(); }
