/*
 * Serves the bench's clock, memory and folder requests through Win32, and overloads the file
 * layer's two openers for 8-bit paths, which are widened on the stack and passed to the UTF-16
 * versions.
 */
#include "bench_system.h"

#include <windows.h>
#include <psapi.h>

#include <string>

#include "shell/native_support.h"
#include "shell/sfx_platform.h"

double BenchSeconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

long BenchPeakResidentKiB() {
  PROCESS_MEMORY_COUNTERS counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

const char kBenchNullDevice[] = "NUL";

// The native tools' 8-bit paths (shell/native_support.h), in the system's
// ANSI code page, through the product's UTF-16 file layer.
namespace {
const int kBenchPathUnits = 1024;

bool WidePath(const char* path, char16_t* wide) {
  // Length -1 converts the terminator too, so wide ends in a null; a path over 1023 units plus
  // terminator makes the call return 0.
  int units = MultiByteToWideChar(CP_ACP, 0, path, -1, reinterpret_cast<wchar_t*>(wide), kBenchPathUnits);
  return units > 0;
}
}  // namespace

SfxFile OpenForReading(const char* path) {
  char16_t wide[kBenchPathUnits];
  return WidePath(path, wide) ? OpenForReading(wide) : kInvalidFile;
}

SfxFile CreateForWriting(const char* path) {
  char16_t wide[kBenchPathUnits];
  return WidePath(path, wide) ? CreateForWriting(wide) : kInvalidFile;
}

void BenchMakeFolders(const char* folder) {
  std::string path = folder;
  char16_t wide[kBenchPathUnits];
  // Index 3 lies past the slash of "C:/", so "C:/a/b" makes "C:/a" here and the full path below;
  // failure on an existing folder is ignored.
  for (size_t at = path.find('/', 3); at != std::string::npos; at = path.find('/', at + 1))
    if (WidePath(path.substr(0, at).c_str(), wide)) CreateDirectoryW(reinterpret_cast<wchar_t*>(wide), nullptr);
  if (WidePath(folder, wide)) CreateDirectoryW(reinterpret_cast<wchar_t*>(wide), nullptr);
}
