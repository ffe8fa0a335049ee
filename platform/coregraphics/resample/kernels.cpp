#include "coregraphics/resample/kernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "coregraphics/resample/kernels_avx2.h"

namespace cg::resample {
namespace {

constexpr int kHorizontalShift = kWeightBits - kIntermediateBits;
constexpr int kVerticalShift = kWeightBits + kIntermediateBits;

int16_t saturate16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

void filterRowScalar(const uint8_t* src, int offset, int channels, const Taps& t, int16_t* out,
                     size_t from) {
  const size_t count = t.start.size();
  for (size_t i = from; i < count; ++i) {
    const uint8_t* p = src + size_t(channels) * size_t(t.start[i] - offset);
    const int16_t* w = &t.weights[i * size_t(t.n)];
    for (int c = 0; c < channels; ++c) {
      int32_t acc = 0;
      for (int k = 0; k < t.n; ++k) acc += int32_t(w[k]) * p[k * channels + c];
      out[i * size_t(channels) + size_t(c)] =
          saturate16((acc + (1 << (kHorizontalShift - 1))) >> kHorizontalShift);
    }
  }
}

void combineScalar(const int16_t* const* rows, const int16_t* w, int n, int from, int values,
                   uint8_t* out) {
  for (int x = from; x < values; ++x) {
    int32_t acc = 0;
    for (int k = 0; k < n; ++k) acc += int32_t(w[k]) * rows[k][x];
    out[x] = uint8_t(std::clamp((acc + (1 << (kVerticalShift - 1))) >> kVerticalShift, 0, 255));
  }
}

void clampToAlpha(uint8_t* out, int from, int values, int lane) {
  for (int x = from - from % 4; x + 3 < values; x += 4) {
    uint8_t a = out[x + lane];
    for (int c = 0; c < 4; ++c) out[x + c] = std::min(out[x + c], a);
  }
}

#if defined(__SSE2__)

int32_t pairAt(const int16_t* w) {
  int32_t v;
  std::memcpy(&v, w, sizeof v);
  return v;
}

void filterRow4(const uint8_t* src, int offset, const Taps& t, int16_t* out, size_t from) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi32(1 << (kHorizontalShift - 1));
  const size_t count = t.start.size();
  const int n = t.n;
  for (size_t i = from; i < count; ++i) {
    const uint8_t* p = src + 4 * size_t(t.start[i] - offset);
    const int16_t* w = &t.weights[i * size_t(n)];
    __m128i acc = zero;
    int k = 0;
    for (; k + 3 < n; k += 4) {
      __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * k));
      __m128i next = _mm_srli_si128(px, 4);
      __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi8(px, next), zero);  // taps k, k+1
      __m128i b = _mm_unpacklo_epi8(_mm_unpackhi_epi8(px, next), zero);  // taps k+2, k+3
      acc = _mm_add_epi32(acc, _mm_madd_epi16(a, _mm_set1_epi32(pairAt(w + k))));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(b, _mm_set1_epi32(pairAt(w + k + 2))));
    }
    for (; k + 1 < n; k += 2) {
      __m128i px = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4 * k));
      __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi8(px, _mm_srli_si128(px, 4)), zero);
      acc = _mm_add_epi32(acc, _mm_madd_epi16(a, _mm_set1_epi32(pairAt(w + k))));
    }
    if (k < n) {
      int32_t one;
      std::memcpy(&one, p + 4 * k, 4);
      __m128i a = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(one), zero), zero);
      acc = _mm_add_epi32(acc, _mm_madd_epi16(a, _mm_set1_epi32(uint16_t(w[k]))));
    }
    acc = _mm_srai_epi32(_mm_add_epi32(acc, round), kHorizontalShift);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packs_epi32(acc, acc));
  }
}

int combineSimd(const int16_t* const* rows, const int16_t* w, int n, int from, int values,
                uint8_t* out, int alphaLane) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi32(1 << (kVerticalShift - 1));
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128i laneShift = _mm_cvtsi32_si128(8 * std::max(alphaLane, 0));
  int x = from;
  for (; x + 16 <= values; x += 16) {
    __m128i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
    int k = 0;
    for (; k + 1 < n; k += 2) {
      const __m128i wv = _mm_set1_epi32(pairAt(w + k));
      const int16_t* r0 = rows[k] + x;
      const int16_t* r1 = rows[k + 1] + x;
      __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
      __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 8));
      __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1));
      __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 8));
      acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(a0, b0), wv));
      acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(a0, b0), wv));
      acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi16(a1, b1), wv));
      acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi16(a1, b1), wv));
    }
    if (k < n) {
      const __m128i wv = _mm_set1_epi32(uint16_t(w[k]));
      const int16_t* r0 = rows[k] + x;
      __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
      __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 8));
      acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(a0, zero), wv));
      acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(a0, zero), wv));
      acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi16(a1, zero), wv));
      acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi16(a1, zero), wv));
    }
    acc0 = _mm_srai_epi32(_mm_add_epi32(acc0, round), kVerticalShift);
    acc1 = _mm_srai_epi32(_mm_add_epi32(acc1, round), kVerticalShift);
    acc2 = _mm_srai_epi32(_mm_add_epi32(acc2, round), kVerticalShift);
    acc3 = _mm_srai_epi32(_mm_add_epi32(acc3, round), kVerticalShift);
    __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc0, acc1), _mm_packs_epi32(acc2, acc3));
    if (alphaLane >= 0) {
      __m128i a = _mm_and_si128(_mm_srl_epi32(bytes, laneShift), low);
      a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
      a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
      bytes = _mm_min_epu8(bytes, a);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
  }
  return x;
}

#endif

}  // namespace

void filterRow(const uint8_t* src, int offset, int channels, const Taps& taps, int16_t* out) {
  size_t done = 0;
  if (channels == 4 && avx2::available()) done = avx2::filterRow4(src, offset, taps, out);
#if defined(__SSE2__)
  if (channels == 4) return filterRow4(src, offset, taps, out, done);
#endif
  filterRowScalar(src, offset, channels, taps, out, done);
}

void combineRows(const int16_t* const* rows, const int16_t* weights, int n, int values,
                 uint8_t* out, int alphaLane) {
  int done = 0;
  if (avx2::available()) done = avx2::combine(rows, weights, n, values, out, alphaLane);
#if defined(__SSE2__)
  done = combineSimd(rows, weights, n, done, values, out, alphaLane);
#endif
  combineScalar(rows, weights, n, done, values, out);
  if (alphaLane >= 0) clampToAlpha(out, done, values, alphaLane);
}

}  // namespace cg::resample
