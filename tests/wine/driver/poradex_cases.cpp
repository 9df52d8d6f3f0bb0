// Poradex's end-to-end cases.
#include "sfx_driver.h"

namespace sfxdriver {
namespace {

const char* const kNoArchive =
    "Couldn't find attached archive.\rSyntax: COPY /b Poradex.exe + MyArc.lzh/lha MyArc.exe";
const char* const kNoArchiveCaption = "Quorvex Lha SFX";

Case Bare(const char* name, const char* exeName) {
  Case c;
  c.group = "bare";
  c.name = name;
  c.program = "Poradex";
  c.shape = Shape::Bare;
  c.exeName = exeName;
  c.steps = {Start(), Box(kNoArchive, kNoArchiveCaption), Ended()};
  return c;
}

}  // namespace

std::vector<Case> PoradexCases() {
  return {Bare("poradex-bare", "Poradex.exe"), Bare("poradex-renamed", "setup.exe")};
}

}  // namespace sfxdriver
