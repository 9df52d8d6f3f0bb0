// What `make` writes in front of the archive when it is given options: the
// stub with its recorded length moved to the archive's start, then the
// options block (shell/maker_options.h) that the stub reads back.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "../../shell/maker_options.h"
#include "sfx_programs.h"

// The options' texts in UTF-16, each within its option's limit; an option
// not given is empty.
struct MakerOptionTexts {
  std::u16string text[kMakerOptionCount];
  bool Any() const;
};

// The block for `texts`; empty when no option is given.
std::vector<uint8_t> MakerOptionsBlock(const MakerOptionTexts& texts);

// The PE checksum of `bytes` (the image with what the field holds counted
// as zero), the field being at `checksumAt`.
uint32_t PeChecksum(const uint8_t* bytes, uint32_t count, uint32_t checksumAt);

// The stub's bytes with the length its string table records set to
// `archiveStart`, written in place with as many digits as the stub's own,
// and its PE checksum made anew. False, with `failure`, when the entry
// cannot be found or is not five digits, or the new length is not.
bool StubRecordingLength(const SfxProgram& program, uint32_t archiveStart, std::vector<uint8_t>* stub,
                         std::string* failure);

// What goes in front of the archive: the stub alone, byte for byte, when no
// option is given; else the stub recording its length plus the block's,
// then the block. False, with `failure`, as StubRecordingLength.
bool FrontOfArchive(const SfxProgram& program, const MakerOptionTexts& texts, std::vector<uint8_t>* front,
                    std::string* failure);
