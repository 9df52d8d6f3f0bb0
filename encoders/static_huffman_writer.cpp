/*
 * Writes LZ commands as static-Huffman blocks and supplies the prices the parser weighs them by.
 * WriteHuffmanBlocks grows a block piece by piece, asking BlockBits whether the next piece is
 * cheaper inside it or apart. PutBlock then writes the header with its tables, and the commands in
 * the codes PutBlockHeader hands back. BlockBits builds its header with the same function, so the
 * size it reports is the size PutBlock writes.
 */
#include "static_huffman_writer.h"

#include <math.h>

#include "huffman_code.h"

namespace {

const int kSymbolCount = 510;
const int kSymbolCountBits = 9;
const int kLengthCodeCount = 19;
const int kLengthCodeCountBits = 5;
const int kLengthCodeZeroRunAfter = 3;
const int kLongestCode = 16;
// The block header holds the command count in 16 bits.
const size_t kMostBlockCodes = 65535;
// Commands a block grows by while its cut is being chosen.
const size_t kPieceCommands = 4096;

// Literals are symbols 0 to 255; match lengths 3 to 256 are symbols 256 to 509.
unsigned SymbolOf(const LzCommand& c) { return c.length == 1 ? c.value : 253 + c.length; }

struct BlockCounts {
  std::vector<uint32_t> symbols = std::vector<uint32_t>(kSymbolCount, 0);
  std::vector<uint32_t> positions = std::vector<uint32_t>(32, 0);
  uint64_t extraBits = 0;

  void Add(const LzCommand* commands, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      ++symbols[SymbolOf(commands[i])];
      if (commands[i].length > 1) {
        int j = PositionCode(commands[i].value);
        ++positions[static_cast<size_t>(j)];
        // Position code j is followed by j - 1 plain bits that no table shortens, so their sum is
        // known before codes are built.
        extraBits += j > 0 ? static_cast<uint64_t>(j - 1) : 0;
      }
    }
  }
  void Add(const BlockCounts& other) {
    for (size_t s = 0; s < symbols.size(); ++s) symbols[s] += other.symbols[s];
    for (size_t s = 0; s < positions.size(); ++s) positions[s] += other.positions[s];
    extraBits += other.extraBits;
  }
};

// Lengths 0 to 6 in 3 bits, 7 and up as that many minus 3 bits: 1110 is 7.
void PutSmallLength(BitSink* out, unsigned length) {
  if (length < 7) {
    out->Put(length, 3);
    return;
  }
  out->PutOnes(static_cast<int>(length) - 4);
  out->Put(0, 1);
}

int TrimmedCount(const std::vector<uint8_t>& lengths, int count) {
  while (count > 0 && lengths[static_cast<size_t>(count) - 1] == 0) --count;
  return count;
}

// A small table (the length codes' or the positions'): the count of
// lengths, then the lengths, or the single-symbol form when the alphabet
// has one symbol in use (or none: then symbol 0).
void PutSmallTable(BitSink* out, const std::vector<uint32_t>& counts, int alphabet, int countBits, int zeroRunAfter,
                   std::vector<uint8_t>* lengths) {
  std::vector<uint32_t> used(counts.begin(), counts.begin() + alphabet);
  int last;
  if (CountedSymbols(used, &last) < 2) {
    lengths->assign(static_cast<size_t>(alphabet), 0);
    out->Put(0, countBits);
    out->Put(static_cast<uint32_t>(last), countBits);
    return;
  }
  *lengths = LimitedCodeLengths(used, kLongestCode);
  int k = TrimmedCount(*lengths, alphabet);
  out->Put(static_cast<uint32_t>(k), countBits);
  for (int i = 0; i < k;) {
    PutSmallLength(out, (*lengths)[static_cast<size_t>(i++)]);
    // In the length codes' table a 2-bit count of up to three zero lengths follows the third
    // length, even when that count is 0. The positions' table passes -1, which i never equals.
    if (i == zeroRunAfter) {
      int zeros = 0;
      while (zeros < 3 && i + zeros < k && (*lengths)[static_cast<size_t>(i + zeros)] == 0) ++zeros;
      out->Put(static_cast<uint32_t>(zeros), 2);
      i += zeros;
    }
  }
}

// The symbol lengths as length codes: 0 one zero, 1 3 to 18 zeros (4
// bits), 2 20 to 531 zeros (9 bits), c >= 3 length c - 2.
struct LengthCode {
  uint8_t code;
  uint16_t extra;
};

// Lengths 1 to 16 become codes 3 to 18. The caller's `k` leaves out trailing zeros, so a length
// follows each run, and with 510 symbols no run outgrows the 9 bits of code 2.
std::vector<LengthCode> SymbolLengthCodes(const std::vector<uint8_t>& lengths, int k) {
  std::vector<LengthCode> codes;
  for (int i = 0; i < k;) {
    if (lengths[static_cast<size_t>(i)] != 0) {
      codes.push_back({static_cast<uint8_t>(lengths[static_cast<size_t>(i)] + 2), 0});
      ++i;
      continue;
    }
    int run = 0;
    while (i + run < k && lengths[static_cast<size_t>(i + run)] == 0) ++run;
    i += run;
    if (run <= 2) {
      for (int z = 0; z < run; ++z) codes.push_back({0, 0});
    } else if (run <= 18) {
      codes.push_back({1, static_cast<uint16_t>(run - 3)});
    } else if (run == 19) {
      // Too long for code 1 and too short for code 2: one zero, then a run of 18 (3 + 15).
      codes.push_back({0, 0});
      codes.push_back({1, 15});
    } else {
      codes.push_back({2, static_cast<uint16_t>(run - 20)});
    }
  }
  return codes;
}

// The block's header and tables; the codes to write its commands with.
struct BlockCode {
  std::vector<uint32_t> symbolCodes;
  std::vector<uint8_t> symbolLengths;
  std::vector<uint32_t> positionCodes;
  std::vector<uint8_t> positionLengths;
};

// The length codes' table must precede the symbol lengths written with it; the positions' table
// comes last. `code` receives codes and lengths for PutBlock to write with and BlockBits to add
// up.
void PutBlockHeader(const BlockCounts& counts, size_t commands, const PositionAlphabet& positions, BitSink* out,
                    BlockCode* code) {
  out->Put(static_cast<uint32_t>(commands), 16);
  int lastSymbol;
  if (CountedSymbols(counts.symbols, &lastSymbol) < 2) {
    // One symbol: no length codes are needed, and the symbol table is its
    // single-symbol form.
    out->Put(0, kLengthCodeCountBits);
    out->Put(0, kLengthCodeCountBits);
    out->Put(0, kSymbolCountBits);
    out->Put(static_cast<uint32_t>(lastSymbol), kSymbolCountBits);
    code->symbolLengths.assign(kSymbolCount, 0);
  } else {
    code->symbolLengths = LimitedCodeLengths(counts.symbols, kLongestCode);
    int k = TrimmedCount(code->symbolLengths, kSymbolCount);
    std::vector<LengthCode> lengthCodes = SymbolLengthCodes(code->symbolLengths, k);
    std::vector<uint32_t> lengthCodeCounts(kLengthCodeCount, 0);
    for (const LengthCode& c : lengthCodes) ++lengthCodeCounts[c.code];
    std::vector<uint8_t> lengthCodeLengths;
    PutSmallTable(out, lengthCodeCounts, kLengthCodeCount, kLengthCodeCountBits, kLengthCodeZeroRunAfter,
                  &lengthCodeLengths);
    std::vector<uint32_t> lengthCodeBits = CanonicalCodes(lengthCodeLengths);
    out->Put(static_cast<uint32_t>(k), kSymbolCountBits);
    for (const LengthCode& c : lengthCodes) {
      out->Put(lengthCodeBits[c.code], lengthCodeLengths[c.code]);
      if (c.code == 1) out->Put(c.extra, 4);
      if (c.code == 2) out->Put(c.extra, 9);
    }
  }
  code->symbolCodes = CanonicalCodes(code->symbolLengths);
  PutSmallTable(out, counts.positions, positions.count, positions.countBits, -1, &code->positionLengths);
  code->positionCodes = CanonicalCodes(code->positionLengths);
}

// The header is really built, in a sink of its own, and each count is then multiplied by its
// code's length. Each call therefore builds a full set of tables.
uint64_t BlockBits(const BlockCounts& counts, size_t commands, const PositionAlphabet& positions) {
  BitSink header;
  BlockCode code;
  PutBlockHeader(counts, commands, positions, &header, &code);
  uint64_t bits = header.BitCount() + counts.extraBits;
  for (size_t s = 0; s < counts.symbols.size(); ++s) bits += static_cast<uint64_t>(counts.symbols[s]) * code.symbolLengths[s];
  for (int j = 0; j < positions.count; ++j)
    bits += static_cast<uint64_t>(counts.positions[static_cast<size_t>(j)]) * code.positionLengths[static_cast<size_t>(j)];
  return bits;
}

void PutBlock(const LzCommand* commands, size_t count, const PositionAlphabet& positions, BitSink* out) {
  BlockCounts counts;
  counts.Add(commands, count);
  BlockCode code;
  PutBlockHeader(counts, count, positions, out, &code);
  for (size_t i = 0; i < count; ++i) {
    const LzCommand& c = commands[i];
    unsigned symbol = SymbolOf(c);
    out->Put(code.symbolCodes[symbol], code.symbolLengths[symbol]);
    if (c.length == 1) continue;
    int j = PositionCode(c.value);
    out->Put(code.positionCodes[static_cast<size_t>(j)], code.positionLengths[static_cast<size_t>(j)]);
    // Codes 0 and 1 stand for one distance each and need nothing more. For distance 7, 6 has 3
    // bits, so j is 3 and 6 - 4 = 2 goes out in 2 bits.
    if (j > 1) out->Put((c.value - 1) - (1u << (j - 1)), j - 1);
  }
}

// The added half keeps a symbol that was never counted at a finite price, and no price falls below
// one bit, the shortest code. A count of 7 in a total of 60 gives log2(60 / 7.5) = 3 bits, 48
// units.
uint32_t PriceOfCount(uint32_t count, double total) {
  double bits = log2(total / (count + 0.5));
  if (bits < 1) bits = 1;
  return static_cast<uint32_t>(bits * kPriceUnit + 0.5);
}

int HuffmanSlot(uint32_t distance) { return PositionCode(distance); }

}  // namespace

// The number of bits in distance - 1: distance 1 gives 0, 2 gives 1, 3 and 4 give 2. Zero is
// handled apart because __builtin_clz is undefined for it.
int PositionCode(uint32_t distance) {
  uint32_t d = distance - 1;
  return d == 0 ? 0 : 32 - __builtin_clz(d);
}

void WriteHuffmanBlocks(const std::vector<LzCommand>& commands, const PositionAlphabet& positions, BitSink* out) {
  size_t n = commands.size();
  size_t start = 0;
  size_t end = n < kPieceCommands ? n : kPieceCommands;
  BlockCounts current;
  current.Add(commands.data(), end);
  while (end < n) {
    // Fifteen whole pieces make 61440 commands; a sixteenth is cut to 4095 so that the count still
    // fits the header.
    size_t limit = start + kMostBlockCodes;
    if (end < limit) {
      size_t next = end + kPieceCommands;
      if (next > n) next = n;
      if (next > limit) next = limit;
      BlockCounts piece;
      piece.Add(commands.data() + end, next - end);
      BlockCounts both = current;
      both.Add(piece);
      // The piece joins the block unless a table of its own pays for itself.
      if (BlockBits(both, next - start, positions) <=
          BlockBits(current, end - start, positions) + BlockBits(piece, next - end, positions)) {
        current = both;
        end = next;
        continue;
      }
    }
    PutBlock(commands.data() + start, end - start, positions, out);
    start = end;
    end = start + kPieceCommands < n ? start + kPieceCommands : n;
    current = BlockCounts();
    current.Add(commands.data() + start, end - start);
  }
  // The loop ends with the last block still unwritten. An empty hand-over, which the parser's
  // final one can be, writes no block at all.
  if (end > start) PutBlock(commands.data() + start, end - start, positions, out);
}

// Starting guesses, before anything is counted. A slot costs 3 bits plus its extra bits: slot 5 is
// 3 + 4 = 7 bits, 112 units.
void StartHuffmanPrices(PriceModel* prices) {
  for (int b = 0; b < 256; ++b) prices->literal[b] = 8 * kPriceUnit;
  for (uint32_t length = 0; length <= kLongestMatch; ++length)
    prices->length[length] = (length < 16 ? 5 : 8) * kPriceUnit;
  for (int j = 0; j < 32; ++j) prices->slot[j] = static_cast<uint32_t>(3 + (j > 0 ? j - 1 : 0)) * kPriceUnit;
  prices->Slot = HuffmanSlot;
}

void HuffmanPricesFromCounts(const std::vector<uint32_t>& symbols, const std::vector<uint32_t>& slots,
                             PriceModel* prices) {
  // Half a count for each symbol, matching the half PriceOfCount adds. If no match was counted,
  // each slot's code still gets a price: log2(16 / 0.5) = 5 bits.
  double symbolTotal = kSymbolCount * 0.5, slotTotal = 32 * 0.5;
  for (uint32_t c : symbols) symbolTotal += c;
  for (uint32_t c : slots) slotTotal += c;
  for (int b = 0; b < 256; ++b) prices->literal[b] = PriceOfCount(symbols[static_cast<size_t>(b)], symbolTotal);
  for (uint32_t length = kShortestMatch; length <= kLongestMatch; ++length)
    prices->length[length] = PriceOfCount(symbols[253 + length], symbolTotal);
  for (int j = 0; j < 32; ++j)
    prices->slot[j] = PriceOfCount(slots[static_cast<size_t>(j)], slotTotal) +
                      static_cast<uint32_t>(j > 0 ? j - 1 : 0) * kPriceUnit;
  prices->Slot = HuffmanSlot;
}
