// What Poradex supplies to the shell: LZH with CRC-16.
#include "poradex_hooks.h"

#include "../../huffman/static_huffman.h"
#include "../../lzh/crc16.h"
#include "../../lzh/lzh_format.h"

namespace {

const MethodEntry kLzhMethods[] = {
    {'0', CopyStoredMember, 0},
    {'1', DecodeLh1, 0},
    {'4', DecodeStaticHuffman, kLh4WindowBytes},
    {'5', DecodeStaticHuffman, kLh5WindowBytes},
    {'6', DecodeStaticHuffman, kLh6WindowBytes},
    {'7', DecodeStaticHuffman, kLh7WindowBytes},
    {'x', DecodeStaticHuffman, kLhxWindowBytes},
    {'4' | kLarcMethodBit, CopyStoredMember, 0},
    {'5' | kLarcMethodBit, DecodeLz5, kLz5RingBytes},
    {'s' | kLarcMethodBit, DecodeLzs, kLzsRingBytes},
    {0, nullptr, 0},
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
