// What Merovin supplies to the shell: ARJ with CRC-32.
#include "merovin_hooks.h"

#include "../../arj/arj_format.h"
#include "../../arj/crc32.h"
#include "../../huffman/static_huffman.h"

namespace {

// Methods 1 to 3 reach back at most ARJ's 26624 bytes.
const uint32_t kArjWindowBytes = 26624;

const MethodEntry kArjMethods[] = {
    {0, CopyStoredMember, 0},
    {1, DecodeStaticHuffman, kArjWindowBytes},
    {2, DecodeStaticHuffman, kArjWindowBytes},
    {3, DecodeStaticHuffman, kArjWindowBytes},
    {4, DecodeArjMethod4, kArjMethod4WindowBytes},
    {0, nullptr, 0},
};

}  // namespace

const FormatHooks kMerovinHooks = {
    3,
    "Quorvex Arj SFX",
    "Couldn't find attached archive.\rSyntax: COPY /b Merovin.exe + MyArc.arj MyArc.exe",
    kCrc32TableBytes,
    BuildCrc32Table,
    FoldCrc32,
    0xFFFFFFFFu,
    Crc32Matches,
    kArjHeaderBufferBytes,
    OpenArjWalk,
    NextArjMember,
    DecodeArjName,
    SkipArjMember,
    kArjMethods,
};
