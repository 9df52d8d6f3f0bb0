// DOS stamps and the file times FileTimeFromDosStamp must give for them,
// shared by the native test of the POSIX file layer and the test of the
// Win32 one under Wine, so both layers are held to the same table. Wine
// takes February 29 of a common year, which the POSIX layer refuses; the
// table leaves that day out.
#pragma once
#include <stdint.h>

namespace dosstamp {

struct Case {
  const char* what;
  uint16_t date, time;
  bool valid;
  int64_t unixSeconds;  // of the same wall-clock reading, when valid
};

// Fields as the DOS stamp stores them: years since 1980, seconds halved.
constexpr uint16_t Date(unsigned year, unsigned month, unsigned day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
constexpr uint16_t Time(unsigned hour, unsigned minute, unsigned halfSeconds) {
  return static_cast<uint16_t>(hour << 11 | minute << 5 | halfSeconds);
}

const Case kCases[] = {
    {"the first DOS day", Date(1980, 1, 1), Time(0, 0, 0), true, 315532800},
    {"a Mac member's time", Date(2023, 11, 14), Time(22, 13, 10), true, 1700000000},
    {"a leap day", Date(2024, 2, 29), Time(12, 0, 0), true, 1709208000},
    {"a leap day of a 400th year, 58 seconds", Date(2000, 2, 29), Time(23, 59, 29), true, 951868798},
    {"the last DOS second, past 32-bit Unix time", Date(2107, 12, 31), Time(23, 59, 29), true, 4354819198},
    {"April 31", Date(2023, 4, 31), Time(0, 0, 0), false, 0},
    {"month 0", Date(2023, 0, 1), Time(0, 0, 0), false, 0},
    {"month 13", Date(2023, 13, 1), Time(0, 0, 0), false, 0},
    {"day 0", Date(2023, 5, 0), Time(0, 0, 0), false, 0},
    {"hour 24", Date(2023, 5, 1), Time(24, 0, 0), false, 0},
    {"minute 60", Date(2023, 5, 1), Time(12, 60, 0), false, 0},
    {"second 60", Date(2023, 5, 1), Time(12, 0, 30), false, 0},
};

inline uint64_t FileTimeOf(int64_t unixSeconds) {
  return static_cast<uint64_t>(unixSeconds + 11644473600ll) * 10000000ull;
}

}  // namespace dosstamp
