// What Poradex supplies to the shell: LZH with CRC-16.
#include "poradex_hooks.h"

#include "../../huffman/static_huffman.h"
#include "../../lzh/crc16.h"
#include "../../lzh/lzh_format.h"

namespace {

// What a copy from before the member's first byte reads, as in the
// archivers' own extractors. -lz5-'s ring starts with a pattern of its own
// (lz5.cpp).
const uint8_t kLzhWindowFill = ' ';
const uint8_t kLz5WindowFill = 0;
const PositionAlphabet kNoPositions = {0, 0, 0};

const MethodEntry kLzhMethods[] = {
    {'0', CopyStoredMember, 0, 0, 0, kNoPositions},
    // Its ring lies in its own block, laid out with the output (lh1.cpp).
    {'1', DecodeLh1, kLh1WorkBytes, 0, 0, kNoPositions},
    // -lh4- encoders may send the 14 lengths of -lh5-; the 14th is ignored.
    {'4', DecodeStaticHuffman, kStaticHuffmanWorkBytes, kLh4WindowBytes, kLzhWindowFill, {13, 4, 14}},
    {'5', DecodeStaticHuffman, kStaticHuffmanWorkBytes, kLh5WindowBytes, kLzhWindowFill, {14, 4, 14}},
    {'6', DecodeStaticHuffman, kStaticHuffmanWorkBytes, kLh6WindowBytes, kLzhWindowFill, {16, 5, 16}},
    {'7', DecodeStaticHuffman, kStaticHuffmanWorkBytes, kLh7WindowBytes, kLzhWindowFill, {17, 5, 17}},
    {'x', DecodeStaticHuffman, kStaticHuffmanWorkBytes, kLhxWindowBytes, kLzhWindowFill, {20, 5, 20}},
    {kLharkMethod, DecodeLhark, kStaticHuffmanWorkBytes, kLh7WindowBytes, kLzhWindowFill, {63, 6, 63}},
    {'4' | kLarcMethodBit, CopyStoredMember, 0, 0, 0, kNoPositions},
    {'5' | kLarcMethodBit, DecodeLz5, 0, kLz5RingBytes, kLz5WindowFill, kNoPositions},
    {'s' | kLarcMethodBit, DecodeLzs, 0, kLzsRingBytes, kLzhWindowFill, kNoPositions},
    {0, nullptr, 0, 0, 0, kNoPositions},
};

}  // namespace

const FormatHooks kPoradexHooks = {
    4,
    "Quorvex Lha SFX",
    "Couldn't find attached archive.\rSyntax: COPY /b Poradex.exe + MyArc.lzh/lha MyArc.exe",
    kCrc16TableBytes,
    BuildCrc16Table,
    FoldCrc16,
    0,
    Crc16Matches,
    kLzhHeaderBufferBytes,
    nullptr,
    NextLzhMember,
    DecodeLzhName,
    SkipLzhMember,
    kLzhMethods,
};
