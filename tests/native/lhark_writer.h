// Test-only writer of LHARK's -lh7- streams, worked out from the format's
// rules rather than from the decoder's tables: -lh5-'s block headers with
// 289 symbols and a 6-bit position count, copy lengths and positions as
// codes found by their ranges, and the bytes a copy yields, one at a time.
#pragma once
#include <stdint.h>

#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "bit_writer.h"

namespace lharktest {

const unsigned kSymbols = 289;
const unsigned kPositionCodes = 63;
const int kPositionCountBits = 6;
const unsigned kLongestCopy = 514;

// A length or position code and the extra bits after it.
struct CodeWithExtra {
  unsigned code;
  unsigned extra;
  int extraBits;
};

// Length codes: 256 to 263 are 3 to 10; 264 to 287 start at
// ((4 + code mod 4) << n) + 3 with n = (code - 260) / 4 extra bits; 288 is
// 514 (`useLastCode`; otherwise 514 is 287's highest).
inline CodeWithExtra LengthCode(unsigned length, bool useLastCode = false) {
  if (length >= 3 && length <= 10) return {256 + length - 3, 0, 0};
  if (length == kLongestCopy && useLastCode) return {288, 0, 0};
  for (unsigned code = 264; code <= 287; ++code) {
    int n = static_cast<int>(code - 260) / 4;
    unsigned base = ((4 + code % 4) << n) + 3;
    if (length >= base && length < base + (1u << n)) return {code, length - base, n};
  }
  fprintf(stderr, "no LHARK length code for %u\n", length);
  abort();
}

// Position codes: c < 4 is c; from 4 on ((2 + c mod 2) << n) with
// n = (c - 2) / 2 extra bits. The copy source lies d + 1 bytes back.
inline CodeWithExtra PositionCode(unsigned d) {
  if (d < 4) return {d, 0, 0};
  for (unsigned c = 4; c < kPositionCodes; ++c) {
    int n = static_cast<int>(c - 2) / 2;
    uint64_t base = static_cast<uint64_t>(2 + c % 2) << n;
    if (d >= base && d < base + (1ull << n)) return {c, static_cast<unsigned>(d - base), n};
  }
  fprintf(stderr, "no LHARK position code for %u\n", d);
  abort();
}

// Every symbol usable (223 of 8 bits, 66 of 9) and the first 32 position
// codes (5 bits each): the codes that stay within the 64 KiB history.
// With `allPositions`, all 63 (one of 5 bits, 62 of 6).
inline StaticBlock LharkBlock(bool allPositions = false) {
  StaticBlock block;
  block.symbolLengths.assign(kSymbols, 9);
  for (int i = 0; i < 223; ++i) block.symbolLengths[i] = 8;
  if (allPositions) {
    block.positionLengths.assign(kPositionCodes, 6);
    block.positionLengths[0] = 5;
  } else {
    block.positionLengths.assign(32, 5);
  }
  block.positionCountBits = kPositionCountBits;
  return block;
}

// The symbols of a block that PutBlockHeader wrote, and the bytes they
// stand for in `decoded`.
class LharkWriter {
 public:
  LharkWriter(BitWriter& writer, const StaticBlock& block, std::vector<uint8_t>& decoded)
      : writer_(writer), codes_(writer, block), decoded_(decoded) {}

  void Literal(uint8_t byte) {
    codes_.Symbol(byte);
    decoded_.push_back(byte);
  }
  void Copy(unsigned length, unsigned d, bool useLastCode = false) {
    CodeWithExtra l = LengthCode(length, useLastCode);
    codes_.Symbol(l.code);
    writer_.Put(l.extra, l.extraBits);
    CodeWithExtra p = PositionCode(d);
    codes_.PositionCode(p.code);
    writer_.Put(p.extra, p.extraBits);
    for (unsigned k = 0; k < length; ++k) decoded_.push_back(decoded_.at(decoded_.size() - d - 1));
  }
  // A code's bits alone, for damage.
  void Symbol(unsigned symbol) { codes_.Symbol(symbol); }
  void RawPosition(unsigned code) { codes_.PositionCode(code); }

 private:
  BitWriter& writer_;
  BlockWriter codes_;
  std::vector<uint8_t>& decoded_;
};

}  // namespace lharktest
