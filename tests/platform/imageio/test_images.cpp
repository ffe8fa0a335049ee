/*
 * Builds repeatable test data: pixel buffers of a requested layout, and an ICC profile put
 * together byte by byte. Pixels are made and changed as wide rows, 16 bits per channel with alpha
 * last, and the imageio row functions carry these to and from the buffer's own layout, so
 * makeImage and makeAlphaBinary need no case per bit depth or channel order. Random values come
 * from a given or fixed seed, so equal arguments give equal data.
 */
#include "test_images.h"

#include <algorithm>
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
  // Spreads a sample over the 16-bit range: 8 bits give 65535 / 255 = 257, so 255 becomes 65535; 1
  // bit gives 65535, so samples are 0 or full.
  const uint32_t scale = 65535 / maxv;
  std::vector<std::vector<uint16_t>> palette;
  auto randomPixel = [&] {
    std::vector<uint16_t> p(wc);
    for (int k = 0; k < wc; ++k) p[k] = uint16_t((rng() % (maxv + 1)) * scale);
    // The alpha value is drawn and then overwritten, so a seed gives the same colours with and
    // without alpha.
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
      // An 8-bit alpha of 127 is 32639 when widened and becomes 0; 128 is 32896 and becomes full.
      a = a >= 32768 ? 65535 : 0;
    }
    imageio::writeWideRow(px, y, row.data());
  }
}

std::vector<uint8_t> makeIccProfile(const char* colorSpace) {
  // The header, a tag table of one entry, and that tag: a copyright text of varied
  // characters, so that the profile does not deflate to less than libpng reads.
  constexpr size_t kHeader = 128, kTable = 4 + 12, kText = 200;
  std::vector<uint8_t> p(kHeader + kTable + 8 + kText, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[at + k] = uint8_t(v >> (24 - 8 * k));
  };
  auto put4 = [&](size_t at, const char* text) { std::copy(text, text + 4, p.begin() + at); };
  put32(0, uint32_t(p.size()));
  put32(8, 0x02100000);  // version 2.1
  put4(12, "mntr");
  put4(16, colorSpace);
  put4(20, "XYZ ");
  put4(36, "acsp");
  put32(68, 0x0000F6D6);  // the D50 illuminant
  put32(72, 0x00010000);
  put32(76, 0x0000D32D);
  put32(kHeader, 1);
  put4(kHeader + 4, "cprt");
  put32(kHeader + 8, kHeader + kTable);
  put32(kHeader + 12, 8 + kText);
  put4(kHeader + kTable, "text");
  std::mt19937 rng(7);
  // Stops one short of kText, so the last byte stays zero and ends the string; the others are
  // printable, 32 to 126.
  for (size_t i = 0; i + 1 < kText; ++i) p[kHeader + kTable + 8 + i] = uint8_t(' ' + rng() % 95);
  return p;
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
