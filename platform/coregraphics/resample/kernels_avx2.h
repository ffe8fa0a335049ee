// AVX2 forms of the resampling loops (kernels.cpp), for processors that have it: the
// same arithmetic on two output pixels (horizontal) or 32 values (vertical) at a time,
// so the results are identical to the SSE2 and scalar loops'. Chosen at run time by a
// plain check of the processor, not an ifunc: ThreadSanitizer builds run them too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "coregraphics/resample/taps.h"

namespace cg::resample::avx2 {

// True when the processor has AVX2 and they are not switched off.
bool available();
// Switches them off (or on again, where the processor has AVX2): lets tests and
// benchmarks compare them with the SSE2 loops.
void setEnabled(bool enabled);

// filterRow for four channels, of the outputs but an odd last one; returns how many it
// did.
size_t filterRow4(const uint8_t* src, int offset, const Taps& taps, int16_t* out);

// The vertical combination of the first values (a multiple of 32) of the rows, with
// colour clamped to alpha when alphaLane >= 0; returns how many values it did.
int combine(const int16_t* const* rows, const int16_t* weights, int n, int values, uint8_t* out,
            int alphaLane);

// The column sums of `rows` rows of bytes `stride` apart, for the first values of n (a
// multiple of 64); returns how many it did.
size_t sumColumns(const uint8_t* first, size_t stride, int rows, size_t n, uint16_t* sums);

}  // namespace cg::resample::avx2
