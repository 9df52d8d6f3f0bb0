// A most-significant-bit-first bit stream as the decoders' bit reader takes
// it, and the exact joining of streams written apart (one per chunk).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

class BitSink {
 public:
  // Appends the low `width` (0 to 32) bits of `value`, highest first.
  void Put(uint32_t value, int width) {
    if (width == 0) return;
    uint64_t masked = width == 32 ? value : value & ((1u << width) - 1);
    pending_ = (pending_ << width) | masked;
    pendingBits_ += width;
    while (pendingBits_ >= 8) {
      pendingBits_ -= 8;
      bytes_.push_back(static_cast<uint8_t>(pending_ >> pendingBits_));
    }
    pending_ &= (1u << pendingBits_) - 1;
  }
  void PutOnes(int count) {
    for (; count > 16; count -= 16) Put(0xFFFF, 16);
    Put((1u << count) - 1, count);
  }
  // Appends the whole of `other`, bit for bit, as if written here.
  void Append(const BitSink& other) {
    if (pendingBits_ == 0) {
      bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    } else {
      for (uint8_t byte : other.bytes_) Put(byte, 8);
    }
    Put(static_cast<uint32_t>(other.pending_), other.pendingBits_);
  }
  uint64_t BitCount() const { return bytes_.size() * 8ull + static_cast<uint64_t>(pendingBits_); }
  uint64_t ByteCount() const { return bytes_.size() + (pendingBits_ > 0 ? 1 : 0); }
  // The whole bytes so far; Finish pads the last one with zero bits.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  void Finish() {
    if (pendingBits_ > 0) Put(0, 8 - pendingBits_);
  }
  // Forgets the whole bytes, which the caller has written out; the bits of
  // the byte not yet whole stay.
  void DropWholeBytes() { bytes_.clear(); }
  void Clear() {
    bytes_.clear();
    pending_ = 0;
    pendingBits_ = 0;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t pending_ = 0;  // the low pendingBits_ bits wait for a whole byte
  int pendingBits_ = 0;
};
