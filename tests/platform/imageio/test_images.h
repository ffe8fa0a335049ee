// Synthetic images for round trips: every layout the codecs take, filled with a
// seeded pattern that touches every sample value.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "imageio/formats.h"
#include "imageio/pixel_buffer.h"

namespace voq::testing {

struct LayoutCase {
  const char* name;
  imageio::ColorModel model;
  bool alpha;
  int bits;
  bool premultiplied = false;
  bool alphaFirst = false;
};

// A w x h buffer of the layout with pseudo-random samples (premultiplied data keeps
// colour <= alpha). colors > 0 limits the image to that many distinct pixels.
imageio::PixelBuffer makeImage(const LayoutCase& c, uint32_t w, uint32_t h, uint32_t seed,
                               int colors = 0);

// Alpha only 0 or full, for formats with one-bit transparency.
void makeAlphaBinary(imageio::PixelBuffer& px);

// A small well-formed ICC profile (one that libpng accepts) for the colour
// space "RGB ", "GRAY" or "CMYK".
std::vector<uint8_t> makeIccProfile(const char* colorSpace);

// The row of the format table with that name ("PNG"); aborts the test program when
// there is none.
const imageio::Format& format(const char* name);

}  // namespace voq::testing

namespace voq::testing {
inline void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
}  // namespace voq::testing
