/*
 * Gives the command its console, clock, file and interrupt helpers on POSIX calls; paths are UTF-8
 * already and go to the file layer unchanged. The ticker thread sleeps on a condition variable, so
 * StopTicker can wake it before its period is over and then join it, which needs a StartTicker
 * before it. RemoveOnInterrupt copies a path into static storage that the signal handler unlinks.
 * The console lock is separate from the ticker's own lock, so a tick may take it while StopTicker
 * sets the stop flag.
 */
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "../../shell/native_support.h"
#include "console.h"

namespace {

// The pointer-sized handle holds the descriptor number itself; CreateNewFile makes the opposite
// cast.
int ToDescriptor(SfxFile file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }

pthread_t gTicker;
pthread_mutex_t gTickerLock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t gConsoleLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t gTickerWake = PTHREAD_COND_INITIALIZER;
// Guarded by gTickerLock once the thread runs.
bool gTickerStopping;
void (*gTick)();
uint32_t gPeriod;

void* RunTicker(void*) {
  pthread_mutex_lock(&gTickerLock);
  while (!gTickerStopping) {
    timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    // timedwait takes an absolute time whose tv_nsec must stay below one second, hence the carry:
    // 900,000,000 ns plus 250 ms is 1,150,000,000, so one second is carried and 150,000,000 ns
    // stay. The ull factor makes the product 64-bit.
    uint64_t nanoseconds = static_cast<uint64_t>(until.tv_nsec) + gPeriod * 1000000ull;
    until.tv_sec += static_cast<time_t>(nanoseconds / 1000000000ull);
    until.tv_nsec = static_cast<long>(nanoseconds % 1000000000ull);
    pthread_cond_timedwait(&gTickerWake, &gTickerLock, &until);
    if (gTickerStopping) break;
    // The tick runs unlocked, so StopTicker can set the flag meanwhile; the loop condition sees it
    // after relocking.
    pthread_mutex_unlock(&gTickerLock);
    gTick();
    pthread_mutex_lock(&gTickerLock);
  }
  pthread_mutex_unlock(&gTickerLock);
  return nullptr;
}

// A copy, so the handler does not depend on how long the caller's string lives.
char gInterruptPath[4096];
volatile sig_atomic_t gInterruptPathSet;

// Runs inside a signal, so it keeps to async-signal-safe calls. Raising the signal again under its
// default action makes the parent see a death by that signal, not a normal exit.
void RemoveAndEnd(int signalNumber) {
  if (gInterruptPathSet) unlink(gInterruptPath);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

const char* const kNullDevice = "/dev/null";

SfxFile OpenPathForReading(const char* path) { return OpenForReading(path); }
SfxFile CreatePathForWriting(const char* path) { return CreateForWriting(path); }
char** ArgumentsAsUtf8(int*, char** argv) { return argv; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteStandardError(const char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  // write may take less than it was given; the rest is sent from where it stopped.
  while (length > 0) {
    ssize_t put = write(STDERR_FILENO, text, length);
    if (put <= 0) return;
    text += put;
    length -= static_cast<size_t>(put);
  }
}

uint64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint64_t FilePositionOf(SfxFile file) {
  // Moving by 0 from the current position changes nothing; a file that cannot seek reports 0.
  off_t at = lseek(ToDescriptor(file), 0, SEEK_CUR);
  return at < 0 ? 0 : static_cast<uint64_t>(at);
}

bool SameFile(const char* first, const char* second) {
  struct stat one, two;
  if (stat(first, &one) != 0 || stat(second, &two) != 0) return false;
  // Device and inode together identify a file, so hard links and symbolic links to it count as the
  // same.
  return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

bool RemoveFile(const char* path) { return unlink(path) == 0; }

PathKind KindOfPath(const char* path) {
  // A link is judged by what it leads to (a link to a device is refused
  // like the device); the new file then takes the link's own place.
  struct stat status;
  if (stat(path, &status) != 0) return PathAbsent;
  if (S_ISREG(status.st_mode)) return PathRegularFile;
  if (S_ISDIR(status.st_mode)) return PathFolder;
  return PathNotRegular;
}

bool MayReplace(const char* path, uint32_t* error) {
  if (access(path, W_OK) == 0) return true;
  *error = static_cast<uint32_t>(errno);
  return false;
}

SfxFile CreateNewFile(const char* path, bool executable) {
  // The umask takes off what the user does not want, as for any new file.
  int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, executable ? 0777 : 0666);
  return descriptor < 0 ? kInvalidFile : reinterpret_cast<SfxFile>(static_cast<intptr_t>(descriptor));
}

// rename works within one file system, so the temporary has to be on that of `path`.
bool ReplaceWith(const char* temporary, const char* path) { return rename(temporary, path) == 0; }

void DescribeSystemError(uint32_t code, char* text, int capacity) {
  snprintf(text, static_cast<size_t>(capacity), "%s", strerror(static_cast<int>(code)));
}

uint32_t ProcessNumber() { return static_cast<uint32_t>(getpid()); }

void RemoveOnInterrupt(const char* path) {
  // Disarmed before the buffer is rewritten, or a signal in between could unlink a half-copied
  // name.
  gInterruptPathSet = 0;
  if (path == nullptr) return;
  snprintf(gInterruptPath, sizeof gInterruptPath, "%s", path);
  static bool installed;
  if (!installed) {
    struct sigaction action = {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    // A signal ignored when the command started (a background job's
    // SIGINT, nohup's SIGHUP) stays ignored.
    const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int signalNumber : kEndingSignals) {
      struct sigaction before;
      if (sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
        sigaction(signalNumber, &action, nullptr);
    }
    installed = true;
  }
  gInterruptPathSet = 1;
}

void StartTicker(void (*tick)(), uint32_t periodMilliseconds) {
  gTick = tick;
  gPeriod = periodMilliseconds;
  // Set before the thread exists, so no lock is needed here.
  gTickerStopping = false;
  pthread_create(&gTicker, nullptr, RunTicker, nullptr);
}

void StopTicker() {
  pthread_mutex_lock(&gTickerLock);
  gTickerStopping = true;
  pthread_cond_signal(&gTickerWake);
  pthread_mutex_unlock(&gTickerLock);
  // After the join no tick is running or will run.
  pthread_join(gTicker, nullptr);
}

void LockConsole() { pthread_mutex_lock(&gConsoleLock); }
void UnlockConsole() { pthread_mutex_unlock(&gConsoleLock); }
