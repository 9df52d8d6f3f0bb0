// The block writer of the static-Huffman streams (LZH -lh5- to -lh7- and
// -lhx-, ARJ methods 1 to 3): blocks of at most 65,535 codes, each headed
// by its three tables in the format's compact form, cut where the codes'
// statistics change.
#pragma once
#include <stdint.h>

#include <vector>

#include "../shell/sfx_shell.h"
#include "bit_sink.h"
#include "lz_parse.h"

// The family's streams differ in their position alphabet, the decoders'
// own record (PositionAlphabet): position code j stands for distances
// 2^(j-1) + 1 to 2^j, and a block sends `count` lengths in a count of
// `countBits` bits.

// The position code of a distance (1 and up) and its extra bits' count.
int PositionCode(uint32_t distance);

// Writes the commands as blocks. Commands may be any count, none included.
void WriteHuffmanBlocks(const std::vector<LzCommand>& commands, const PositionAlphabet& positions, BitSink* out);

// Prices of the family's codes: a rough start, and from a parse's counts.
void StartHuffmanPrices(PriceModel* prices);
void HuffmanPricesFromCounts(const std::vector<uint32_t>& symbols, const std::vector<uint32_t>& slots,
                             PriceModel* prices);
