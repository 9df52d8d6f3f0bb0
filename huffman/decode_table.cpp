#include "decode_table.h"

bool BuildDecodeTable(TreeStore& trees, int n, const uint8_t* lengths, int tableBits, uint16_t* table,
                      uint16_t* lookup) {
  unsigned count[kLongestCode + 1] = {};
  for (int s = 0; s < n; ++s) {
    if (lengths[s] > kLongestCode) return false;
    ++count[lengths[s]];
  }
  // start[L]: the first left-aligned 16-bit code of length L. Summed in 32
  // bits so that an oversubscribed set cannot wrap round to look complete.
  unsigned start[kLongestCode + 2];
  unsigned weight[kLongestCode + 1];
  start[1] = 0;
  for (int L = 1; L <= kLongestCode; ++L) start[L + 1] = start[L] + (count[L] << (16 - L));
  if (start[kLongestCode + 1] != 0x10000u) return false;

  int shift = 16 - tableBits;
  for (int L = 1; L <= tableBits; ++L) {
    start[L] >>= shift;
    weight[L] = 1u << (tableBits - L);
  }
  for (int L = tableBits + 1; L <= kLongestCode; ++L) weight[L] = 1u << (16 - L);

  // Entries from the first one no short code covers are tree roots; clear
  // them so no tree grows from a stale entry of an earlier block.
  unsigned tableSize = 1u << tableBits;
  unsigned firstRoot = start[tableBits + 1] >> shift;
  for (unsigned i = firstRoot; i < tableSize; ++i) table[i] = 0;

  unsigned nextNode = static_cast<unsigned>(n);
  unsigned treeMask = 1u << (15 - tableBits);
  for (int s = 0; s < n; ++s) {
    int L = lengths[s];
    if (L == 0) continue;
    unsigned code = start[L];
    unsigned next = code + weight[L];
    if (L <= tableBits) {
      // Where a lookup resolves a short code, its table entry is never read.
      uint16_t* entries = lookup != nullptr ? lookup : table;
      uint16_t entry = static_cast<uint16_t>(lookup != nullptr ? s + L * kLookupLengthUnit : s);
      for (unsigned i = code; i < next; ++i) entries[i] = entry;
    } else {
      // A complete code needs fewer than n nodes, so nextNode stays below
      // n + n - 1 <= kTreeNodes.
      uint16_t* slot = &table[code >> shift];
      for (int depth = L - tableBits; depth > 0; --depth) {
        if (*slot == 0) {
          trees.leftChild[nextNode] = 0;
          trees.rightChild[nextNode] = 0;
          *slot = static_cast<uint16_t>(nextNode++);
        }
        slot = (code & treeMask) ? &trees.rightChild[*slot] : &trees.leftChild[*slot];
        code <<= 1;
      }
      *slot = static_cast<uint16_t>(s);
    }
    start[L] = next;
  }
  if (lookup != nullptr)
    for (unsigned i = firstRoot; i < tableSize; ++i) lookup[i] = table[i];
  return true;
}

unsigned DecodeCode(BitReader& reader, const TreeStore& trees, const uint16_t* table, int tableBits, unsigned n,
                    const uint8_t* lengths) {
  return DecodeWithTable(reader, trees, table, tableBits, n, lengths);
}
