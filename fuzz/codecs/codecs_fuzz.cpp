// Fuzz entry point: decode every image of the input with small limits, then encode
// what decoded in each format of the table and decode that again.
#include <cstddef>
#include <cstdint>

#include "imageio/decode_limits.h"
#include "imageio/formats.h"

namespace {

bool setUp() {
  voq::imageio::DecodeLimits limits;
  limits.maxPixels = uint64_t(1) << 22;
  limits.maxBytes = uint64_t(1) << 26;
  limits.maxFrames = 64;
  voq::imageio::setDecodeLimits(limits);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  (void)ready;
  using namespace voq::imageio;
  Bytes bytes(data, size);
  auto images = decodeAllImages(bytes);
  auto first = decodeImage(bytes);
  if (!first || uint64_t(first->pixels.layout.width) * first->pixels.layout.height > (1u << 16))
    return 0;
  for (const Format& format : formats()) {
    auto encoded = encodeImage(format, first->pixels, first->properties);
    if (encoded) decodeImage(*encoded);
  }
  return 0;
}
