#include "coregraphics/resample/kernels_avx2.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VOQ_HAVE_AVX2_KERNELS 1
#endif

#include "coregraphics/resample/kernels.h"

namespace cg::resample::avx2 {

#if defined(VOQ_HAVE_AVX2_KERNELS)

namespace {

constexpr int kHorizontalShift = kWeightBits - kIntermediateBits;
constexpr int kVerticalShift = kWeightBits + kIntermediateBits;

int32_t pairAt(const int16_t* w) {
  int32_t v;
  std::memcpy(&v, w, sizeof v);
  return v;
}

__attribute__((target("avx2"))) inline __m256i twoLanes(const uint8_t* lo, const uint8_t* hi) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

__attribute__((target("avx2"))) inline __m256i twoLanes8(const uint8_t* lo, const uint8_t* hi) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo))),
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(hi)), 1);
}

__attribute__((target("avx2"))) inline __m256i pairs(int32_t lo, int32_t hi) {
  return _mm256_set_epi32(hi, hi, hi, hi, lo, lo, lo, lo);
}

std::atomic<bool> enabled{true};

}  // namespace

bool available() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && enabled.load(std::memory_order_relaxed);
}

void setEnabled(bool on) { enabled.store(on, std::memory_order_relaxed); }

__attribute__((target("avx2"))) size_t filterRow4(const uint8_t* src, int offset, const Taps& t,
                                                  int16_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i round = _mm256_set1_epi32(1 << (kHorizontalShift - 1));
  const size_t count = t.start.size();
  const int n = t.n;
  size_t i = 0;
  // Output i in the low lane, i + 1 in the high one: the SSE2 loop's steps, twice.
  for (; i + 1 < count; i += 2) {
    const uint8_t* p0 = src + 4 * size_t(t.start[i] - offset);
    const uint8_t* p1 = src + 4 * size_t(t.start[i + 1] - offset);
    const int16_t* w0 = &t.weights[i * size_t(n)];
    const int16_t* w1 = w0 + n;
    __m256i acc = zero;
    int k = 0;
    for (; k + 3 < n; k += 4) {
      const __m256i px = twoLanes(p0 + 4 * k, p1 + 4 * k);
      const __m256i next = _mm256_srli_si256(px, 4);
      const __m256i a = _mm256_unpacklo_epi8(_mm256_unpacklo_epi8(px, next), zero);
      const __m256i b = _mm256_unpacklo_epi8(_mm256_unpackhi_epi8(px, next), zero);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(a, pairs(pairAt(w0 + k), pairAt(w1 + k))));
      acc = _mm256_add_epi32(acc,
                             _mm256_madd_epi16(b, pairs(pairAt(w0 + k + 2), pairAt(w1 + k + 2))));
    }
    for (; k + 1 < n; k += 2) {
      const __m256i px = twoLanes8(p0 + 4 * k, p1 + 4 * k);
      const __m256i a =
          _mm256_unpacklo_epi8(_mm256_unpacklo_epi8(px, _mm256_srli_si256(px, 4)), zero);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(a, pairs(pairAt(w0 + k), pairAt(w1 + k))));
    }
    if (k < n) {
      int32_t one0, one1;
      std::memcpy(&one0, p0 + 4 * k, 4);
      std::memcpy(&one1, p1 + 4 * k, 4);
      const __m256i px = _mm256_set_epi32(0, 0, 0, one1, 0, 0, 0, one0);
      const __m256i a = _mm256_unpacklo_epi16(_mm256_unpacklo_epi8(px, zero), zero);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(a, pairs(uint16_t(w0[k]), uint16_t(w1[k]))));
    }
    acc = _mm256_srai_epi32(_mm256_add_epi32(acc, round), kHorizontalShift);
    const __m256i packed = _mm256_packs_epi32(acc, acc);  // per lane: 4 values, twice
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i + 4),
                     _mm256_extracti128_si256(packed, 1));
  }
  return i;
}

__attribute__((target("avx2"))) int combine(const int16_t* const* rows, const int16_t* w, int n,
                                            int values, uint8_t* out, int alphaLane) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i round = _mm256_set1_epi32(1 << (kVerticalShift - 1));
  const __m256i low = _mm256_set1_epi32(0xFF);
  const __m128i laneShift = _mm_cvtsi32_si128(8 * std::max(alphaLane, 0));
  int x = 0;
  for (; x + 32 <= values; x += 32) {
    __m256i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
    int k = 0;
    for (; k + 1 < n; k += 2) {
      const __m256i wv = _mm256_set1_epi32(pairAt(w + k));
      const int16_t* r0 = rows[k] + x;
      const int16_t* r1 = rows[k + 1] + x;
      const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0));
      const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + 16));
      const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1));
      const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + 16));
      acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi16(a0, b0), wv));
      acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi16(a0, b0), wv));
      acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi16(a1, b1), wv));
      acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi16(a1, b1), wv));
    }
    if (k < n) {
      const __m256i wv = _mm256_set1_epi32(uint16_t(w[k]));
      const int16_t* r0 = rows[k] + x;
      const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0));
      const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + 16));
      acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi16(a0, zero), wv));
      acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi16(a0, zero), wv));
      acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi16(a1, zero), wv));
      acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi16(a1, zero), wv));
    }
    acc0 = _mm256_srai_epi32(_mm256_add_epi32(acc0, round), kVerticalShift);
    acc1 = _mm256_srai_epi32(_mm256_add_epi32(acc1, round), kVerticalShift);
    acc2 = _mm256_srai_epi32(_mm256_add_epi32(acc2, round), kVerticalShift);
    acc3 = _mm256_srai_epi32(_mm256_add_epi32(acc3, round), kVerticalShift);
    // The unpacks and packs work within each 128-bit lane, so the lanes come back in
    // order: low lane values x..x+7 and x+16..x+23, high lane x+8..x+15 and x+24..x+31.
    __m256i bytes =
        _mm256_packus_epi16(_mm256_packs_epi32(acc0, acc1), _mm256_packs_epi32(acc2, acc3));
    bytes = _mm256_permute4x64_epi64(bytes, 0xD8);
    if (alphaLane >= 0) {
      __m256i a = _mm256_and_si256(_mm256_srl_epi32(bytes, laneShift), low);
      a = _mm256_or_si256(a, _mm256_slli_epi32(a, 8));
      a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
      bytes = _mm256_min_epu8(bytes, a);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), bytes);
  }
  return x;
}

__attribute__((target("avx2"))) size_t sumColumns(const uint8_t* first, size_t stride, int rows,
                                                  size_t n, uint16_t* sums) {
  const __m256i zero = _mm256_setzero_si256();
  size_t done = 0;
  for (; done + 64 <= n; done += 64) {
    __m256i a = zero, b = zero, c = zero, d = zero;
    const uint8_t* in = first + done;
    for (int y = 0; y < rows; ++y, in += stride) {
      _mm_prefetch(reinterpret_cast<const char*>(in) + 2048, _MM_HINT_T0);
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
      const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
      a = _mm256_add_epi16(a, _mm256_unpacklo_epi8(v, zero));
      b = _mm256_add_epi16(b, _mm256_unpackhi_epi8(v, zero));
      c = _mm256_add_epi16(c, _mm256_unpacklo_epi8(w, zero));
      d = _mm256_add_epi16(d, _mm256_unpackhi_epi8(w, zero));
    }
    // Per 128-bit lane the unpacks give bytes 0-7 and 8-15 of each half: put them back
    // in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + done),
                        _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + done + 16),
                        _mm256_permute2x128_si256(a, b, 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + done + 32),
                        _mm256_permute2x128_si256(c, d, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + done + 48),
                        _mm256_permute2x128_si256(c, d, 0x31));
  }
  return done;
}

#else

bool available() { return false; }
size_t sumColumns(const uint8_t*, size_t, int, size_t, uint16_t*) { return 0; }
void setEnabled(bool) {}
size_t filterRow4(const uint8_t*, int, const Taps&, int16_t*) { return 0; }
int combine(const int16_t* const*, const int16_t*, int, int, uint8_t*, int) { return 0; }

#endif

}  // namespace cg::resample::avx2
