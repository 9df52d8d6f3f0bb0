// Hash chains over one buffer: the history a chunk may reach back into,
// then the chunk. Every position is entered once, in order; a search at a
// position walks at most `chainLimit` earlier positions with the same
// three bytes, within `farthest` bytes back.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

struct Match {
  uint32_t length;
  uint32_t distance;  // 1 = the byte just before
};

const uint32_t kShortestMatch = 3;
const uint32_t kLongestMatch = 256;

struct MatchLimits {
  uint32_t farthest;    // the longest distance the stream can express
  int chainLimit;       // positions looked at per search
  uint32_t niceLength;  // a match this long ends the search
};

class MatchFinder {
 public:
  MatchFinder(const uint8_t* data, size_t size, const MatchLimits& limits);

  // Enters `position` without searching.
  void Skip(size_t position);
  // Searches at `position` and enters it. Writes to `found` the matches
  // that are longer than every nearer one, in rising length (so the last
  // is the longest, and each is the nearest of its length); returns their
  // count, at most kMostMatches.
  int Find(size_t position, Match* found);
  // The longest match only (0 length when none), for the lazy parser.
  Match Longest(size_t position);

  static const int kMostMatches = 64;

 private:
  uint32_t HashAt(size_t position) const;
  void Enter(size_t position, uint32_t hash);
  uint32_t MatchingBytes(size_t a, size_t b, uint32_t most) const;

  const uint8_t* data_;
  size_t size_;
  MatchLimits limits_;
  int hashBits_;
  std::vector<int32_t> head_;
  // The chain link of each position, in a ring that holds the farthest
  // distance: a link is followed only while it stays within that distance,
  // so the links the ring has overwritten are never read.
  std::vector<int32_t> previous_;
  size_t ringMask_;
};
