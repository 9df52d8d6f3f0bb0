// Test-only writers of exact compressed streams: a most-significant-bit-
// first bit writer, canonical prefix codes as the decoders assign them, and
// encoders for static-Huffman blocks and ARJ method-4 codes.
#pragma once
#include <stdint.h>

#include <vector>

class BitWriter {
 public:
  // Appends the low `width` bits of value, highest first.
  void Put(uint32_t value, int width) {
    for (int bit = width - 1; bit >= 0; --bit) {
      pending_ = static_cast<uint8_t>((pending_ << 1) | ((value >> bit) & 1));
      if (++used_ == 8) {
        bytes_.push_back(pending_);
        pending_ = 0;
        used_ = 0;
      }
    }
  }
  void PutOnes(int count) {
    for (int i = 0; i < count; ++i) Put(1, 1);
  }
  size_t BitCount() const { return bytes_.size() * 8 + used_; }
  // The stream so far, the last byte padded with zero bits.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = bytes_;
    if (used_ > 0) out.push_back(static_cast<uint8_t>(pending_ << (8 - used_)));
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint8_t pending_ = 0;
  int used_ = 0;
};

// Codes assigned as the table builder does: by length, then by symbol.
struct PrefixCode {
  std::vector<uint8_t> lengths;
  std::vector<uint32_t> codes;
};

inline PrefixCode MakePrefixCode(const std::vector<uint8_t>& lengths) {
  PrefixCode code{lengths, std::vector<uint32_t>(lengths.size(), 0)};
  uint32_t next = 0;
  for (int L = 1; L <= 16; ++L) {
    for (size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == L) code.codes[s] = next++;
    next <<= 1;
  }
  return code;
}

inline void PutCode(BitWriter& writer, const PrefixCode& code, unsigned symbol) {
  writer.Put(code.codes.at(symbol), code.lengths.at(symbol));
}

// One length in the small-table form: 0 to 6 in 3 bits, 7 and up as that
// many minus 3 bits of unary (1110 is 7).
inline void PutSmallLength(BitWriter& writer, unsigned length) {
  if (length < 7) {
    writer.Put(length, 3);
  } else {
    writer.PutOnes(static_cast<int>(length) - 4);
    writer.Put(0, 1);
  }
}

// A static-Huffman block's code lengths. An empty length list sends the
// single-symbol form with `single...` as the value.
struct StaticBlock {
  std::vector<uint8_t> symbolLengths;  // 510 entries
  unsigned singleSymbol = 0;
  std::vector<uint8_t> positionLengths;  // as many as are sent
  unsigned singlePosition = 0;
  int positionCountBits = 5;
};

// Every symbol and every position code usable: 2 symbols of 8 bits and 508
// of 9; positions of 4 bits with a few of 3 or 5 to make the code complete.
inline StaticBlock FlatBlock(int positionCount = 17, int positionCountBits = 5) {
  StaticBlock block;
  block.symbolLengths.assign(510, 9);
  block.symbolLengths[0] = block.symbolLengths[1] = 8;
  block.positionLengths.assign(positionCount, 4);
  if (positionCount == 17) {
    block.positionLengths[15] = block.positionLengths[16] = 5;
  } else if (positionCount == 14) {
    block.positionLengths[0] = block.positionLengths[1] = 3;
  } else if (positionCount == 20) {
    for (int i = 12; i < 20; ++i) block.positionLengths[i] = 5;
  } else if (positionCount == 13) {
    block.positionLengths[0] = block.positionLengths[1] = block.positionLengths[2] = 3;
  }
  block.positionCountBits = positionCountBits;
  return block;
}

// The fixed length-code code the block writer sends: 13 codes of 4 bits
// and 6 of 5 bits over the 19 length codes.
inline std::vector<uint8_t> LengthCodeLengths() {
  std::vector<uint8_t> lengths(19, 4);
  for (int i = 13; i < 19; ++i) lengths[i] = 5;
  return lengths;
}

inline void PutSmallLengthList(BitWriter& writer, const std::vector<uint8_t>& lengths,
                               int countBits, bool zeroRunAfterThird) {
  writer.Put(static_cast<uint32_t>(lengths.size()), countBits);
  for (size_t i = 0; i < lengths.size(); ++i) {
    PutSmallLength(writer, lengths[i]);
    if (zeroRunAfterThird && i == 2) writer.Put(0, 2);
  }
}

// The block header: symbol count, length-code lengths, symbol lengths (with
// zero runs), position lengths.
inline void PutBlockHeader(BitWriter& writer, unsigned symbolCount, const StaticBlock& block) {
  writer.Put(symbolCount, 16);
  PrefixCode lengthCode = MakePrefixCode(LengthCodeLengths());
  PutSmallLengthList(writer, LengthCodeLengths(), 5, true);
  if (block.symbolLengths.empty()) {
    writer.Put(0, 9);
    writer.Put(block.singleSymbol, 9);
  } else {
    size_t k = block.symbolLengths.size();
    while (k > 0 && block.symbolLengths[k - 1] == 0) --k;
    writer.Put(static_cast<uint32_t>(k), 9);
    for (size_t i = 0; i < k;) {
      if (block.symbolLengths[i] != 0) {
        PutCode(writer, lengthCode, block.symbolLengths[i] + 2u);
        ++i;
        continue;
      }
      size_t run = 0;
      while (i + run < k && block.symbolLengths[i + run] == 0) ++run;
      if (run >= 20) {
        run = run > 531 ? 531 : run;
        PutCode(writer, lengthCode, 2);
        writer.Put(static_cast<uint32_t>(run - 20), 9);
      } else if (run >= 3) {
        run = run > 18 ? 18 : run;
        PutCode(writer, lengthCode, 1);
        writer.Put(static_cast<uint32_t>(run - 3), 4);
      } else {
        run = 1;
        PutCode(writer, lengthCode, 0);
      }
      i += run;
    }
  }
  if (block.positionLengths.empty()) {
    writer.Put(0, block.positionCountBits);
    writer.Put(block.singlePosition, block.positionCountBits);
  } else {
    PutSmallLengthList(writer, block.positionLengths, block.positionCountBits, false);
  }
}

// Symbols of a block written by PutBlockHeader.
class BlockWriter {
 public:
  BlockWriter(BitWriter& writer, const StaticBlock& block)
      : writer_(writer),
        symbols_(MakePrefixCode(block.symbolLengths)),
        positions_(MakePrefixCode(block.positionLengths)),
        singleSymbol_(block.symbolLengths.empty()),
        singlePosition_(block.positionLengths.empty()) {}
  void Literal(uint8_t byte) { Symbol(byte); }
  void Literals(const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes) Literal(byte);
  }
  // A copy of `length` (3 to 256) bytes from d + 1 bytes back.
  void Copy(unsigned length, unsigned d) {
    Symbol(length + 253);
    Position(d);
  }
  void Symbol(unsigned symbol) {
    if (!singleSymbol_) PutCode(writer_, symbols_, symbol);
  }
  void Position(unsigned d) {
    unsigned j = 0;
    while ((d >> j) != 0) ++j;
    PositionCode(j);
    if (j > 1) writer_.Put(d - (1u << (j - 1)), static_cast<int>(j) - 1);
  }
  // A position code alone, for methods whose codes stand for other values.
  void PositionCode(unsigned j) {
    if (!singlePosition_) PutCode(writer_, positions_, j);
  }

 private:
  BitWriter& writer_;
  PrefixCode symbols_;
  PrefixCode positions_;
  bool singleSymbol_;
  bool singlePosition_;
};

// ARJ method 4: a literal is a 0 bit and 8 bits; a match is its length code
// (width w: w ones, a 0 unless w is 7, w bits) and its position code (width
// 9 + w: w ones, a 0 unless w is 4, 9 + w bits).
inline void PutMethod4Literal(BitWriter& writer, uint8_t byte) {
  writer.Put(0, 1);
  writer.Put(byte, 8);
}

inline void PutMethod4Prefixed(BitWriter& writer, unsigned value, int firstWidth, int widest) {
  int width = firstWidth;
  unsigned base = 0;
  while (width < widest && value >= base + (1u << width)) {
    base += 1u << width;
    ++width;
  }
  writer.PutOnes(width - firstWidth);
  if (width < widest) writer.Put(0, 1);
  if (width > 0) writer.Put(value - base, width);
}

// A match of `length` (3 to 256) bytes at `distance` (1 to 15872).
inline void PutMethod4Match(BitWriter& writer, unsigned length, unsigned distance) {
  PutMethod4Prefixed(writer, length - 2, 0, 7);
  PutMethod4Prefixed(writer, distance - 1, 9, 13);
}
