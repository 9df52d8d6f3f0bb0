// ARJ method 4's own stream: fixed prefix codes for literals, match
// lengths (3 to 256) and distances (1 to 15,872).
#pragma once
#include <vector>

#include "bit_sink.h"
#include "lz_parse.h"

const uint32_t kMethod4FarthestDistance = 15872;

void WriteMethod4Codes(const std::vector<LzCommand>& commands, BitSink* out);
// The codes' prices; they are fixed, so counts change nothing.
void Method4Prices(PriceModel* prices);
void Method4PricesFromCounts(const std::vector<uint32_t>& symbols, const std::vector<uint32_t>& slots,
                             PriceModel* prices);
