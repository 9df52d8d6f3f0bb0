// The options `quorvex-sfx make` gives a self-extractor: its caption, its
// default destination and a member to start after the extraction. They are
// kept in a block between the stub and the archive, and the stub's recorded
// length is set to the archive's start, behind the block; a stub followed
// by an archive with nothing between has no block and no options.
//
// The block, little-endian, ends where the archive starts:
//   the texts of the options, in MakerOption order, UTF-16, no terminators;
//   the trailer: for each option its length in UTF-16 units (u16 each),
//   the block's length in bytes, trailer included (u32), then the magic
//   (u32, "SFXO" in file order).
// The trailer is read first, from the bytes just before the archive: in a
// bare stub those are the padding of its last section, never the magic.
#pragma once
#include <stdint.h>

enum MakerOption : uint8_t {
  OptionTitle = 0,         // --title: the main dialog's caption
  OptionDestination = 1,   // --dest: the folder the dialog starts with, as written
  OptionRun = 2,           // --run: the stored path of the member to start
  OptionRunArguments = 3,  // --run-args: put behind the quoted path, verbatim
  kMakerOptionCount = 4,
};

const uint32_t kMakerOptionsMagic = 0x4F584653;  // "SFXO"
const uint32_t kMakerOptionsTrailerBytes = 2 * kMakerOptionCount + 8;
// The longest text each option may have, in UTF-16 units, and so the
// largest block: the stub reads nothing bigger.
constexpr uint16_t kMakerOptionMaxUnits[kMakerOptionCount] = {256, 1024, 1024, 4096};
constexpr uint32_t kMakerOptionsMaxBytes =
    kMakerOptionsTrailerBytes + 2u * (kMakerOptionMaxUnits[OptionTitle] + kMakerOptionMaxUnits[OptionDestination] +
                                      kMakerOptionMaxUnits[OptionRun] + kMakerOptionMaxUnits[OptionRunArguments]);

// The whole block's length from the bytes that end just before the
// archive, or 0 when they are no trailer or one that breaks the limits.
uint32_t MakerOptionsBlockBytes(const uint8_t (&trailer)[kMakerOptionsTrailerBytes]);

struct MakerOptions {
  // Each option's text, NUL-terminated, in the caller's `texts`; an option
  // not given is an empty text.
  const char16_t* text[kMakerOptionCount];
};

// The units a block of `blockBytes` needs in `texts`: its texts and a NUL each.
constexpr uint32_t MakerOptionsTextUnits(uint32_t blockBytes) {
  return (blockBytes - kMakerOptionsTrailerBytes) / 2 + kMakerOptionCount;
}

// Splits a block read whole (`blockBytes` from MakerOptionsBlockBytes) into
// `options`, copying the texts into `texts` (MakerOptionsTextUnits units).
// False when the block contradicts its trailer; a text holding a NUL ends
// there.
bool ReadMakerOptions(const uint8_t* block, uint32_t blockBytes, char16_t* texts, MakerOptions& options);
