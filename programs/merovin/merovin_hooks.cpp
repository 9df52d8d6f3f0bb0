// What Merovin supplies to the shell: ARJ with CRC-32.
#include "merovin_hooks.h"

#include "../../arj/arj_format.h"
#include "../../arj/crc32.h"
#include "../../huffman/static_huffman.h"

namespace {

// Methods 1 to 3 share one position alphabet: 17 codes, their count in 5
// bits.
const PositionAlphabet kArjPositions = {17, 5, 17};
// What a copy from before the member's first byte reads, as in the
// archiver's own extractor.
const uint8_t kArjWindowFill = 0;
const PositionAlphabet kNoPositions = {0, 0, 0};

const MethodEntry kArjMethods[] = {
    {0, CopyStoredMember, 0, 0, 0, kNoPositions},
    {1, DecodeStaticHuffman, kStaticHuffmanWorkBytes, kArjWindowBytes, kArjWindowFill, kArjPositions},
    {2, DecodeStaticHuffman, kStaticHuffmanWorkBytes, kArjWindowBytes, kArjWindowFill, kArjPositions},
    {3, DecodeStaticHuffman, kStaticHuffmanWorkBytes, kArjWindowBytes, kArjWindowFill, kArjPositions},
    {4, DecodeArjMethod4, 0, kArjWindowBytes, kArjWindowFill, kNoPositions},
    {0, nullptr, 0, 0, 0, kNoPositions},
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
