#include "test_images.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "imageio/pixel_convert.h"

namespace voq::testing {

using imageio::PixelBuffer;

PixelBuffer makeImage(const LayoutCase& c, uint32_t w, uint32_t h, uint32_t seed, int colors) {
  PixelBuffer px;
  px.layout = *imageio::meshedLayout(w, h, c.model, c.alpha, c.bits, false);
  px.layout.premultiplied = c.alpha && c.premultiplied;
  px.layout.alphaFirst = c.alpha && c.alphaFirst;
  px.allocate(true);
  std::mt19937 rng(seed);
  const int wc = imageio::wideChannels(c.model);
  const uint32_t maxv = c.bits == 16 ? 65535 : (1u << c.bits) - 1;
  const uint32_t scale = 65535 / maxv;
  std::vector<std::vector<uint16_t>> palette;
  auto randomPixel = [&] {
    std::vector<uint16_t> p(wc);
    for (int k = 0; k < wc; ++k) p[k] = uint16_t((rng() % (maxv + 1)) * scale);
    if (!c.alpha) p[wc - 1] = 65535;
    return p;
  };
  for (int i = 0; i < colors; ++i) palette.push_back(randomPixel());
  std::vector<uint16_t> row(size_t(w) * wc);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      auto p = colors ? palette[rng() % colors] : randomPixel();
      std::copy(p.begin(), p.end(), row.begin() + size_t(x) * wc);
    }
    imageio::writeWideRow(px, y, row.data());
  }
  return px;
}

void makeAlphaBinary(PixelBuffer& px) {
  const int wc = imageio::wideChannels(px.layout.model);
  std::vector<uint16_t> row(size_t(px.layout.width) * wc);
  for (uint32_t y = 0; y < px.layout.height; ++y) {
    imageio::readWideRow(px, y, row.data());
    for (uint32_t x = 0; x < px.layout.width; ++x) {
      uint16_t& a = row[size_t(x) * wc + wc - 1];
      a = a >= 32768 ? 65535 : 0;
    }
    imageio::writeWideRow(px, y, row.data());
  }
}

const imageio::Format& format(const char* name) {
  const imageio::Format* f = imageio::formatNamed(name);
  if (!f) {
    std::fprintf(stderr, "no format %s in the table\n", name);
    std::abort();
  }
  return *f;
}

}  // namespace voq::testing
