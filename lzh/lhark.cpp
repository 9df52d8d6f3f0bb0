// LHARK's own -lh7-: -lh5-'s blocks over a 64 KiB history, with copies of
// up to 514 bytes. Length codes 256 to 263 are copies of 3 to 10 bytes and
// 264 to 287 carry extra bits, 4 codes per doubling; 288 is 514 bytes. Its
// 63 position codes (a 6-bit count) go 2 per doubling from code 4 on, so
// codes 0 to 31 span the history and the rest reach beyond it.
#include "../huffman/static_huffman.h"
#include "lzh_format.h"

namespace {

const uint16_t kLharkSymbolCount = 289;
const uint16_t kLharkLongestCopy = 514;
const uint8_t kLharkLengthSubBits = 2;
const uint8_t kLharkPositionSubBits = 1;

// Its ring starts empty: a copy reaching before the first byte is damage.
const CopyCodes kLharkCopyCodes = {kLharkSymbolCount, kLharkLongestCopy, kLharkLengthSubBits,
                                   kLharkPositionSubBits, true};

}  // namespace

DecodeStatus DecodeLhark(MemberContext& member) { return DecodeStaticHuffmanWith(member, kLharkCopyCodes); }
