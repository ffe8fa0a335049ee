// UTF-32 to UTF-16 for hosts that cannot convert UTF-32 themselves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voq {

// Units of UTF-16 output (terminator included) that `inputValues` UTF-32 values may need.
constexpr size_t UTF16UnitsForUTF32(size_t inputValues) { return inputValues * 2 + 1; }

// Transcodes `inputValues` 32-bit values in host byte order from `input` (which need
// not be aligned) into `output`, which holds UTF16UnitsForUTF32(inputValues) units.
// Surrogate values are dropped and values from 0x110000 on become U+FFFD. A 0 unit is
// written after the last one; the result is the number of units before it.
size_t TranscodeUTF32ToUTF16(const uint8_t* input, size_t inputValues, uint16_t* output);

}  // namespace voq
