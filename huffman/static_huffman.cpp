// The LZ77-plus-Huffman block decoder of ARJ methods 1 to 3 and LZH
// -lh4-/-lh5-, and the window loop that turns its symbols into bytes.
#include "static_huffman.h"

#include "bit_reader.h"
#include "decode_table.h"
#include "sliding_window.h"

namespace {

const unsigned kSymbolCount = 510;  // 256 literals, then copies of 3 to 256 bytes
const unsigned kLengthCodeCount = 19;
const int kLengthCodeCountBits = 5;
const int kLengthCodeZeroRunAfter = 3;
const int kNoZeroRun = -1;
const int kSymbolCountBits = 9;
const int kSymbolTableBits = 12;
const int kSmallTableBits = 8;

// Sub-bits that leave every length code below 510 without extra bits.
const uint8_t kPlainLengthSubBits = 7;
const CopyCodes kPlainCopyCodes = {kSymbolCount, kLongestMatch, kPlainLengthSubBits, 0, false};

struct HuffmanBlock {
  BitReader reader;  // the table readers' reader; the window loop runs a wide copy
  TreeStore trees;
  uint8_t* symbolLengths;
  uint8_t* smallLengths;
  uint16_t* smallTable;
  uint16_t* symbolTable;
  uint16_t* symbolLookup;    // symbolTable with each code's length beside its symbol
  uint16_t* positionLookup;  // the same for the position table
  const PositionAlphabet* positions;
  unsigned symbolCount;
  unsigned blockRemaining;  // the symbols of the block StartBlock read
  bool endOfData;           // a block header held 0
};

void FillTable(uint16_t* table, int entries, unsigned symbol) {
  for (int i = 0; i < entries; ++i) table[i] = static_cast<uint16_t>(symbol);
}

// The symbol of a code the lookup does not resolve, from the next 16 bits:
// a tree root's walk, or the single-symbol form. Kept out of the loops,
// which reach it from four places and seldom.
__attribute__((noinline)) unsigned ResolveFromTable(unsigned bits, const TreeStore& trees, const uint16_t* table,
                                                    int tableBits, unsigned n) {
  unsigned v = table[bits >> (16 - tableBits)];
  for (unsigned mask = 1u << (15 - tableBits); v >= n; mask >>= 1)
    v = (bits & mask) ? trees.rightChild[v] : trees.leftChild[v];
  return v;
}

// The window loop reads a code through the lookup beside its table (see
// BuildDecodeTable): an entry at or above kLookupLengthUnit resolves it at
// once. Tree roots and the single-symbol form (whose length is 0) keep the
// table's entry and go through the table.
template <typename Reader>
SFX_STEP unsigned DecodeWithLookup(Reader& reader, const TreeStore& trees, const uint16_t* lookup,
                                   const uint16_t* table, int tableBits, unsigned n, const uint8_t* lengths) {
  unsigned bits = PeekBits16(reader);
  unsigned entry = lookup[bits >> (16 - tableBits)];
  if (entry >= kLookupLengthUnit) {
    FillBits(reader, static_cast<int>(entry / kLookupLengthUnit));
    return entry % kLookupLengthUnit;
  }
  unsigned v = ResolveFromTable(bits, trees, table, tableBits, n);
  FillBits(reader, lengths[v]);
  return v;
}

void ClearLengths(uint8_t* lengths, unsigned from, unsigned to) {
  for (unsigned i = from; i < to; ++i) lengths[i] = 0;
}

// Reads the count of lengths (countBits), then either one symbol value
// (countBits) or that many lengths: 3 bits each, 7 and up in unary form
// (1110 is 7, 11110 is 8), with a 2-bit run of zero lengths after the
// zeroRunAfter-th one.
bool ReadSmallLengths(HuffmanBlock& block, unsigned count, int countBits, int zeroRunAfter,
                      unsigned accepted, uint16_t* lookup) {
  BitReader& reader = block.reader;
  uint8_t* lengths = block.smallLengths;
  unsigned k = ReadBits(reader, countBits);
  if (k == 0) {
    unsigned v = ReadBits(reader, countBits);
    if (v >= count) return false;
    ClearLengths(lengths, 0, count);
    FillTable(block.smallTable, 1 << kSmallTableBits, v);
    if (lookup != nullptr) FillTable(lookup, 1 << kSmallTableBits, v);
    return true;
  }
  if (k > accepted) return false;
  unsigned i = 0;
  while (i < k) {
    unsigned bits = reader.bitBuffer;
    unsigned v = bits >> 13;
    if (v == 7) {
      for (unsigned mask = 1u << 12; bits & mask; mask >>= 1) ++v;
      // Up to 20 can be expressed; stop before consuming what no code has.
      if (v > kLongestCode) return false;
    }
    SkipBits(reader, v < 7 ? 3 : static_cast<int>(v) - 3);
    lengths[i++] = static_cast<uint8_t>(v);
    if (static_cast<int>(i) == zeroRunAfter) {
      for (unsigned z = ReadBits(reader, 2); z > 0; --z) lengths[i++] = 0;
    }
  }
  ClearLengths(lengths, i, count);
  return BuildDecodeTable(block.trees, static_cast<int>(count), lengths, kSmallTableBits, block.smallTable,
                          lookup);
}

// Reads the 9-bit count of symbol lengths, then either one symbol value (9
// bits) or the lengths as length codes: 0 is one zero, 1 is 3 to 18 zeros
// (4 bits), 2 is 20 to 531 zeros (9 bits), c >= 3 is length c - 2.
bool ReadSymbolLengths(HuffmanBlock& block) {
  BitReader& reader = block.reader;
  uint8_t* lengths = block.symbolLengths;
  const unsigned count = block.symbolCount;
  unsigned k = ReadBits(reader, kSymbolCountBits);
  if (k == 0) {
    unsigned v = ReadBits(reader, kSymbolCountBits);
    if (v >= count) return false;
    ClearLengths(lengths, 0, count);
    FillTable(block.symbolTable, 1 << kSymbolTableBits, v);
    FillTable(block.symbolLookup, 1 << kSymbolTableBits, v);
    return true;
  }
  if (k > count) return false;
  unsigned i = 0;
  while (i < k) {
    unsigned c = DecodeCode(reader, block.trees, block.smallTable, kSmallTableBits, kLengthCodeCount,
                                 block.smallLengths);
    if (c >= 3) {
      lengths[i++] = static_cast<uint8_t>(c - 2);
      continue;
    }
    unsigned run = c == 0 ? 1 : c == 1 ? ReadBits(reader, 4) + 3 : ReadBits(reader, 9) + 20;
    if (i + run > count) return false;
    ClearLengths(lengths, i, i + run);
    i += run;
  }
  ClearLengths(lengths, i, count);
  return BuildDecodeTable(block.trees, static_cast<int>(count), lengths, kSymbolTableBits, block.symbolTable,
                          block.symbolLookup);
}

// Reads a block header (16 bits) and, unless it is 0, the block's three
// tables. Kept out of the window loop: it runs once per block.
__attribute__((noinline)) bool StartBlock(HuffmanBlock& block) {
  block.blockRemaining = ReadBits(block.reader, 16);
  if (block.blockRemaining == 0) {
    block.endOfData = true;
    return true;
  }
  const PositionAlphabet& positions = *block.positions;
  return ReadSmallLengths(block, kLengthCodeCount, kLengthCodeCountBits, kLengthCodeZeroRunAfter,
                          kLengthCodeCount, nullptr) &&
         ReadSymbolLengths(block) &&
         ReadSmallLengths(block, positions.count, positions.countBits, kNoZeroRun,
                          positions.lengthsAccepted, block.positionLookup);
}

// What the window loop reads for every symbol, copied out of the block:
// the block's address goes to StartBlock, so every field read through it
// would be read from memory again after each call the loop makes.
struct BlockTables {
  TreeStore trees;
  const uint16_t* symbolLookup;
  const uint16_t* symbolTable;
  const uint8_t* symbolLengths;
  const uint16_t* positionLookup;
  const uint16_t* positionTable;
  const uint8_t* positionLengths;
  unsigned positionCount;
  unsigned symbolCount;
  unsigned firstCodeWithExtraBits;  // the first length code that reads extra bits
  const CopyCodes* codes;
};

// Reads the next block's header and tables; false when they break a limit
// or a block header of 0 ends the data. `reader` is the loop's wide copy
// of the block's reader, which the table readers work on.
SFX_STEP bool NextBlock(HuffmanBlock& block, WideBits& reader) {
  StoreWideBits(reader, block.reader);
  bool read = StartBlock(block);
  reader = LoadWideBits(block.reader);
  return read && !block.endOfData;
}

// The value of a copy code with `subBits` sub-bits (see CopyCodes), its
// extra bits read after it. -lhx- sends up to 18 extra bits and LHARK's
// damaged position codes up to 30, more than one read takes. Not inlined:
// it runs once per copy, and a copy of it in each caller would cost the
// stubs more bytes than the call costs time.
__attribute__((noinline)) unsigned ValueWithExtraBits(WideBits& reader, unsigned code, int subBits) {
  if (code < (2u << subBits)) return code;
  int extra = static_cast<int>(code >> subBits) - 1;
  unsigned value = ((1u << subBits) | (code & ((1u << subBits) - 1))) << extra;
  unsigned high = 0;
  if (extra > 16) {
    high = GetBits(reader, extra - 16) << 16;
    extra = 16;
  }
  return value + (high | GetBits(reader, extra));
}

// A position code and its extra bits: the distance value d; the copy source
// lies d + 1 bytes back.
SFX_STEP unsigned DecodePosition(const BlockTables& tables, WideBits& reader) {
  unsigned j = DecodeWithLookup(reader, tables.trees, tables.positionLookup, tables.positionTable,
                                kSmallTableBits, tables.positionCount, tables.positionLengths);
  return ValueWithExtraBits(reader, j, tables.codes->positionSubBits);
}

// The copy length of a length code with extra bits, or of the last code:
// the plain codes have none.
unsigned LongCopyLength(const BlockTables& tables, WideBits& reader, unsigned c) {
  if (c == tables.symbolCount - 1) return tables.codes->lastCodeLength;
  return ValueWithExtraBits(reader, c - 256, tables.codes->lengthSubBits) + 3;
}

// ---- Runs: most of a block, decoded with no test per code ----
// While the input chunk holds enough bytes, the window has room for the
// longest match, the block has symbols left and the member wants at least
// the longest match more, a symbol can neither reach the chunk's end, nor
// fill the window, nor end the block, nor be cut at the original size,
// nor change what MemberMustStop says (only the byte reader past a chunk
// and WriteOutput do). A run is a stretch of symbols for which all of that
// is known at its start.

// A symbol's codes: the symbol, the position and (-lhx-) up to 18 extra bits.
const int kLongestExtraBits = 18;
const int kLongestSymbolBits = 2 * kLongestCode + kLongestExtraBits;
const bool kRefillOnce = RefillsOncePerSymbol(kLongestSymbolBits);
// Natively only: in the stubs the runs gain a few per cent under Wine but
// cost each stub more code than its size limit leaves room for. The tests
// run both loops (docs/decoders.md).
const bool kRunsTaken = kWideLoops;

// The bytes a run starting now may produce; 0 or less when no run fits.
// A run also ends with the block's symbols.
SFX_STEP int RunBytes(const ArchiveInput& input, int windowPos, int windowBytes, uint64_t left,
                      unsigned blockRemaining) {
  int most = SymbolsWithinChunk(input, kLongestSymbolBits);
  if (blockRemaining < static_cast<unsigned>(most)) most = static_cast<int>(blockRemaining);
  return RunBytesWithin(most, windowBytes, windowPos, left);
}

// Decodes symbols while the window position is below `stop`; false when a
// distance reaches beyond the window, before that match is copied.
SFX_STEP bool RunSymbols(const BlockTables& tables, WideBits& reader, SlidingWindow& window, int& windowPos,
                         int stop, unsigned& blockRemaining) {
  uint8_t* const bytes = window.bytes;
  const int windowBytes = window.size;
  ChunkBits in = BeginChunkBits(reader, kRefillOnce ? kRefilledBits : kLongestCode);
  uint8_t* out = bytes + windowPos;
  uint8_t* const end = bytes + stop;
  unsigned symbols = 0;
  bool intact = true;
  while (out < end) {
    ++symbols;
    unsigned c = DecodeWithLookup(in, tables.trees, tables.symbolLookup, tables.symbolTable, kSymbolTableBits,
                                  kSymbolCount, tables.symbolLengths);
    if (c < 256) {
      *out++ = static_cast<uint8_t>(c);
      RefillForCode(in, kLongestCode, kRefillOnce);
      continue;
    }
    int length = static_cast<int>(c) - 253;
    if (!kRefillOnce) RefillForCode(in, kLongestCode, false);
    unsigned j = DecodeWithLookup(in, tables.trees, tables.positionLookup, tables.positionTable,
                                  kSmallTableBits, tables.positionCount, tables.positionLengths);
    unsigned d = 0;
    if (j != 0) {
      if (!kRefillOnce) RefillForCode(in, kLongestExtraBits, false);
      d = (1u << (j - 1)) + GetLongBits(in, static_cast<int>(j) - 1);
    }
    RefillForCode(in, kLongestCode, kRefillOnce);
    if (d >= static_cast<unsigned>(windowBytes)) {
      intact = false;
      break;
    }
    // Copied exactly, without the pieces past its end that method 4 allows
    // itself: here a distance may reach back a whole window, to the bytes
    // just past the write position. The write side cannot reach the
    // window's end (see RunBytes).
    int pos = static_cast<int>(out - bytes);
    int source = pos - static_cast<int>(d) - 1;
    if (source < 0) source += windowBytes;
    CopyInWindow(window, pos, source, length);
    out = bytes + pos;
  }
  windowPos = static_cast<int>(out - bytes);
  blockRemaining -= symbols;
  EndChunkBits(in, reader);
  return intact;
}

// Runs the symbols of the member into the window until exactly its original
// size is produced; the last copy is cut at that size. Stops early when the
// data break a limit, when a block header of 0 ends the data before that
// size, when the input is exhausted or when a write fails.
DecodeStatus RunWindowLoop(HuffmanBlock& block, SlidingWindow& window, const MemberContext& member,
                           const CopyCodes& codes) {
  const BlockTables tables = {block.trees,          block.symbolLookup, block.symbolTable, block.symbolLengths,
                              block.positionLookup, block.smallTable,   block.smallLengths,
                              block.positions->count, codes.symbolCount,
                              256u + (2u << codes.lengthSubBits), &codes};
  // The runs read the plain codes only.
  const bool runsTaken = kRunsTaken && &codes == &kPlainCopyCodes;
  const int windowBytes = window.size;
  WideBits reader = LoadWideBits(block.reader);
  int windowPos = 0;
  bool damaged = false;
  unsigned blockRemaining = 0;
  uint64_t left = member.originalSize;
  while (left > 0 && !MemberMustStop(member)) {
    if (blockRemaining == 0) {
      if (!NextBlock(block, reader)) {
        damaged = true;
        break;
      }
      blockRemaining = block.blockRemaining;
    }
    int run = runsTaken ? RunBytes(*member.input, windowPos, windowBytes, left, blockRemaining) : 0;
    if (run > 0) {
      int from = windowPos;
      bool intact = RunSymbols(tables, reader, window, windowPos, windowPos + run, blockRemaining);
      left -= static_cast<unsigned>(windowPos - from);
      if (!intact) {
        damaged = true;
        break;
      }
      continue;
    }
    --blockRemaining;
    unsigned c = DecodeWithLookup(reader, tables.trees, tables.symbolLookup, tables.symbolTable, kSymbolTableBits,
                                  tables.symbolCount, tables.symbolLengths);
    if (c < 256) {
      --left;
      PutWindowByte(window, windowPos, static_cast<uint8_t>(c));
      continue;
    }
    unsigned length = c - 253;
    if (c >= tables.firstCodeWithExtraBits) length = LongCopyLength(tables, reader, c);
    unsigned d = DecodePosition(tables, reader);
    if (d >= static_cast<unsigned>(windowBytes) || (codes.historyOnly && d >= member.originalSize - left)) {
      damaged = true;
      break;
    }
    if (length > left) length = static_cast<unsigned>(left);
    left -= length;
    int source = windowPos - static_cast<int>(d) - 1;
    if (source < 0) source += windowBytes;
    CopyInWindow(window, windowPos, source, static_cast<int>(length));
  }
  if (windowPos > 0) WriteWindow(window, windowPos);
  StoreWideBits(reader, block.reader);
  // Damage read from the zeros after the member's end is the input running out.
  return StatusAfterDecoding(member, left == 0 && !damaged);
}

}  // namespace

DecodeStatus DecodeStaticHuffmanWith(MemberContext& member, const CopyCodes& codes) {
  HuffmanTables& tables = *reinterpret_cast<HuffmanTables*>(member.work);
  HuffmanBlock block;
  block.trees.leftChild = tables.leftChild;
  block.trees.rightChild = tables.rightChild;
  block.symbolLengths = tables.symbolLengths;
  block.smallLengths = tables.smallLengths;
  block.smallTable = tables.smallTable;
  block.symbolTable = tables.symbolTable;
  block.symbolLookup = tables.symbolLookup;
  block.positionLookup = tables.positionLookup;
  block.positions = &member.method->positions;
  block.symbolCount = codes.symbolCount;
  block.blockRemaining = 0;
  block.endOfData = false;
  SlidingWindow window = MemberWindow(member);
  ResetBitReader(block.reader, *member.input);
  return RunWindowLoop(block, window, member, codes);
}

DecodeStatus DecodeStaticHuffman(MemberContext& member) { return DecodeStaticHuffmanWith(member, kPlainCopyCodes); }
