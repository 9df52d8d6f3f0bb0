#include "maker_options_block.h"

#include "../../encoders/little_endian.h"
#include "stub_locate.h"

namespace {

const uint32_t kRecordedDigits = 5;

// The offset of the optional header's checksum field, or 0 when the bytes
// are no PE image.
uint32_t ChecksumFieldAt(const std::vector<uint8_t>& image) {
  if (image.size() < 0x40 || image[0] != 'M' || image[1] != 'Z') return 0;
  uint32_t pe = ReadLe32(image.data() + 0x3C);
  if (pe > image.size() - 4 || ReadLe32(image.data() + pe) != 0x00004550u) return 0;
  uint32_t at = pe + 24 + 64;
  return at + 4 <= image.size() ? at : 0;
}

}  // namespace

bool MakerOptionTexts::Any() const {
  for (const std::u16string& one : text)
    if (!one.empty()) return true;
  return false;
}

std::vector<uint8_t> MakerOptionsBlock(const MakerOptionTexts& texts) {
  std::vector<uint8_t> block;
  if (!texts.Any()) return block;
  for (const std::u16string& text : texts.text)
    for (char16_t unit : text) PutLe(block, unit, 2);
  for (const std::u16string& text : texts.text) PutLe(block, text.size(), 2);
  PutLe(block, block.size() + 8, 4);
  PutLe(block, kMakerOptionsMagic, 4);
  return block;
}

uint32_t PeChecksum(const uint8_t* bytes, uint32_t count, uint32_t checksumAt) {
  uint32_t sum = 0;
  for (uint32_t at = 0; at < count; at += 2) {
    uint32_t word = bytes[at] | (at + 1 < count ? bytes[at + 1] << 8 : 0);
    if (at == checksumAt || at == checksumAt + 2) word = 0;
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return sum + count;
}

bool StubRecordingLength(const SfxProgram& program, uint32_t archiveStart, std::vector<uint8_t>* stub,
                         std::string* failure) {
  stub->assign(program.stub, program.stub + program.stubBytes);
  uint16_t id = program.hooks->stubLengthStringId;
  StringEntryPlace entry;
  if (!LocateStringEntry(stub->data(), program.stubBytes, id, &entry)) {
    *failure = std::string(program.name) + "'s string table has no entry " + std::to_string(id) + " for its length";
    return false;
  }
  std::string digits = std::to_string(archiveStart);
  bool recordedDigits = entry.units == kRecordedDigits;
  for (uint32_t unit = 0; recordedDigits && unit < entry.units; ++unit) {
    uint16_t value = ReadLe16(stub->data() + entry.fileOffset + 2 * unit);
    recordedDigits = value >= '0' && value <= '9';
  }
  if (!recordedDigits || digits.size() != kRecordedDigits) {
    *failure = std::string(program.name) + "'s recorded length (entry " + std::to_string(id) +
               " of its string table) is not five digits, or " + digits + " is not";
    return false;
  }
  for (uint32_t unit = 0; unit < kRecordedDigits; ++unit)
    SetLe(*stub, entry.fileOffset + 2 * unit, static_cast<uint8_t>(digits[unit]), 2);
  uint32_t checksumAt = ChecksumFieldAt(*stub);
  if (checksumAt == 0) {
    *failure = std::string(program.name) + " is no PE image";
    return false;
  }
  // Over the stub's own bytes, as its build computed it: what follows the
  // image is none of it.
  uint32_t checksum = PeChecksum(stub->data(), program.stubBytes, checksumAt);
  SetLe(*stub, checksumAt, checksum, 4);
  return true;
}

bool FrontOfArchive(const SfxProgram& program, const MakerOptionTexts& texts, std::vector<uint8_t>* front,
                    std::string* failure) {
  std::vector<uint8_t> block = MakerOptionsBlock(texts);
  if (block.empty()) {
    front->assign(program.stub, program.stub + program.stubBytes);
    return true;
  }
  if (!StubRecordingLength(program, program.stubBytes + static_cast<uint32_t>(block.size()), front, failure))
    return false;
  front->insert(front->end(), block.begin(), block.end());
  return true;
}
