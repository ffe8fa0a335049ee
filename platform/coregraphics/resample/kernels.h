// The inner loops of the two resampling passes.
//
// The horizontal pass turns 8-bit source pixels into 16-bit intermediate values with
// 6 fraction bits; the vertical pass turns those back into bytes. Keeping the
// intermediate wide avoids rounding twice.
#pragma once

#include <cstdint>

#include "coregraphics/resample/taps.h"

namespace cg::resample {

constexpr int kIntermediateBits = 6;

// Filters one row: pixel k of the source is at src + channels·(k − offset). Writes
// taps.start.size() outputs of `channels` values (1 or 4) each.
void filterRow(const uint8_t* src, int offset, int channels, const Taps& taps, int16_t* out);

// Combines n intermediate rows with the weights into `values` bytes. With an alpha
// lane (0..3, four channels), colour is kept at or below alpha, as premultiplied
// pixels must be after a filter with negative lobes.
void combineRows(const int16_t* const* rows, const int16_t* weights, int n, int values,
                 uint8_t* out, int alphaLane);

}  // namespace cg::resample
