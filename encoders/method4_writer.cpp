#include "method4_writer.h"

namespace {

// A code of a prefix of 1 bits (closed by a 0 bit below `widest`) and a
// field: the field widens by one bit, and its base moves up by the span
// of the narrower field, with every 1 bit.
struct PrefixCode {
  int ones;
  int width;
  uint32_t field;
};

PrefixCode PrefixCodeOf(uint32_t value, int firstWidth, int widest) {
  PrefixCode code = {0, firstWidth, value};
  while (code.width < widest && code.field >= (1u << code.width)) {
    code.field -= 1u << code.width;
    ++code.width;
    ++code.ones;
  }
  return code;
}

void PutPrefixCode(const PrefixCode& code, int most, BitSink* out) {
  out->PutOnes(code.ones);
  if (code.ones < most) out->Put(0, 1);
  out->Put(code.field, code.width);
}

int PrefixBits(const PrefixCode& code, int most) { return code.ones + (code.ones < most ? 1 : 0) + code.width; }

const int kLengthFirstWidth = 0, kLengthWidest = 7;
const int kPositionFirstWidth = 9, kPositionWidest = 13;

int Method4Slot(uint32_t distance) {
  return PrefixCodeOf(distance - 1, kPositionFirstWidth, kPositionWidest).ones;
}

}  // namespace

void WriteMethod4Codes(const std::vector<LzCommand>& commands, BitSink* out) {
  for (const LzCommand& c : commands) {
    if (c.length == 1) {
      out->Put(c.value, 9);  // length code 0, then the byte
      continue;
    }
    PutPrefixCode(PrefixCodeOf(c.length - 2, kLengthFirstWidth, kLengthWidest), kLengthWidest - kLengthFirstWidth, out);
    PutPrefixCode(PrefixCodeOf(c.value - 1, kPositionFirstWidth, kPositionWidest),
                  kPositionWidest - kPositionFirstWidth, out);
  }
}

void Method4Prices(PriceModel* prices) {
  for (int b = 0; b < 256; ++b) prices->literal[b] = 9 * kPriceUnit;
  for (uint32_t length = 0; length <= kLongestMatch; ++length) {
    uint32_t c = length < kShortestMatch ? 1 : length - 2;
    prices->length[length] = static_cast<uint32_t>(
        PrefixBits(PrefixCodeOf(c, kLengthFirstWidth, kLengthWidest), kLengthWidest - kLengthFirstWidth) * kPriceUnit);
  }
  for (int slot = 0; slot < 32; ++slot) {
    int ones = slot > 4 ? 4 : slot;
    prices->slot[slot] = static_cast<uint32_t>((ones + (ones < 4 ? 1 : 0) + kPositionFirstWidth + ones) * kPriceUnit);
  }
  prices->Slot = Method4Slot;
}

void Method4PricesFromCounts(const std::vector<uint32_t>&, const std::vector<uint32_t>&, PriceModel* prices) {
  Method4Prices(prices);
}
