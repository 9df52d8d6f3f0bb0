/*
 * Computes SHA-1 or SHA-256 over bytes that arrive in pieces of any size. StartDigest sets the
 * initial state, AddToDigest gathers the bytes into 64-byte blocks and compresses each full one
 * into the state, and FinishDigest pads the last block and writes the result. The calls go in that
 * order, and the state is used up at the end: another message needs a new StartDigest. The two
 * kinds share the block handling and the padding and differ in compression, initial state and
 * output length.
 */
#include "digest.h"

#include <string.h>

namespace {

// `bits` has to be 1 to 31: with 0 the other shift would be by 32, which is undefined for a 32-bit
// value.
uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }
uint32_t RotateRight(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

// Both digests read their words big-endian: bytes 01 02 03 04 give 0x01020304 on any processor.
uint32_t Be32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

void CompressSha1(uint32_t* state, const uint8_t* block) {
  uint32_t words[80];
  for (int i = 0; i < 16; ++i) words[i] = Be32(block + 4 * i);
  // Each word depends on earlier ones, so the array is filled upwards.
  for (int i = 16; i < 80; ++i) words[i] = RotateLeft(words[i - 3] ^ words[i - 8] ^ words[i - 14] ^ words[i - 16], 1);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t mix, constant;
    if (i < 20) {
      mix = (b & c) | (~b & d);
      constant = 0x5A827999u;
    } else if (i < 40) {
      mix = b ^ c ^ d;
      constant = 0x6ED9EBA1u;
    } else if (i < 60) {
      mix = (b & c) | (b & d) | (c & d);
      constant = 0x8F1BBCDCu;
    } else {
      mix = b ^ c ^ d;
      constant = 0xCA62C1D6u;
    }
    uint32_t next = RotateLeft(a, 5) + mix + e + constant + words[i];
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  // The old state is added to the result of the rounds, which chains this block to those before
  // it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

const uint32_t kSha256Rounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

void CompressSha256(uint32_t* state, const uint8_t* block) {
  uint32_t words[64];
  for (int i = 0; i < 16; ++i) words[i] = Be32(block + 4 * i);
  for (int i = 16; i < 64; ++i) {
    // The last term is a shift, not a rotation, here and in `high`.
    uint32_t low = RotateRight(words[i - 15], 7) ^ RotateRight(words[i - 15], 18) ^ (words[i - 15] >> 3);
    uint32_t high = RotateRight(words[i - 2], 17) ^ RotateRight(words[i - 2], 19) ^ (words[i - 2] >> 10);
    words[i] = words[i - 16] + low + words[i - 7] + high;
  }
  // v[0] to v[7] are the standard's working variables a to h.
  uint32_t v[8];
  memcpy(v, state, sizeof v);
  for (int i = 0; i < 64; ++i) {
    uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
    uint32_t first = v[7] + (RotateRight(v[4], 6) ^ RotateRight(v[4], 11) ^ RotateRight(v[4], 25)) + choose +
                     kSha256Rounds[i] + words[i];
    uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    uint32_t second = (RotateRight(v[0], 2) ^ RotateRight(v[0], 13) ^ RotateRight(v[0], 22)) + majority;
    // Moves every variable up one place; the ranges overlap, hence memmove. `first` and `second`
    // are computed before it because they need the old places; after it v[4] holds the old v[3].
    memmove(v + 1, v, 7 * sizeof v[0]);
    v[4] += first;
    v[0] = first + second;
  }
  for (int i = 0; i < 8; ++i) state[i] += v[i];
}

void Compress(Digest* digest) {
  if (digest->kind == DigestSha1)
    CompressSha1(digest->state, digest->block);
  else
    CompressSha256(digest->state, digest->block);
  digest->blockBytes = 0;
}

}  // namespace

uint32_t DigestBytes(DigestKind kind) { return kind == DigestSha1 ? 20 : 32; }

void StartDigest(Digest* digest, DigestKind kind) {
  static const uint32_t kSha1Start[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  static const uint32_t kSha256Start[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                           0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
  // Also clears state[5] to state[7], which SHA-1 does not use.
  memset(digest, 0, sizeof *digest);
  digest->kind = kind;
  if (kind == DigestSha1)
    memcpy(digest->state, kSha1Start, sizeof kSha1Start);
  else
    memcpy(digest->state, kSha256Start, sizeof kSha256Start);
}

void AddToDigest(Digest* digest, const uint8_t* bytes, size_t count) {
  digest->totalBytes += count;
  while (count > 0) {
    // With 40 bytes waiting and 100 added, 24 fill the block, 64 make another, and 12 stay for the
    // next call.
    size_t take = 64 - digest->blockBytes;
    if (take > count) take = count;
    memcpy(digest->block + digest->blockBytes, bytes, take);
    digest->blockBytes += static_cast<uint32_t>(take);
    bytes += take;
    count -= take;
    // Compressed as soon as it is full, so between calls blockBytes is at most 63 and FinishDigest
    // has room for its 0x80.
    if (digest->blockBytes == 64) Compress(digest);
  }
}

void FinishDigest(Digest* digest, uint8_t* out) {
  // The length is that of the message alone, taken before the padding.
  uint64_t bits = digest->totalBytes * 8;
  digest->block[digest->blockBytes++] = 0x80;
  // The last 8 bytes of a block hold the length. A message tail of 55 bytes becomes 56 with the
  // 0x80 and still fits; one of 56 becomes 57, so this block is filled with zeros and the length
  // goes into another.
  if (digest->blockBytes > 56) {
    memset(digest->block + digest->blockBytes, 0, 64 - digest->blockBytes);
    Compress(digest);
  }
  memset(digest->block + digest->blockBytes, 0, 56 - digest->blockBytes);
  // Big-endian: for a 3-byte message the 24 bits land in block[63].
  for (int i = 0; i < 8; ++i) digest->block[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Compress(digest);
  // 5 words for SHA-1, 8 for SHA-256, each written high byte first.
  uint32_t words = DigestBytes(digest->kind) / 4;
  for (uint32_t i = 0; i < words; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(digest->state[i] >> (24 - 8 * j));
}
