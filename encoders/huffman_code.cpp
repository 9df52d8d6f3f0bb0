#include "huffman_code.h"

#include <algorithm>

namespace {

struct Leaf {
  uint32_t count;
  int symbol;
};

// Plain Huffman lengths of the sorted leaves (two or more), by the
// two-queue merge: leaves and merged nodes each come out in rising order.
std::vector<int> HuffmanDepths(const std::vector<Leaf>& leaves) {
  size_t n = leaves.size();
  std::vector<uint64_t> weight(2 * n - 1);
  std::vector<int> parent(2 * n - 1, -1);
  for (size_t i = 0; i < n; ++i) weight[i] = leaves[i].count;
  size_t nextLeaf = 0, nextNode = n, made = n;
  auto takeSmallest = [&]() -> size_t {
    if (nextLeaf < n && (nextNode >= made || weight[nextLeaf] <= weight[nextNode])) return nextLeaf++;
    return nextNode++;
  };
  for (; made < 2 * n - 1; ++made) {
    size_t a = takeSmallest();
    size_t b = takeSmallest();
    weight[made] = weight[a] + weight[b];
    parent[a] = static_cast<int>(made);
    parent[b] = static_cast<int>(made);
  }
  std::vector<int> depth(2 * n - 1, 0);
  for (size_t i = 2 * n - 1; i-- > 0;)
    if (parent[i] >= 0) depth[i] = depth[parent[i]] + 1;
  return std::vector<int>(depth.begin(), depth.begin() + static_cast<long>(n));
}

}  // namespace

int CountedSymbols(const std::vector<uint32_t>& counts, int* last) {
  int used = 0;
  *last = 0;
  for (size_t s = 0; s < counts.size(); ++s) {
    if (counts[s] == 0) continue;
    ++used;
    *last = static_cast<int>(s);
  }
  return used;
}

std::vector<uint8_t> LimitedCodeLengths(const std::vector<uint32_t>& counts, int longest) {
  std::vector<uint8_t> lengths(counts.size(), 0);
  std::vector<Leaf> leaves;
  for (size_t s = 0; s < counts.size(); ++s)
    if (counts[s] > 0) leaves.push_back({counts[s], static_cast<int>(s)});
  if (leaves.size() < 2) return lengths;
  std::stable_sort(leaves.begin(), leaves.end(), [](const Leaf& a, const Leaf& b) { return a.count < b.count; });
  std::vector<int> depth = HuffmanDepths(leaves);

  // How many codes of each length; too long ones are brought within the
  // limit by the classic exchange, which keeps the code complete: two
  // codes at the deepest level become one a level up, and a code from a
  // shorter level is split to take the other.
  int deepest = *std::max_element(depth.begin(), depth.end());
  std::vector<int> perLength(static_cast<size_t>(std::max(deepest, longest)) + 1, 0);
  for (int d : depth) ++perLength[static_cast<size_t>(d)];
  for (int length = deepest; length > longest; --length) {
    while (perLength[static_cast<size_t>(length)] > 0) {
      int shorter = length - 2;
      while (perLength[static_cast<size_t>(shorter)] == 0) --shorter;
      perLength[static_cast<size_t>(length)] -= 2;
      perLength[static_cast<size_t>(length - 1)] += 1;
      perLength[static_cast<size_t>(shorter + 1)] += 2;
      perLength[static_cast<size_t>(shorter)] -= 1;
    }
  }
  // The rarest symbols take the longest codes.
  size_t leaf = 0;
  for (int length = longest; length >= 1; --length)
    for (int k = 0; k < perLength[static_cast<size_t>(length)]; ++k)
      lengths[static_cast<size_t>(leaves[leaf++].symbol)] = static_cast<uint8_t>(length);
  return lengths;
}

std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  std::vector<uint32_t> codes(lengths.size(), 0);
  uint32_t next = 0;
  for (int length = 1; length <= 16; ++length) {
    for (size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == length) codes[s] = next++;
    next <<= 1;
  }
  return codes;
}
