// What Poradex supplies to the shell: LZH with CRC-16.
#include "poradex_hooks.h"

#include "../../huffman/static_huffman.h"
#include "../../lzh/crc16.h"
#include "../../lzh/lzh_format.h"

namespace {

const MethodEntry kLzhMethods[] = {
    {'0', CopyStoredMember, 0},
    {'1', DecodeLh1, 0},
    {'4', DecodeStaticHuffman, 0},
    {'5', DecodeStaticHuffman, 0},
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
