// GB/s of each layout conversion the codecs and the bitmap contexts use, on a 4032 x 3024
// picture, next to memcpy of the same bytes (the larger of source and result) between
// two buffers touched before, measured in the same run: the row loops into memory
// touched before ("new"), the whole convertPixels call with its new buffer ("call"),
// and the wide-row path (16-bit rows, what every conversion did before) as a second
// baseline. Freed heap blocks stay with the allocator (as after a warm-up); --cold
// keeps glibc's defaults.
//
//   conversions_bench [--runs N] [--cold]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_color_space.h"
#include "coregraphics/cg_context.h"
#include "coregraphics/cg_data_provider.h"
#include "coregraphics/cg_image.h"
#include "coregraphics/raster/pixel_convert.h"
#include "coregraphics/raster/pixel_layout.h"
#include "imageio/pixel_convert.h"
#include "imageio/row_convert.h"
#include "objc/autorelease_pool.h"

namespace {

using Clock = std::chrono::steady_clock;
using voq::imageio::ColorModel;
using voq::imageio::PixelBuffer;
using voq::imageio::PixelLayout;

// One picture is 12,192,768 pixels, so 48,771,072 bytes at 4 bytes a pixel. Every buffer, row
// length and throughput figure below derives from these two constants.
constexpr uint32_t kWidth = 4032, kHeight = 3024;
// Must stay at least 1, because medianMs indexes the middle of a vector with this many entries;
// main clamps the option for that reason.
int gRuns = 15;

// Calls work once untimed, so first-use costs stay out of the figures, then gRuns times timed.
// With an even count the upper of the two middle values is returned: 4 runs give index 2, the
// third smallest.
double medianMs(const std::function<void()>& work) {
  work();
  std::vector<double> t;
  for (int i = 0; i < gRuns; ++i) {
    // Declared before the clock is read and drained after the time is stored, so releasing
    // autoreleased objects is not timed.
    objc::AutoreleasePool pool;
    const auto start = Clock::now();
    work();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Decimal gigabytes: ms * 1e6 is seconds times 1e9. For example 48,771,072 bytes in 10 ms give
// 4.88 GB/s.
double gbps(size_t bytes, double ms) { return double(bytes) / (ms * 1e6); }

struct Layout {
  const char* name;
  ColorModel model;
  int alpha;  // 0 none, 1 first, 2 last
  bool premultiplied;
  int bits;
  int padBytes;  // a skip sample
};

// Takes the standard layout for the model and depth, then overrides what the table row says
// differently. The row length comes last because it depends on the padded pixel size.
PixelLayout layoutOf(const Layout& d) {
  PixelLayout l =
      *voq::imageio::meshedLayout(kWidth, kHeight, d.model, d.alpha != 0, d.bits, false);
  l.alphaFirst = d.alpha == 1;
  l.premultiplied = d.premultiplied;
  // One pad byte turns a 24-bit RGB pixel into 32 bits, so a row grows from 12,096 to 16,128
  // bytes.
  l.bitsPerPixel = uint16_t(l.bitsPerPixel + 8 * d.padBytes);
  l.bytesPerRow = size_t(kWidth) * l.bitsPerPixel / 8;
  return l;
}

// Photograph-like samples: smooth shading with noise; alpha opaque with a soft edge and
// transparent parts, as drawn images have.
PixelBuffer picture(const PixelLayout& l, bool translucent) {
  PixelBuffer px;
  px.layout = l;
  px.allocate(false);
  // A fixed seed gives the same samples on every run and for every layout with the same channels
  // and translucency, so figures can be compared.
  std::mt19937 random(7);
  std::vector<uint16_t> row(size_t(kWidth) * voq::imageio::wideChannels(l.model));
  // The last wide channel is alpha, whatever the model; the loop over c stops before it and the
  // edge logic below fills it.
  const int wc = voq::imageio::wideChannels(l.model);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      // Colour samples reach at most 59,999 + 3,999 = 63,998, within 16 bits. The factor c + 1
      // gives each channel its own vertical gradient.
      for (int c = 0; c + 1 < wc; ++c)
        row[x * wc + c] = uint16_t(std::clamp<int>(
            int((x * 13 + y * 7 * (c + 1)) % 60000) + int(random() % 4000), 0, 65535));
      // Distance to the nearer of the left and right borders, 0 in the outermost columns; top and
      // bottom play no part.
      const uint32_t edge = std::min(x, kWidth - 1 - x);
      // Translucent alpha lies in 20,000 to 59,999, so no pixel is fully opaque or fully clear and
      // shortcuts for those cases cannot help. Otherwise alpha ramps from 0 at the border to 63 *
      // 1024 = 64,512, then is opaque from column 64 inwards, leaving 128 of the 4,032 columns for
      // the soft edges.
      row[x * wc + wc - 1] = translucent ? uint16_t(20000 + random() % 40000)
                             : edge < 64 ? uint16_t(edge * 1024)
                                         : 65535;
    }
    voq::imageio::writeWideRow(px, y, row.data());
  }
  return px;
}

// The conversion as it was done before: every row through 16-bit wide rows.
void wideRowPath(const PixelBuffer& src, PixelBuffer& dst, bool flatten) {
  // The two scratch rows are allocated once per call and reused for every row, so their cost is
  // part of the timed path but small.
  std::vector<uint16_t> in(size_t(kWidth) * voq::imageio::wideChannels(src.layout.model));
  std::vector<uint16_t> out(size_t(kWidth) * voq::imageio::wideChannels(dst.layout.model));
  for (uint32_t y = 0; y < kHeight; ++y) {
    voq::imageio::readWideRow(src, y, in.data());
    voq::imageio::convertWideRow(in.data(), src.layout.model, out.data(), dst.layout.model, kWidth);
    // Has to run while the row is still wide and carries alpha: the targets that ask for
    // flattening are RGB without alpha, so after the write there would be nothing left to blend
    // with.
    if (flatten) voq::imageio::flattenWideRowOnWhite(out.data(), dst.layout.model, kWidth);
    voq::imageio::writeWideRow(dst, y, out.data());
  }
}

double memcpyMs(size_t bytes) {
  // Static, so the storage is kept from one call to the next. The assigns below write every byte
  // before timing starts, which is what makes both buffers already touched.
  static std::vector<uint8_t> a, b;
  a.assign(bytes, 1);
  b.assign(bytes, 2);
  return medianMs([&] { std::memcpy(b.data(), a.data(), bytes); });
}

void codecConversions() {
  // Every pair the codecs' encoders and NSBitmapImageRep ask for, and their reverse.
  const Layout RGB{"RGB", ColorModel::RGB, 0, false, 8, 0};
  const Layout RGBX{"RGBX", ColorModel::RGB, 0, false, 8, 1};
  const Layout RGBA{"RGBA", ColorModel::RGB, 2, false, 8, 0};
  const Layout RGBAP{"RGBA premultiplied", ColorModel::RGB, 2, true, 8, 0};
  const Layout ARGBP{"ARGB premultiplied", ColorModel::RGB, 1, true, 8, 0};
  const Layout Gray{"grey", ColorModel::Gray, 0, false, 8, 0};
  const Layout GrayA{"grey+alpha", ColorModel::Gray, 2, false, 8, 0};
  const Layout RGB16{"RGB 16", ColorModel::RGB, 0, false, 16, 0};
  const Layout RGBA16{"RGBA 16", ColorModel::RGB, 2, false, 16, 0};
  struct Pair {
    Layout from, to;
    // Blend onto white instead of just dropping alpha; set only for pairs whose target has no
    // alpha.
    bool flatten;
    const char* what;
    bool translucent = false;  // else opaque but for soft edges
  };
  const Pair pairs[] = {
      {RGB, RGBA, false, "RGB -> RGBA"},
      {RGBA, RGB, false, "RGBA -> RGB (alpha dropped)"},
      {RGBX, RGB, false, "RGBX -> RGB (drawn bitmap -> JPEG, BMP, TIFF)"},
      {RGB, RGBX, false, "RGB -> RGBX"},
      {RGBA, RGBAP, false, "RGBA -> premultiplied"},
      {RGBAP, RGBA, false, "premultiplied -> RGBA (drawn bitmap -> PNG, GIF, BMP)"},
      {ARGBP, RGBA, false, "ARGB premultiplied -> RGBA"},
      {RGBA, RGBAP, false, "RGBA -> premultiplied, every pixel translucent", true},
      {RGBAP, RGBA, false, "premultiplied -> RGBA, every pixel translucent", true},
      {RGBA, RGB, true, "RGBA onto white -> RGB (JPEG)"},
      {RGBAP, RGB, true, "premultiplied onto white -> RGB"},
      {RGB, Gray, false, "RGB -> grey"},
      {Gray, RGB, false, "grey -> RGB"},
      {GrayA, RGBA, false, "grey+alpha -> RGBA"},
      {RGB, RGB16, false, "RGB 8 -> 16 bits"},
      {RGB16, RGB, false, "RGB 16 -> 8 bits"},
      {RGBA16, RGBA, false, "RGBA 16 -> 8 bits (PNG, TIFF 8-bit)"},
  };
  // new/mc is a time ratio where 1 means as fast as memcpy and lower is better; wide/new is the
  // speedup over the wide rows. With new 6 ms, memcpy 4 ms and wide 60 ms they read 1.50 and 10.0.
  std::printf("%-52s %9s %9s %9s %9s %9s %8s %8s\n", "conversion (4032x3024)", "new ms", "GB/s",
              "call ms", "wide ms", "memcpy ms", "new/mc", "wide/new");
  for (const Pair& p : pairs) {
    const PixelBuffer src = picture(layoutOf(p.from), p.translucent);
    const PixelLayout target = layoutOf(p.to);
    // The larger side counts: RGB to grey is rated on the 36,578,304 source bytes, not the
    // 12,192,768 written.
    const size_t bytes = std::max(src.layout.totalBytes(), target.totalBytes());
    PixelBuffer dst;
    dst.layout = target;
    dst.allocate(true);
    // The row loop convertPixels takes, into memory touched before.
    const voq::imageio::RowConverter direct =
        voq::imageio::directRowConverter(src.layout, target, p.flatten && !target.hasAlpha);
    // An empty converter means the pair has no direct row loop. The run stops, since a pair added
    // to the table without one would have nothing to time.
    if (!direct) std::abort();
    const double ours = medianMs([&] {
      for (uint32_t y = 0; y < kHeight; ++y) direct(src.row(y), dst.row(y), kWidth);
    });
    // The whole call, which also maps the new buffer's pages.
    const double call = medianMs([&] {
      // The result dies inside the lambda, so each timed run pays for both allocating and freeing
      // it.
      auto out = voq::imageio::convertPixels(src, target, {p.flatten});
      if (!out) std::abort();
    });
    // Writes into the same dst as the direct loop, so neither of the two pays for new pages.
    const double wide = medianMs([&] { wideRowPath(src, dst, p.flatten); });
    const double mc = memcpyMs(bytes);
    std::printf("%-52s %9.2f %9.2f %9.2f %9.2f %9.2f %8.2f %8.1f\n", p.what, ours,
                gbps(bytes, ours), call, wide, mc, ours / mc, wide / ours);
  }
}

// Drawing a 4032 x 3024 image with copy into an RGBA premultiplied context of its size:
// the per-draw conversion of sources pixman cannot read as they are.
void contextConversions() {
  struct Source {
    const char* what;
    size_t bitsPerComponent, bitsPerPixel;
    CGBitmapInfo info;
    bool gray;
  };
  const Source sources[] = {
      {"RGBA straight (premultiplied per draw)", 8, 32, kCGImageAlphaLast, false},
      {"ARGB straight", 8, 32, kCGImageAlphaFirst, false},
      {"RGBA premultiplied (pixman reads it)", 8, 32, kCGImageAlphaPremultipliedLast, false},
      {"RGB 24 (pixman reads it)", 8, 24, kCGImageAlphaNone, false},
      {"grey 8", 8, 8, kCGImageAlphaNone, true},
      {"grey+alpha straight", 8, 16, kCGImageAlphaLast, true},
  };
  const size_t contextBytes = size_t(kWidth) * kHeight * 4;
  // The context draws straight into this vector, which therefore has to outlive it. Its zero fill
  // also touches the pages before the first draw.
  std::vector<uint8_t> target(contextBytes);
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  CGColorSpaceRef gray = CGColorSpaceCreateDeviceGray();
  CGContextRef context = CGBitmapContextCreate(
      target.data(), kWidth, kHeight, 8, size_t(kWidth) * 4, rgb, kCGImageAlphaPremultipliedLast);
  // Copy replaces the destination instead of blending with it, so what an earlier source left in
  // the context does not influence the next one.
  CGContextSetBlendMode(context, kCGBlendModeCopy);
  const double mc = memcpyMs(contextBytes);
  std::printf("\n%-52s %9s %9s %9s %8s\n", "CGContextDrawImage, copy (4032x3024)", "ms", "GB/s",
              "memcpy ms", "ms/mc");
  for (const Source& s : sources) {
    const size_t rowBytes = size_t(kWidth) * s.bitsPerPixel / 8;
    std::vector<uint8_t> bytes(rowBytes * kHeight);
    std::mt19937 random(3);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + random() % 16);
    // The null release callback leaves ownership with the vector, so image and provider are
    // released before bytes goes out of scope at the end of the iteration.
    CGDataProviderRef provider =
        CGDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), nullptr);
    CGImageRef image = CGImageCreate(kWidth, kHeight, s.bitsPerComponent, s.bitsPerPixel, rowBytes,
                                     s.gray ? gray : rgb, s.info, provider, nullptr, false,
                                     kCGRenderingIntentDefault);
    const double ms =
        medianMs([&] { CGContextDrawImage(context, CGRectMake(0, 0, kWidth, kHeight), image); });
    // Rated on the context's bytes for every source, so grey 8 is credited with 48,771,072 bytes
    // although it reads a quarter of that.
    std::printf("%-52s %9.2f %9.2f %9.2f %8.2f\n", s.what, ms, gbps(contextBytes, ms), mc, ms / mc);
    CGImageRelease(image);
    CGDataProviderRelease(provider);
  }
  CGContextRelease(context);
  CGColorSpaceRelease(gray);
  CGColorSpaceRelease(rgb);
}

// Core Graphics' own row conversions, alone: a source row to premultiplied 32-bit words
// (readRow, premultiplyRow), words to grey (writeGrayRow); GB/s of the larger side.
void rasterConversions() {
  struct Source {
    const char* what;
    size_t bitsPerComponent, bitsPerPixel;
    CGBitmapInfo info;
    bool gray;
  };
  const Source sources[] = {
      {"RGBA straight -> premultiplied (premultiplyRow)", 8, 32, kCGImageAlphaLast, false},
      {"ARGB straight -> premultiplied (premultiplyRow)", 8, 32, kCGImageAlphaFirst, false},
      {"RGBA straight -> words (readRow)", 8, 32, kCGImageAlphaLast | kCGBitmapByteOrder32Little,
       false},
      {"RGB 24 -> words (readRow)", 8, 24, kCGImageAlphaNone, false},
      {"RGBX -> words (readRow)", 8, 32, kCGImageAlphaNoneSkipLast, false},
      {"grey 8 -> words (readRow)", 8, 8, kCGImageAlphaNone, true},
      {"grey+alpha straight -> words (readRow)", 8, 16, kCGImageAlphaLast, true},
      {"grey+alpha premultiplied -> words (readRow)", 8, 16, kCGImageAlphaPremultipliedLast, true},
      {"RGBA 16 straight -> words (readRow)", 16, 64, kCGImageAlphaLast, false},
  };
  CGColorSpaceRef rgb = CGColorSpaceCreateDeviceRGB();
  CGColorSpaceRef gray = CGColorSpaceCreateDeviceGray();
  const size_t pixels = size_t(kWidth) * kHeight, wordBytes = pixels * 4;
  std::vector<uint8_t> words(wordBytes);
  std::printf("\n%-52s %9s %9s %9s %8s\n", "Core Graphics row conversions (4032x3024)", "ms",
              "GB/s", "memcpy ms", "ms/mc");
  for (const Source& s : sources) {
    auto layout =
        cg::raster::describePixels(s.bitsPerComponent, s.bitsPerPixel, s.gray ? gray : rgb, s.info);
    if (!layout) std::abort();
    const size_t rowBytes = size_t(kWidth) * s.bitsPerPixel / 8;
    std::vector<uint8_t> bytes(rowBytes * kHeight);
    std::mt19937 random(3);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + random() % 16);
    // Only the 16-bit RGBA source is larger than the words: 97,542,144 bytes against 48,771,072.
    const size_t moved = std::max(bytes.size(), wordBytes);
    const double ms = medianMs([&] {
      for (uint32_t y = 0; y < kHeight; ++y) {
        const uint8_t* row = bytes.data() + y * rowBytes;
        uint8_t* out = words.data() + size_t(y) * kWidth * 4;
        // premultiplyRow reports false for a layout it does not handle, and readRow then produces
        // the row. For those sources the time includes one refused call per row.
        if (!cg::raster::premultiplyRow(*layout, row, kWidth, out))
          cg::raster::readRow(*layout, row, 0, kWidth, reinterpret_cast<uint32_t*>(out), nullptr);
      }
    });
    const double mc = memcpyMs(moved);
    std::printf("%-52s %9.2f %9.2f %9.2f %8.2f\n", s.what, ms, gbps(moved, ms), mc, ms / mc);
  }
  std::vector<uint8_t> grey(pixels);
  const double ms = medianMs([&] {
    // Converts the whole picture as one row of 12,192,768 pixels. Its input is whatever the last
    // source in the table left in words, so this step has to follow the loop.
    cg::raster::writeGrayRow(reinterpret_cast<const uint32_t*>(words.data()), pixels, grey.data());
  });
  const double mc = memcpyMs(wordBytes);
  std::printf("%-52s %9.2f %9.2f %9.2f %8.2f\n", "words -> grey (writeGrayRow)", ms,
              gbps(wordBytes, ms), mc, ms / mc);
  CGColorSpaceRelease(gray);
  CGColorSpaceRelease(rgb);
}

}  // namespace

int main(int argc, char** argv) {
  bool cold = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A trailing --runs without a number falls through to the usage message. Text that is not a
    // number parses as 0 and becomes 1 run.
    if (a == "--runs" && i + 1 < argc)
      gRuns = std::max(1, std::atoi(argv[++i]));
    else if (a == "--cold")
      cold = true;
    else {
      std::fprintf(stderr, "usage: conversions_bench [--runs N] [--cold]\n");
      // 64 is the conventional EX_USAGE exit status.
      return 64;
    }
  }
  if (!cold) {
    // Set before any benchmark allocates its buffers. The limit of 1 GiB is well above the largest
    // single buffer here, the 97,542,144 bytes of the 16-bit RGBA source.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }
  std::printf("%d runs each (medians), %s memory\n\n", gRuns, cold ? "cold" : "warm");
  codecConversions();
  rasterConversions();
  contextConversions();
  return 0;
}
