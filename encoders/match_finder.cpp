/*
 * Finds earlier occurrences of the bytes at a position through hash chains: head_ holds the newest
 * position for each hash of three bytes, previous_ the position entered before it. Find walks a
 * chain from near to far and enters its own position afterwards, so a position is never its own
 * candidate; Skip only enters. Positions must be entered in rising order, because the walk stops
 * at the first one too far back.
 */
#include "match_finder.h"

#include <string.h>

namespace {

uint32_t LongestAt(size_t position, size_t size) {
  size_t left = size - position;
  return left < kLongestMatch ? static_cast<uint32_t>(left) : kLongestMatch;
}

}  // namespace

namespace {

// The smallest power of two above the farthest distance, or the first that covers `size`: 8192
// gives 16384 in a large buffer. A position at exactly the farthest distance therefore still has
// its link.
size_t RingBytes(uint32_t farthest, size_t size) {
  size_t ring = 1;
  while (ring <= farthest && ring < size) ring <<= 1;
  return ring;
}

}  // namespace

MatchFinder::MatchFinder(const uint8_t* data, size_t size, const MatchLimits& limits)
    : data_(data), size_(size), limits_(limits), hashBits_(limits.farthest > 65536 ? 17 : 16),
      head_(static_cast<size_t>(1) << hashBits_, -1), previous_(RingBytes(limits.farthest, size), -1),
      ringMask_(previous_.size() - 1) {}

uint32_t MatchFinder::HashAt(size_t position) const {
  uint32_t three = static_cast<uint32_t>(data_[position]) << 16 | static_cast<uint32_t>(data_[position + 1]) << 8 |
                   data_[position + 2];
  return (three * 2654435761u) >> (32 - hashBits_);
}

void MatchFinder::Enter(size_t position, uint32_t hash) {
  previous_[position & ringMask_] = head_[hash];
  head_[hash] = static_cast<int32_t>(position);
}

void MatchFinder::Skip(size_t position) {
  if (position + kShortestMatch <= size_) Enter(position, HashAt(position));
}

uint32_t MatchFinder::MatchingBytes(size_t a, size_t b, uint32_t most) const {
  uint32_t n = 0;
  while (n + 8 <= most) {
    uint64_t x, y;
    memcpy(&x, data_ + a + n, 8);
    memcpy(&y, data_ + b + n, 8);
    // Loaded little-endian, the first byte is the lowest, so the trailing zero bits of the XOR
    // divided by 8 count the equal bytes: 16 to 23 zero bits mean 2.
    if (x != y) return n + static_cast<uint32_t>(__builtin_ctzll(x ^ y) / 8);
    n += 8;
  }
  while (n < most && data_[a + n] == data_[b + n]) ++n;
  return n;
}

int MatchFinder::Find(size_t position, Match* found) {
  if (position + kShortestMatch > size_) return 0;
  uint32_t hash = HashAt(position);
  uint32_t most = LongestAt(position, size_);
  uint32_t best = kShortestMatch - 1;
  int count = 0;
  int chain = limits_.chainLimit;
  for (int32_t candidate = head_[hash]; candidate >= 0 && chain-- > 0; candidate = previous_[static_cast<size_t>(candidate) & ringMask_]) {
    size_t distance = position - static_cast<size_t>(candidate);
    if (distance > limits_.farthest) break;
    // A candidate that cannot beat the best one differs at its last byte.
    if (data_[static_cast<size_t>(candidate) + best] != data_[position + best]) continue;
    uint32_t length = MatchingBytes(static_cast<size_t>(candidate), position, most);
    if (length <= best) continue;
    best = length;
    // Once the array is full a longer match replaces the last entry, so found[count - 1] stays the
    // longest.
    if (count < kMostMatches) found[count++] = {length, static_cast<uint32_t>(distance)};
    else found[count - 1] = {length, static_cast<uint32_t>(distance)};
    if (length >= limits_.niceLength || length == most) break;
  }
  Enter(position, hash);
  return count;
}

Match MatchFinder::Longest(size_t position) {
  Match found[kMostMatches];
  int count = Find(position, found);
  return count == 0 ? Match{0, 0} : found[count - 1];
}
