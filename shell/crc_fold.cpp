#include "crc_fold.h"

#include <cpuid.h>
#include <emmintrin.h>
#include <wmmintrin.h>

bool ProcessorHasCarrylessMultiply() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (ecx & bit_PCLMUL) != 0 && (edx & bit_SSE2) != 0;
}

namespace {

// The block moved forward by the distance of `keys` (early half in the low
// lane, late half in the high lane), added to `next`.
__attribute__((target("sse2,pclmul"))) inline __m128i FoldForward(__m128i block, __m128i keys,
                                                                  __m128i next) {
  __m128i early = _mm_clmulepi64_si128(block, keys, 0x00);
  __m128i late = _mm_clmulepi64_si128(block, keys, 0x11);
  return _mm_xor_si128(_mm_xor_si128(early, late), next);
}

__attribute__((target("sse2"))) inline __m128i LoadBlock(const uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

}  // namespace

// The caller's stack may hold only 4-byte alignment (a window procedure's,
// on 32-bit Windows): the function aligns its own for the vector spills.
__attribute__((target("sse2,pclmul"), force_align_arg_pointer)) int32_t FoldBlocksCarryless(
    const CarrylessFoldKeys& keys, uint32_t running, const uint8_t* bytes, int32_t count,
    uint8_t* last) {
  __m128i four = _mm_set_epi64x(static_cast<long long>(keys.fourBlocksLateHalf),
                                static_cast<long long>(keys.fourBlocksEarlyHalf));
  __m128i one = _mm_set_epi64x(static_cast<long long>(keys.oneBlockLateHalf),
                               static_cast<long long>(keys.oneBlockEarlyHalf));
  __m128i a = _mm_xor_si128(LoadBlock(bytes), _mm_cvtsi32_si128(static_cast<int>(running)));
  __m128i b = LoadBlock(bytes + 16);
  __m128i c = LoadBlock(bytes + 32);
  __m128i d = LoadBlock(bytes + 48);
  int32_t taken = 64;
  for (; count - taken >= 64; taken += 64) {
    a = FoldForward(a, four, LoadBlock(bytes + taken));
    b = FoldForward(b, four, LoadBlock(bytes + taken + 16));
    c = FoldForward(c, four, LoadBlock(bytes + taken + 32));
    d = FoldForward(d, four, LoadBlock(bytes + taken + 48));
  }
  a = FoldForward(FoldForward(FoldForward(a, one, b), one, c), one, d);
  for (; count - taken >= 16; taken += 16) a = FoldForward(a, one, LoadBlock(bytes + taken));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last), a);
  return taken;
}
