// Prefix codes for the static-Huffman blocks: code lengths from symbol
// counts, limited to a longest code, and the codes as the decoders' table
// builder assigns them (by length, then by symbol).
#pragma once
#include <stdint.h>

#include <vector>

// Lengths of an optimal prefix code over `counts` with no code longer than
// `longest` bits; 0 for a symbol of count 0. With fewer than two symbols
// counted the one there is (if any) gets length 0 too: the formats send a
// table of one symbol in a form of its own.
std::vector<uint8_t> LimitedCodeLengths(const std::vector<uint32_t>& counts, int longest);

// The code of each symbol, right-aligned in its length's bits.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths);

// The number of symbols with a non-zero count, and the last one of them.
int CountedSymbols(const std::vector<uint32_t>& counts, int* last);
