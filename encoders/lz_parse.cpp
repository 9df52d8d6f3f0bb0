#include "lz_parse.h"

#include <string.h>

namespace {

// The near-optimal parser works on segments of this many bytes: its match
// lists and costs take some 40 bytes a byte.
const size_t kSegmentBytes = 1u << 17;
static_assert(kHandOverBytes % kSegmentBytes == 0, "segments end where commands are handed over");

void EnterHistory(MatchFinder& finder, size_t start) {
  for (size_t i = 0; i < start; ++i) finder.Skip(i);
}

void LazyParse(const uint8_t* data, size_t start, size_t size, const MatchLimits& limits, const CommandSink& sink) {
  MatchFinder finder(data, size, limits);
  EnterHistory(finder, start);
  std::vector<LzCommand> commands;
  size_t i = start;
  size_t handOver = start + kHandOverBytes;
  Match current = i < size ? finder.Longest(i) : Match{0, 0};
  while (i < size) {
    if (current.length < kShortestMatch) {
      commands.push_back({1, data[i]});
      ++i;
      if (i < size) current = finder.Longest(i);
      continue;
    }
    // One byte later may start a longer match: then this byte goes out as
    // a literal. A match of the nice length is taken at once.
    Match next = {0, 0};
    bool searchedNext = current.length < limits.niceLength && i + 1 < size;
    if (searchedNext) next = finder.Longest(i + 1);
    if (next.length > current.length) {
      commands.push_back({1, data[i]});
      ++i;
      current = next;
      continue;
    }
    commands.push_back({current.length, current.distance});
    size_t end = i + current.length;
    // The search at i entered i, the look one byte later i + 1. Inside a
    // match of the nice length only its last positions are entered: a run
    // (the zeros of a sparse file) is found again from them all the same.
    size_t enterFrom = i + (searchedNext ? 2 : 1);
    if (current.length >= limits.niceLength && end - kShortestMatch > enterFrom) enterFrom = end - kShortestMatch;
    for (size_t k = enterFrom; k < end; ++k) finder.Skip(k);
    i = end;
    if (i < size) current = finder.Longest(i);
    if (i >= handOver) {
      sink(commands);
      commands.clear();
      handOver = i + kHandOverBytes;
    }
  }
  sink(commands);
}

// The match lists of one segment, gathered once and priced on every pass.
struct SegmentMatches {
  std::vector<uint32_t> first;  // per position: index of its first match; one more entry at the end
  std::vector<Match> matches;
  std::vector<uint8_t> jumped;  // inside a long match taken outright: not a place to start from
};

void GatherMatches(MatchFinder& finder, size_t from, size_t to, uint32_t niceLength, SegmentMatches* out) {
  size_t n = to - from;
  out->first.assign(n + 1, 0);
  out->jumped.assign(n + 1, 0);
  out->matches.clear();
  Match found[MatchFinder::kMostMatches];
  for (size_t k = 0; k < n;) {
    out->first[k] = static_cast<uint32_t>(out->matches.size());
    int count = finder.Find(from + k, found);
    // A match may not run past the segment: the costs end there.
    uint32_t room = static_cast<uint32_t>(n - k);
    for (int m = 0; m < count; ++m) {
      Match match = found[m];
      if (match.length > room) match.length = room;
      if (match.length < kShortestMatch) continue;
      if (!out->matches.empty() && out->first[k] < out->matches.size() &&
          out->matches.back().length >= match.length)
        continue;
      out->matches.push_back(match);
    }
    if (count > 0 && found[count - 1].length >= niceLength && found[count - 1].length <= room) {
      // So long a match is taken as it stands; the bytes it covers are
      // entered, never searched.
      size_t length = found[count - 1].length;
      for (size_t j = 1; j < length; ++j) {
        out->first[k + j] = static_cast<uint32_t>(out->matches.size());
        out->jumped[k + j] = 1;
        finder.Skip(from + k + j);
      }
      k += length;
      continue;
    }
    ++k;
  }
  out->first[n] = static_cast<uint32_t>(out->matches.size());
}

// One pass: the cheapest commands for the segment by `prices`.
void CheapestPath(const uint8_t* data, size_t from, size_t to, const SegmentMatches& segment,
                  const PriceModel& prices, std::vector<LzCommand>* commands) {
  size_t n = to - from;
  const uint32_t kUnreached = 0xFFFFFFFFu;
  std::vector<uint32_t> cost(n + 1, kUnreached);
  std::vector<LzCommand> step(n + 1, LzCommand{0, 0});
  cost[0] = 0;
  for (size_t k = 0; k < n; ++k) {
    if (cost[k] == kUnreached || segment.jumped[k]) continue;
    uint32_t literal = cost[k] + prices.literal[data[from + k]];
    if (literal < cost[k + 1]) {
      cost[k + 1] = literal;
      step[k + 1] = {1, data[from + k]};
    }
    uint32_t shortest = kShortestMatch;
    for (uint32_t m = segment.first[k]; m < segment.first[k + 1]; ++m) {
      const Match& match = segment.matches[m];
      uint32_t base = cost[k] + prices.slot[prices.Slot(match.distance)];
      for (uint32_t length = shortest; length <= match.length; ++length) {
        uint32_t total = base + prices.length[length];
        if (total < cost[k + length]) {
          cost[k + length] = total;
          step[k + length] = {length, match.distance};
        }
      }
      shortest = match.length + 1;
    }
  }
  size_t mark = commands->size();
  for (size_t k = n; k > 0; k -= step[k].length) commands->push_back(step[k]);
  // Gathered from the end backwards.
  for (size_t a = mark, b = commands->size() - 1; a < b; ++a, --b) {
    LzCommand t = (*commands)[a];
    (*commands)[a] = (*commands)[b];
    (*commands)[b] = t;
  }
}

void CountCommands(const LzCommand* commands, size_t count, const PriceModel& prices, std::vector<uint32_t>* symbols,
                   std::vector<uint32_t>* slots) {
  symbols->assign(510, 0);
  slots->assign(32, 0);
  for (size_t i = 0; i < count; ++i) {
    const LzCommand& c = commands[i];
    if (c.length == 1) {
      ++(*symbols)[c.value];
    } else {
      ++(*symbols)[253 + c.length];
      ++(*slots)[static_cast<size_t>(prices.Slot(c.value))];
    }
  }
}

void OptimalParse(const uint8_t* data, size_t start, size_t size, const ParseSettings& settings,
                  const PriceModel& startPrices, PriceFromCounts reprice, const CommandSink& sink) {
  MatchFinder finder(data, size, settings.limits);
  EnterHistory(finder, start);
  std::vector<LzCommand> commands;
  SegmentMatches segment;
  PriceModel prices = startPrices;
  std::vector<uint32_t> symbols, slots;
  for (size_t from = start; from < size; from += kSegmentBytes) {
    size_t to = size - from < kSegmentBytes ? size : from + kSegmentBytes;
    GatherMatches(finder, from, to, settings.limits.niceLength, &segment);
    for (int pass = 0; pass < settings.passes; ++pass) {
      size_t mark = commands.size();
      CheapestPath(data, from, to, segment, prices, &commands);
      CountCommands(commands.data() + mark, commands.size() - mark, prices, &symbols, &slots);
      reprice(symbols, slots, &prices);
      if (pass + 1 < settings.passes) commands.resize(mark);
    }
    if ((to - start) % kHandOverBytes == 0) {
      sink(commands);
      commands.clear();
    }
  }
  sink(commands);
}

}  // namespace

void ParseChunk(const uint8_t* data, size_t start, size_t size, const ParseSettings& settings,
                const PriceModel& startPrices, PriceFromCounts reprice, const CommandSink& sink) {
  if (start >= size) return;
  if (!settings.optimal) return LazyParse(data, start, size, settings.limits, sink);
  OptimalParse(data, start, size, settings, startPrices, reprice, sink);
}
