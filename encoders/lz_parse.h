// Parsers: which literals and matches stand for a stretch of bytes. The
// lazy parser takes the longest match unless the next byte starts a longer
// one; the near-optimal parser finds the cheapest path through every match
// the finder reports, by the prices of the codes, and runs again with the
// prices its own result gives.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <vector>

#include "match_finder.h"

// A literal (length 1, `value` the byte) or a match (length 3 to 256,
// `value` the distance).
struct LzCommand {
  uint32_t length;
  uint32_t value;
};

// What a format's codes cost, in sixteenths of a bit.
struct PriceModel {
  uint32_t literal[256];
  uint32_t length[kLongestMatch + 1];  // by match length, 3 and up
  uint32_t slot[32];                   // by the distance's slot
  int (*Slot)(uint32_t distance);
};
const uint32_t kPriceUnit = 16;

struct ParseSettings {
  MatchLimits limits;
  bool optimal;
  int passes;  // near-optimal only: parses of each segment, the first by the starting prices
};

// The prices a format gives a parse whose codes were counted as these:
// literals and lengths share the 510 symbols (256 + length - 3), slots
// have their own counts; extra bits of a slot come from `slotExtraBits`.
typedef void (*PriceFromCounts)(const std::vector<uint32_t>& symbols, const std::vector<uint32_t>& slots,
                                PriceModel* prices);

// Takes the commands of the next stretch of the chunk (and may empty
// them): they are handed over at the first command boundary at or after
// every kHandOverBytes of input, so a chunk's commands are never all held.
typedef std::function<void(std::vector<LzCommand>& commands)> CommandSink;
const size_t kHandOverBytes = 1u << 20;

// Parses data[start, size) with data[0, start) as history the matches may
// reach into. `startPrices` seeds the first pass of each segment;
// `reprice` turns a pass's counts into the next pass's prices.
void ParseChunk(const uint8_t* data, size_t start, size_t size, const ParseSettings& settings,
                const PriceModel& startPrices, PriceFromCounts reprice, const CommandSink& sink);
