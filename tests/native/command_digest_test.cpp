// The digests quorvex-sfx computes to check Authenticode signatures,
// against the published test vectors: messages that end inside the last
// block, exactly where the length no longer fits (56 bytes), and across
// many blocks fed in uneven pieces.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "programs/quorvex-sfx/digest.h"

namespace {

std::string Hex(const uint8_t* bytes, uint32_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// The digest of `repeat` copies of `text`, fed `piece` bytes at a time.
std::string DigestOf(DigestKind kind, const std::string& text, int repeat, size_t piece) {
  std::string message;
  for (int i = 0; i < repeat; ++i) message += text;
  Digest digest;
  StartDigest(&digest, kind);
  for (size_t at = 0; at < message.size(); at += piece)
    AddToDigest(&digest, reinterpret_cast<const uint8_t*>(message.data()) + at,
                message.size() - at < piece ? message.size() - at : piece);
  uint8_t out[32];
  FinishDigest(&digest, out);
  return Hex(out, DigestBytes(kind));
}

struct Vector {
  DigestKind kind;
  const char* text;
  int repeat;
  const char* expected;
};

const Vector kVectors[] = {
    {DigestSha1, "", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {DigestSha1, "abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {DigestSha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {DigestSha1, "a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {DigestSha256, "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {DigestSha256, "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {DigestSha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {DigestSha256, "a", 1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(CommandDigest, PublishedVectorsWholeAndInPieces) {
  for (const Vector& vector : kVectors) {
    for (size_t piece : {size_t(1), size_t(7), size_t(64), size_t(1000003)}) {
      if (vector.repeat > 1000 && piece < 7) continue;
      EXPECT_EQ(DigestOf(vector.kind, vector.text, vector.repeat, piece), vector.expected)
          << (vector.kind == DigestSha1 ? "SHA-1" : "SHA-256") << " of " << vector.repeat << " x \"" << vector.text
          << "\" in pieces of " << piece;
    }
  }
}

}  // namespace
