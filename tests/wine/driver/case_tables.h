// What the case tables share: the programs' texts the cases expect, the
// stamps of the test data, and the joining of step lists.
#pragma once
#include <string>
#include <vector>

#include "sfx_driver.h"

namespace sfxdriver {

const char* const kPassed = "CRC validation passed on all file( s )... extraction successful";
const char* const kFailed = "The remaining hilited file( s ) failed CRC validation";
const char* const kVolumeText = "Multi-volume archives are not supported";
// What both programs say of a damaged archive: a message box on every walk
// that meets the damage, and the status line after an extraction walk.
const char* const kDamagedText = "The attached archive is damaged: what follows the damage cannot be read.";
const char* const kDamagedCaption = "Archive error..";
const char* const kDamagedStatus = "Extraction incomplete: the attached archive is damaged";

// Source times (make_wine_data.sh sets them in UTC; arj on Linux marks its
// members as made on a Unix host and stores the Unix time).
const char* const kSummer = "utc:2023-07-14 09:26:54";
// The fixture writer's members say DOS host: their stamp is a DOS stamp in
// local time.
const char* const kFixture = "dos:2024-03-15 12:34:56";

inline std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

}  // namespace sfxdriver
