// SHA-1 and SHA-256 over a stream of bytes: the digests Authenticode
// signatures carry (pe_signature.cpp).
#pragma once
#include <stddef.h>
#include <stdint.h>

enum DigestKind { DigestSha1, DigestSha256 };

struct Digest {
  DigestKind kind;
  uint32_t state[8];
  uint8_t block[64];
  uint32_t blockBytes;
  uint64_t totalBytes;
};

// The digest's length in bytes: 20 or 32.
uint32_t DigestBytes(DigestKind kind);
void StartDigest(Digest* digest, DigestKind kind);
void AddToDigest(Digest* digest, const uint8_t* bytes, size_t count);
// Writes DigestBytes(kind) bytes.
void FinishDigest(Digest* digest, uint8_t* out);
