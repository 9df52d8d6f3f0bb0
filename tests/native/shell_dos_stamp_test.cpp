// FileTimeFromDosStamp of the POSIX file layer against the table the Win32
// layer is held to under Wine (tests/wine/api/paths_test.cpp).
#include <gtest/gtest.h>

#include "shell/sfx_platform.h"
#include "tests/support/dos_stamp_cases.h"

TEST(DosStamp, FileTimesAsWindowsGivesThem) {
  for (const dosstamp::Case& c : dosstamp::kCases) {
    SCOPED_TRACE(c.what);
    uint64_t fileTime = 12345;
    EXPECT_EQ(FileTimeFromDosStamp(c.date, c.time, &fileTime), c.valid);
    if (c.valid) EXPECT_EQ(fileTime, dosstamp::FileTimeOf(c.unixSeconds));
  }
}
