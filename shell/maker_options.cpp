#include "maker_options.h"

#include "sfx_shell.h"

namespace {

// The trailer's fields, from its first byte.
const uint32_t kUnitsAt = 0;
const uint32_t kBlockBytesAt = 2 * kMakerOptionCount;
const uint32_t kMagicAt = kBlockBytesAt + 4;

// The length the trailer's units give the block, or 0 when one is over its
// option's limit.
uint32_t BlockBytesOfUnits(const uint8_t* trailer) {
  uint32_t bytes = kMakerOptionsTrailerBytes;
  for (int option = 0; option < kMakerOptionCount; ++option) {
    uint16_t units = ReadLe16(trailer + kUnitsAt + 2 * option);
    if (units > kMakerOptionMaxUnits[option]) return 0;
    bytes += 2u * units;
  }
  return bytes;
}

}  // namespace

uint32_t MakerOptionsBlockBytes(const uint8_t (&trailer)[kMakerOptionsTrailerBytes]) {
  if (ReadLe32(trailer + kMagicAt) != kMakerOptionsMagic) return 0;
  uint32_t bytes = ReadLe32(trailer + kBlockBytesAt);
  return bytes == BlockBytesOfUnits(trailer) ? bytes : 0;
}

bool ReadMakerOptions(const uint8_t* block, uint32_t blockBytes, char16_t* texts, MakerOptions& options) {
  if (blockBytes < kMakerOptionsTrailerBytes) return false;
  const uint8_t* trailer = block + blockBytes - kMakerOptionsTrailerBytes;
  if (ReadLe32(trailer + kMagicAt) != kMakerOptionsMagic || ReadLe32(trailer + kBlockBytesAt) != blockBytes ||
      BlockBytesOfUnits(trailer) != blockBytes)
    return false;
  const uint8_t* from = block;
  for (int option = 0; option < kMakerOptionCount; ++option) {
    uint16_t units = ReadLe16(trailer + kUnitsAt + 2 * option);
    options.text[option] = texts;
    uint16_t unit = 0;
    for (; unit < units; ++unit) {
      char16_t value = static_cast<char16_t>(ReadLe16(from + 2 * unit));
      if (value == 0) break;
      texts[unit] = value;
    }
    texts[unit] = 0;
    texts += unit + 1;
    from += 2u * units;
  }
  return true;
}
