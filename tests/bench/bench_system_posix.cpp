/*
 * Implements the bench's clock, peak memory and folder making with POSIX calls.
 */
#include "bench_system.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

double BenchSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec * 1e-9;
}

long BenchPeakResidentKiB() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

const char kBenchNullDevice[] = "/dev/null";

void BenchMakeFolders(const char* folder) {
  std::string path = folder;
  // Starting at 1 skips a leading slash: "/a/b" makes "/a" here; the failure on an existing folder
  // is ignored.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    mkdir(path.substr(0, at).c_str(), 0777);
  mkdir(path.c_str(), 0777);
}
