#include "driver_options.h"

#include "driver_text.h"

namespace sfxdriver {

namespace {

const char* const kOptionNames[] = {"--title", "--dest", "--run", "--run-args"};
const int kOptions = 4;

void PutLe16(std::string& bytes, unsigned value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A string table entry as the resource holds it: its length in UTF-16
// units, then the units.
std::string Entry(const std::string& text) {
  std::string bytes;
  PutLe16(bytes, static_cast<unsigned>(text.size()));
  for (char c : text) PutLe16(bytes, static_cast<unsigned char>(c));
  return bytes;
}

}  // namespace

bool AddOptionsBlock(const std::vector<std::string>& makeOptions, int stubLengthId, std::string* stub,
                     std::string* error) {
  std::wstring texts[kOptions];
  for (size_t i = 0; i < makeOptions.size(); i += 2) {
    int option = 0;
    while (option < kOptions && makeOptions[i] != kOptionNames[option]) ++option;
    if (option == kOptions || i + 1 >= makeOptions.size()) {
      *error = "no value or no such option: " + makeOptions[i];
      return false;
    }
    texts[option] = Wide(makeOptions[i + 1]);
  }
  std::string block;
  for (const std::wstring& text : texts)
    for (wchar_t unit : text) PutLe16(block, unit);
  for (const std::wstring& text : texts) PutLe16(block, static_cast<unsigned>(text.size()));
  unsigned blockBytes = static_cast<unsigned>(block.size() + 8);
  PutLe16(block, blockBytes & 0xFFFF);
  PutLe16(block, blockBytes >> 16);
  block += "SFXO";

  // Entries 1 and 2 are carried as shipped; the stub's length follows them
  // at entry 3 (Merovin) or after entry 3 at 4 (Poradex).
  std::string length = std::to_string(stub->size());
  std::string shipped = Entry("27136") + Entry("28672");
  size_t at = stub->find(shipped + (stubLengthId == 3 ? Entry(length) : Entry("27136") + Entry(length)));
  if (at == std::string::npos) {
    *error = "the stub's length " + length + " is not in its string table";
    return false;
  }
  at += shipped.size() + (stubLengthId == 3 ? 0 : Entry("27136").size());
  std::string moved = std::to_string(stub->size() + block.size());
  if (moved.size() != length.size()) {
    *error = "the length " + moved + " is wider than the stub's " + length;
    return false;
  }
  stub->replace(at, Entry(moved).size(), Entry(moved));
  *stub += block;
  return true;
}

}  // namespace sfxdriver
