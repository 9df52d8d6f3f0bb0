// The -lh1- decoder: LZSS over a 4096-byte ring, literals and match lengths
// in an adaptive Huffman code, match positions in a fixed prefix code for
// their upper 6 bits followed by 6 plain bits.
#include "lzh_format.h"

#include <emmintrin.h>

#include "../huffman/sliding_window.h"

namespace {

const uint32_t kLh1BlockBytes = 10240;
const uint32_t kRingBytes = 4096;  // the farthest a match reaches back
const uint8_t kRingFill = 0x20;
// A match copies whole pieces past its end, as far as the longest match
// (60 bytes) reaches, rounded up to the pieces.
const uint32_t kCopyPieceBytes = 16;
const uint32_t kCopyOverrun = 64;

const int kSymbolCount = 314;  // 256 literals, then match lengths 3 to 60
const int kNodeCount = 2 * kSymbolCount - 1;
const int kRoot = kNodeCount - 1;
const int kLeafBase = kNodeCount;  // child[k] >= kLeafBase: a leaf for child[k] - kLeafBase
const uint16_t kRebuildWeight = 0x8000;
const int kLengthBias = 253;  // length = symbol - kLengthBias

// The top of the tree is looked up: the first kTopBits bits of a code lead
// straight to the node the walk reaches with them (or to the leaf it meets
// on the way), kept as the node number with the count of bits under
// kTopNodeBits.
const int kTopBits = 4;
const int kTopNodeBits = 12;

// A scan for the end of a run of equal weights reads kWeightLanes weights
// at a time: natively two 16-byte vectors, in the stubs one weight.
const bool kWideScan = kWideLoops;
const int kWeightLanes = kWideScan ? 16 : 1;

// The adaptive Huffman tree. Nodes stand in order of non-decreasing weight;
// weight[kNodeCount] is a sentinel above every real weight. The top lookup
// holds while no node above the lookup's depth (isTop) changes places:
// adding to weights moves nothing, and most moves happen far below.
struct Lh1Model {
  // Then kWeightLanes - 1 more sentinels, which a read next to the first
  // may cover.
  uint16_t weight[kNodeCount + kWeightLanes];
  uint16_t child[kNodeCount];
  // Then the leaf node of each symbol, then a slot that takes the stores
  // meant for a leaf's missing second child.
  uint32_t parent[kNodeCount + kSymbolCount + 1];
  uint16_t top[1 << kTopBits];
  uint8_t isTop[kNodeCount];  // the node stands less than kTopBits below the root
  bool topStale;
};

// Upper 6 bits of a position and the length of their prefix code, by the
// first 8 bits of the code: 32 codes of 3 bits, 48 of 4, 64 of 5, 48 of 6,
// 48 of 7 and 16 of 8. The upper values take the codes in rising order, each
// code of n bits filling 256 >> n of the first-8-bit indexes.
const uint32_t kShortestPositionCode = 3;
const uint8_t kUppersByCodeLength[] = {1, 3, 8, 12, 24, 16};  // lengths 3 to 8

// Built when a member starts: as a constant the table would take 512 bytes
// of the stub's file.
struct Lh1PositionTables {
  uint8_t upper[256];
  uint8_t length[256];
};

// The routine's work block.
struct Lh1Buffers {
  Lh1PositionTables positions;
  // The ring laid out flat: the last kRingBytes of output, then the block
  // being filled; a full block goes out and its last kRingBytes move to the
  // front. A match then copies once, its source never wraps, and the output
  // needs no copy of its own.
  uint8_t window[kRingBytes + kLh1BlockBytes + kCopyOverrun];
  Lh1Model model;
};

// The bit side of the member's input, kept apart from the buffers so that
// it can live in registers while the decoder runs.
struct Lh1Input {
  ArchiveInput* bytes;
  uint32_t bitBuffer;  // pending input bits, the next one in bit 31
  uint32_t bitCount;   // how many are valid
};

// The bit buffer holds up to 32 bits ahead of the decoder.
const uint32_t kLh1LookAheadBytes = 4;

struct Lh1Output {
  MemberOutput* sink;
  uint8_t* window;
  uint32_t position;  // of the next byte, from kRingBytes up to kWindowEnd
};
const uint32_t kWindowEnd = kRingBytes + kLh1BlockBytes;
static_assert(sizeof(Lh1Buffers) <= kLh1WorkBytes, "the method row's work block holds the buffers");

void BuildPositionTables(Lh1PositionTables& tables) {
  uint32_t index = 0;
  uint32_t upper = 0;
  for (uint32_t length = kShortestPositionCode; index < 256; ++length) {
    for (uint32_t k = 0; k < kUppersByCodeLength[length - kShortestPositionCode]; ++k, ++upper) {
      for (uint32_t n = 0; n < 256u >> length; ++n, ++index) {
        tables.upper[index] = static_cast<uint8_t>(upper);
        tables.length[index] = static_cast<uint8_t>(length);
      }
    }
  }
}

// Keeps at least 8 bits pending, each input byte entering most significant
// bit first just below the bits already there. Refilling up to 32 bits at
// a time keeps the test out of most bit reads. Inside the input chunk the
// bytes come in one load; the part of the next byte it leaves below the
// pending bits are that byte's true bits, which its own refill puts there
// again.
void RefillBits(Lh1Input& input) {
  if (input.bitCount >= 8) return;
  ArchiveInput& bytes = *input.bytes;
  uint32_t next = static_cast<uint32_t>(bytes.position) + 1;
  if (next + 4 <= bytes.filled) {
    uint32_t word;
    memcpy(&word, bytes.buffer + next, 4);
    input.bitBuffer |= __builtin_bswap32(word) >> input.bitCount;
    uint32_t taken = (32 - input.bitCount) >> 3;
    bytes.position = static_cast<uint16_t>(bytes.position + taken);
    bytes.remaining -= taken;
    input.bitCount += 8 * taken;
    return;
  }
  do {
    input.bitBuffer |= static_cast<uint32_t>(TakeArchiveByte(*input.bytes)) << (24 - input.bitCount);
    input.bitCount += 8;
  } while (input.bitCount <= 24);
}

// One bit: the top bit of the buffer.
uint32_t Lh1ReadBit(Lh1Input& input) {
  if (input.bitCount == 0) RefillBits(input);
  uint32_t bit = input.bitBuffer >> 31;
  input.bitBuffer <<= 1;
  input.bitCount -= 1;
  return bit;
}

// Eight bits: the top byte of the buffer.
uint32_t Lh1ReadByte(Lh1Input& input) {
  RefillBits(input);
  uint32_t byte = input.bitBuffer >> 24;
  input.bitBuffer <<= 8;
  input.bitCount -= 8;
  return byte;
}

void Lh1FlushOutput(Lh1Output& output) {
  WriteOutput(*output.sink, output.window + kRingBytes, static_cast<int32_t>(output.position - kRingBytes));
  memcpy(output.window, output.window + output.position - kRingBytes, kRingBytes);
  output.position = kRingBytes;
}

void Lh1PutByte(Lh1Output& output, uint8_t byte) {
  output.window[output.position++] = byte;
  if (output.position == kWindowEnd) Lh1FlushOutput(output);
}

// Every symbol a leaf of weight 1, the inner nodes pairing them in order.
void Lh1ResetModel(Lh1Model& model) {
  for (int s = 0; s < kSymbolCount; ++s) {
    model.weight[s] = 1;
    model.child[s] = static_cast<uint16_t>(s + kLeafBase);
    model.parent[s + kLeafBase] = static_cast<uint32_t>(s);
  }
  int i = 0;
  for (int j = kSymbolCount; j < kNodeCount; ++j) {
    model.weight[j] = static_cast<uint16_t>(model.weight[i] + model.weight[i + 1]);
    model.child[j] = static_cast<uint16_t>(i);
    model.parent[i] = static_cast<uint32_t>(j);
    model.parent[i + 1] = static_cast<uint32_t>(j);
    i += 2;
  }
  for (int k = kNodeCount; k < kNodeCount + kWeightLanes; ++k) model.weight[k] = 0xFFFF;
  model.parent[kRoot] = 0;
  for (int k = 0; k < kNodeCount; ++k) model.isTop[k] = 0;
  model.topStale = true;
}

// Fills the entries of the codes that start with `prefix` (`depth` bits),
// which lead to node k.
void FillTopLookup(Lh1Model& model, size_t k, uint32_t prefix, int depth) {
  if (depth == kTopBits || model.child[k] >= kLeafBase) {
    uint32_t first = prefix << (kTopBits - depth);
    uint32_t end = (prefix + 1) << (kTopBits - depth);
    for (uint32_t i = first; i < end; ++i)
      model.top[i] = static_cast<uint16_t>(k | depth << kTopNodeBits);
    if (depth < kTopBits) model.isTop[k] = 1;
    return;
  }
  model.isTop[k] = 1;
  FillTopLookup(model, model.child[k], prefix << 1, depth + 1);
  FillTopLookup(model, model.child[k] + 1u, prefix << 1 | 1, depth + 1);
}

void RebuildTopLookup(Lh1Model& model) {
  for (int k = 0; k < kNodeCount; ++k) model.isTop[k] = 0;
  FillTopLookup(model, kRoot, 0, 0);
  model.topStale = false;
}

const size_t kNoSecondChild = kNodeCount + kSymbolCount;

// Node k's children (or k's leaf) point back at k. Whether a swapped node
// is a leaf follows no pattern a predictor learns: the second store goes to
// a spare slot rather than behind a branch.
SFX_STEP void AdoptChildren(Lh1Model& model, size_t k) {
  size_t c = model.child[k];
  model.parent[c] = static_cast<uint32_t>(k);
  size_t second = c < static_cast<size_t>(kLeafBase) ? c + 1 : kNoSecondChild;
  model.parent[second] = static_cast<uint32_t>(k);
}

// Halves every leaf weight (rounding up) and builds the inner nodes afresh,
// each placed after every node whose weight does not exceed its own.
void Lh1RebuildModel(Lh1Model& model) {
  int j = 0;
  for (int k = 0; k < kNodeCount; ++k) {
    if (model.child[k] >= kLeafBase) {
      model.weight[j] = static_cast<uint16_t>((static_cast<uint32_t>(model.weight[k]) + 1) / 2);
      model.child[j] = model.child[k];
      ++j;
    }
  }
  int i = 0;
  for (j = kSymbolCount; j < kNodeCount; ++j) {
    uint16_t f = static_cast<uint16_t>(model.weight[i] + model.weight[i + 1]);
    int k = j - 1;
    while (f < model.weight[k]) --k;
    ++k;
    for (int m = j; m > k; --m) {
      model.weight[m] = model.weight[m - 1];
      model.child[m] = model.child[m - 1];
    }
    model.weight[k] = f;
    model.child[k] = static_cast<uint16_t>(i);
    i += 2;
  }
  for (int k = 0; k < kNodeCount; ++k) AdoptChildren(model, k);
  model.topStale = true;
}

// The last node lighter than w from node l on: the last of the run of
// nodes of weight w - 1 that starts there, since weights never fall from
// one node to the next. Natively sixteen weights are compared at once,
// the first that differs ending the run: on the benchmark tree nine runs in
// ten end within sixteen, so the loop mostly runs once, where a third of
// the runs took more than one read of four. The stubs' 32-bit word would
// take two, which measured no faster than one.
__attribute__((target("sse2"))) inline size_t LastOfRunWide(const Lh1Model& model, size_t l,
                                                            uint32_t w) {
  const __m128i pattern = _mm_set1_epi16(static_cast<short>(w - 1));
  for (;;) {
    const __m128i* next = reinterpret_cast<const __m128i*>(model.weight + l + 1);
    __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(next), pattern);
    __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(next + 1), pattern);
    // A bit for each byte that matches, two for each weight.
    uint32_t same = static_cast<uint32_t>(_mm_movemask_epi8(low)) |
                    static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16;
    uint32_t differ = ~same;
    if (differ != 0) return l + static_cast<size_t>(__builtin_ctz(differ)) / 2;
    l += kWeightLanes;
  }
}

SFX_STEP size_t LastOfRun(const Lh1Model& model, size_t l, uint32_t w) {
  if (kWideScan) return LastOfRunWide(model, l, w);
  while (w > model.weight[l + 1]) ++l;
  return l;
}

// Adds one to the weights on the path from the symbol's leaf to the root,
// swapping a node that outgrows its successors past the last of them so the
// order by weight holds. The walk down ended at node c, the leaf's, which
// a rebuild moves.
void Lh1BumpSymbol(Lh1Model& model, int s, size_t c) {
  if (model.weight[kRoot] == kRebuildWeight) {
    Lh1RebuildModel(model);
    c = model.parent[s + kLeafBase];
  }
  // Node numbers as size_t: no widening sits in the chain of parent lookups.
  do {
    uint16_t w = static_cast<uint16_t>(model.weight[c] + 1);
    model.weight[c] = w;
    if (w > model.weight[c + 1]) {
      size_t l = LastOfRun(model, c + 1, w);
      model.weight[c] = model.weight[l];
      model.weight[l] = w;
      uint16_t a = model.child[c];
      uint16_t b = model.child[l];
      model.child[l] = a;
      model.child[c] = b;
      model.topStale |= (model.isTop[c] | model.isTop[l]) != 0;
      AdoptChildren(model, l);
      AdoptChildren(model, c);
      c = l;
    }
    c = model.parent[c];
  } while (c != 0);
}

// Looks up the node the first kTopBits bits lead to, then walks on one
// input bit per level: 0 takes child c, 1 takes c + 1.
int Lh1ReadSymbol(Lh1Model& model, Lh1Input& input) {
  if (model.topStale) RebuildTopLookup(model);
  if (input.bitCount < static_cast<uint32_t>(kTopBits)) RefillBits(input);
  uint32_t entry = model.top[input.bitBuffer >> (32 - kTopBits)];
  uint32_t used = entry >> kTopNodeBits;
  input.bitBuffer <<= used;
  input.bitCount -= used;
  size_t node = entry & ((1u << kTopNodeBits) - 1);
  size_t c = model.child[node];
  // The bit picks which of the two child tables c indexes, so that the
  // addition stays off the chain of lookups; so does the node passed,
  // which at the end is the leaf's, where the walk up starts without a
  // lookup.
  while (c < static_cast<size_t>(kLeafBase)) {
    uint32_t bit = Lh1ReadBit(input);
    node = c + bit;
    const uint16_t* side = model.child + bit;
    c = side[c];
    // Natively clang would keep c in 16 bits and widen it again before
    // each lookup, a cycle more on the chain, and then spill the tables'
    // base: 4 % of the time. The empty statement makes it hold the full
    // number. The stubs' compiler needs none.
    if (kWideLoops) __asm__("" : "+r"(c));
  }
  int s = static_cast<int>(c) - kLeafBase;
  Lh1BumpSymbol(model, s, node);
  return s;
}

// The prefix code of the upper 6 bits, its first 8 bits looked up and the
// rest to its length taken after them, followed by the lower 6 bits.
uint32_t Lh1ReadPosition(Lh1Input& input, const Lh1PositionTables& positions) {
  uint32_t i = Lh1ReadByte(input);
  uint32_t upper = positions.upper[i];
  // The code's other 1 to 6 bits, taken at once.
  uint32_t more = positions.length[i] - 2u;
  if (input.bitCount < more) RefillBits(input);
  i = (i << more) | (input.bitBuffer >> (32 - more));
  input.bitBuffer <<= more;
  input.bitCount -= more;
  return (upper << 6) | (i & 0x3F);
}

}  // namespace

DecodeStatus DecodeLh1(MemberContext& member) {
  Lh1Buffers* buffers = reinterpret_cast<Lh1Buffers*>(member.work);
  Lh1Output output = {member.output, buffers->window, kRingBytes};
  uint64_t target = member.originalSize;
  uint64_t produced = 0;
  Lh1Input input = {member.input, 0, 0};
  if (target > 0) {
    BuildPositionTables(buffers->positions);
    Lh1Model& model = buffers->model;
    Lh1ResetModel(model);
    // Before the first byte the ring holds spaces, as far back as a match
    // reaches.
    for (uint32_t i = 0; i < kRingBytes; ++i) buffers->window[i] = kRingFill;
    while (produced < target && !MemberMustStop(member, kLh1LookAheadBytes)) {
      int s = Lh1ReadSymbol(model, input);
      if (s < 256) {
        Lh1PutByte(output, static_cast<uint8_t>(s));
        ++produced;
        continue;
      }
      uint32_t distance = Lh1ReadPosition(input, buffers->positions) + 1;
      // The last match is cut at the target; an overlapping source repeats
      // the bytes this match has just written.
      uint32_t length = static_cast<uint32_t>(s - kLengthBias);
      if (length > target - produced) length = static_cast<uint32_t>(target - produced);
      produced += length;
      if (output.position + length < kWindowEnd) {
        // The block needs no flush. Natively, a source at least a piece
        // back is copied in as many pieces as the longest match takes,
        // whatever this one's length: the bytes past it are written again
        // before anything reads them. The stubs' build would copy each
        // piece with a string move, slower than CopyForward's.
        uint8_t* to = output.window + output.position;
        if (kWideLoops && distance >= kCopyPieceBytes) {
          for (uint32_t k = 0; k < kCopyOverrun; k += kCopyPieceBytes)
            memcpy(to + k, to + k - distance, kCopyPieceBytes);
        } else {
          CopyForward(to, to - distance, static_cast<int>(length));
        }
        output.position += length;
        continue;
      }
      for (uint32_t k = 0; k < length; ++k)
        Lh1PutByte(output, output.window[output.position - distance]);
    }
    if (output.position > kRingBytes) {
      WriteOutput(*member.output, output.window + kRingBytes, static_cast<int32_t>(output.position - kRingBytes));
    }
  }
  return StatusAfterDecoding(member, produced >= target, kLh1LookAheadBytes);
}
