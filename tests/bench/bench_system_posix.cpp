#include "bench_system.h"

#include <sys/resource.h>
#include <time.h>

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
