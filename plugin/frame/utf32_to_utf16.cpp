#include "frame/utf32_to_utf16.h"

#include <cstring>

namespace voq {

size_t TranscodeUTF32ToUTF16(const uint8_t* input, size_t inputValues, uint16_t* output) {
  size_t written = 0;
  for (size_t i = 0; i < inputValues; ++i) {
    uint32_t c;
    std::memcpy(&c, input + i * 4, 4);
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c <= 0xFFFF) {
      output[written++] = static_cast<uint16_t>(c);
    } else if (c < 0x110000) {
      output[written++] = static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
      output[written++] = static_cast<uint16_t>(0xDC00 | (c & 0x3FF));
    } else {
      output[written++] = 0xFFFD;
    }
  }
  output[written] = 0;
  return written;
}

}  // namespace voq
