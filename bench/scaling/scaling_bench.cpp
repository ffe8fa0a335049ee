// Times the high-quality scaling and the fade of image drawing against the candidates
// and baselines, in one run, on one thread:
//   ours       CGContextDrawImage at kCGInterpolationHigh into a premultiplied RGBA
//              context (the resampler, then a copy through pixman)
//   NSImage    the same through AppKit: an NSImage holding an NSBitmapImageRep of the
//              picture, drawInRect:fromRect:operation:fraction: into an
//              NSGraphicsContext over that context, at NSImageInterpolationHigh, each
//              run inside its own autorelease pool
//   resampler  the resampler alone, into a buffer
//   pixman-1   pixman's separable Lanczos-3 convolution in one pass (the baseline)
//   pixman-2   the same convolution as two one-dimensional passes
//   stb        stb_image_resize (Catmull-Rom: it has no Lanczos)
// and for the fade, CGContextDrawImage at alpha 0.5 (and NSImage at fraction 0.5)
// against pixman's OVER with a solid mask. Each case reports the median of several runs and its
// ratio to the baseline; the quality column is the mean absolute difference from a direct Lanczos-3
// in double precision (--no-quality skips it). With --write-input DIR it only writes the input
// picture as DIR/input.ppm, for bench/scaling/peers.sh.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/resample/resampler.h"
#include "objc/autorelease_pool.h"
#include "scaling_support.h"

namespace {

using scalingbench::makeInput;
using scalingbench::medianMs;

struct Lanczos {
  static double at(double x) {
    x = std::fabs(x);
    if (x >= 3) return 0;
    if (x == 0) return 1;
    double px = std::numbers::pi * x;
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
  }
};

// Direct, double precision, separable weights with the edges renormalised.
std::vector<double> reference(const std::vector<uint8_t>& src, int w, int h, int ow, int oh) {
  auto weights = [](int size, int out, std::vector<int>& start,
                    std::vector<std::vector<double>>& wt) {
    double step = double(size) / out, scale = std::max(1.0, step);
    for (int i = 0; i < out; ++i) {
      double c = (i + 0.5) * step;
      int lo = std::max(0, int(std::ceil(c - 3 * scale - 0.5)));
      int hi = std::min(size - 1, int(std::floor(c + 3 * scale - 0.5)));
      std::vector<double> v;
      double sum = 0;
      for (int k = lo; k <= hi; ++k) sum += v.emplace_back(Lanczos::at((k + 0.5 - c) / scale));
      for (double& x : v) x /= sum;
      start.push_back(lo);
      wt.push_back(v);
    }
  };
  std::vector<int> sx, sy;
  std::vector<std::vector<double>> wx, wy;
  weights(w, ow, sx, wx);
  weights(h, oh, sy, wy);
  // Horizontal then vertical in double: the same as the 2-D product kernel.
  std::vector<double> mid(size_t(ow) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < ow; ++i)
      for (size_t k = 0; k < wx[size_t(i)].size(); ++k)
        for (int c = 0; c < 4; ++c)
          mid[(size_t(y) * ow + i) * 4 + c] +=
              wx[size_t(i)][k] * src[(size_t(y) * w + sx[size_t(i)] + k) * 4 + c];
  std::vector<double> out(size_t(ow) * oh * 4);
  for (int j = 0; j < oh; ++j)
    for (size_t k = 0; k < wy[size_t(j)].size(); ++k)
      for (int i = 0; i < ow * 4; ++i)
        out[size_t(j) * ow * 4 + i] +=
            wy[size_t(j)][k] * mid[(size_t(sy[size_t(j)]) + k) * ow * 4 + i];
  return out;
}

double meanAbsDifference(const uint8_t* got, size_t stride, const std::vector<double>& ref, int ow,
                         int oh) {
  double total = 0;
  for (int y = 0; y < oh; ++y)
    for (int i = 0; i < ow * 4; ++i)
      total += std::fabs(got[size_t(y) * stride + i] -
                         std::clamp(ref[size_t(y) * ow * 4 + i], 0.0, 255.0));
  return total / (double(ow) * oh * 4);
}

pixman_image_t* wrap(pixman_format_code_t f, int w, int h, void* bits, size_t stride) {
  return pixman_image_create_bits(f, w, h, static_cast<uint32_t*>(bits), int(stride));
}

// pixman's separable convolution of src into dst, scaling by (sx, sy) source pixels per
// destination pixel; a scale of exactly 1 on an axis leaves that axis alone.
void pixmanScale(pixman_image_t* src, pixman_image_t* dst, int ow, int oh, double sx, double sy) {
  auto kernels = [](double s, pixman_kernel_t& reconstruct, pixman_kernel_t& sample) {
    if (s == 1) {
      // (impulse on both sides gives pixman an empty filter)
      reconstruct = PIXMAN_KERNEL_BOX;
      sample = PIXMAN_KERNEL_IMPULSE;
    } else if (s > 1) {
      reconstruct = PIXMAN_KERNEL_IMPULSE;
      sample = PIXMAN_KERNEL_LANCZOS3;
    } else {
      reconstruct = PIXMAN_KERNEL_LANCZOS3;
      sample = PIXMAN_KERNEL_IMPULSE;
    }
  };
  pixman_kernel_t rx, sxk, ry, syk;
  kernels(sx, rx, sxk);
  kernels(sy, ry, syk);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), rx, ry, sxk, syk, 4, 4);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, ow, oh);
  free(params);
}

// An NSImage (one reference for the caller) whose only representation is a bitmap rep
// over px, premultiplied RGBA; px must outlive it.
NSImage* nsImageOf(std::vector<uint8_t>& px, int w, int h) {
  unsigned char* planes[] = {px.data()};
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              planes, w, h, 8, 4, true, false, NSDeviceRGBColorSpace, w * 4, 32);
  if (!rep) return nullptr;
  NSImage* image = NSImage::alloc()->init();
  image->addRepresentation(rep);
  rep->release();
  return image;
}

// Makes an NSGraphicsContext over ctx current on this thread at high interpolation;
// the destructor makes no context current again.
struct CurrentContext {
  explicit CurrentContext(CGContextRef ctx) {
    objc::AutoreleasePool pool;
    NSGraphicsContext* context =
        NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(ctx, NO);
    NSGraphicsContext::setCurrentContext(context);
    context->setImageInterpolation(NSImageInterpolationHigh);
  }
  ~CurrentContext() { NSGraphicsContext::setCurrentContext(nullptr); }
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;
};

struct Row {
  std::string name;
  double ms;
  double quality;  // negative: not measured
};

void printCase(const char* title, const std::vector<Row>& rows, double baselineMs) {
  std::printf("\n%s\n", title);
  std::printf("  %-12s %10s %10s %10s\n", "candidate", "ms", "ratio", "MAD");
  for (const Row& r : rows) {
    if (r.quality >= 0)
      std::printf("  %-12s %10.2f %10.3f %10.3f\n", r.name.c_str(), r.ms, r.ms / baselineMs,
                  r.quality);
    else
      std::printf("  %-12s %10.2f %10.3f %10s\n", r.name.c_str(), r.ms, r.ms / baselineMs, "-");
  }
}

void writeInput(const std::string& dir, const std::vector<uint8_t>& px, int w, int h) {
  std::string ppm = dir + "/input.ppm";
  FILE* f = std::fopen(ppm.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (size_t i = 0; i < px.size(); i += 4) std::fwrite(&px[i], 1, 3, f);
  std::fclose(f);
  std::printf("wrote %s\n", ppm.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool quality = true;
  int runs = 7;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--no-quality") quality = false;
    if (a == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
  }
  cg::resample::setThreads(1);  // the figures are for one thread
  const int W = 4000, H = 3000;
  std::vector<uint8_t> big = makeInput(W, H);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--write-input" && i + 1 < argc) {
      writeInput(argv[i + 1], big, W, H);
      return 0;
    }

  // The 400x300 picture to enlarge: the reduced big one, so both have the same content.
  std::vector<uint8_t> small(size_t(400) * 300 * 4);
  cg::resample::Options rgba;
  rgba.alphaLane = 3;
  cg::resample::resample({big.data(), size_t(W) * 4, W, H}, {small.data(), 1600, 400, 300}, {5, 10},
                         {5, 10}, cg::resample::Filter::Lanczos3, rgba);

  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  auto imageOf = [&](std::vector<uint8_t>& px, int w, int h) {
    CGDataProviderRef p = CGDataProviderCreateWithData(nullptr, px.data(), px.size(), nullptr);
    CGImageRef img =
        CGImageCreate(size_t(w), size_t(h), 8, 32, size_t(w) * 4, space,
                      kCGImageAlphaPremultipliedLast, p, nullptr, true, kCGRenderingIntentDefault);
    CGDataProviderRelease(p);
    return img;
  };
  CGImageRef bigImage = imageOf(big, W, H);
  CGImageRef smallImage = imageOf(small, 400, 300);
  NSImage* bigNSImage = nsImageOf(big, W, H);
  NSImage* smallNSImage = nsImageOf(small, 400, 300);
  if (!bigNSImage || !smallNSImage) {
    std::fprintf(stderr, "scaling_bench: cannot make the NSImages\n");
    return 1;
  }

  struct Scale {
    const char* title;
    CGImageRef image;
    NSImage* nsImage;
    std::vector<uint8_t>* src;
    int w, h, ow, oh;
  } scales[] = {
      {"downscale 4000x3000 -> 400x300 (high)", bigImage, bigNSImage, &big, W, H, 400, 300},
      {"downscale 4000x3000 -> 2000x1500 (high)", bigImage, bigNSImage, &big, W, H, 2000, 1500},
      {"upscale 400x300 -> 1600x1200 (high)", smallImage, smallNSImage, &small, 400, 300, 1600,
       1200},
  };

  std::printf("scaling_bench: medians of %d runs, one thread; ratios to pixman-1\n", runs);
  for (const Scale& s : scales) {
    const size_t ostride = size_t(s.ow) * 4;
    std::vector<uint8_t> out(ostride * s.oh);
    std::vector<uint8_t> mid(size_t(s.ow) * s.h * 4);
    const double sx = double(s.w) / s.ow, sy = double(s.h) / s.oh;
    std::vector<double> ref;
    if (quality) ref = reference(*s.src, s.w, s.h, s.ow, s.oh);
    auto mad = [&](const uint8_t* p, size_t stride) {
      return quality ? meanAbsDifference(p, stride, ref, s.ow, s.oh) : -1.0;
    };
    std::vector<Row> rows;

    CGContextRef ctx = CGBitmapContextCreate(nullptr, size_t(s.ow), size_t(s.oh), 8, 0, space,
                                             kCGImageAlphaPremultipliedLast);
    CGContextSetInterpolationQuality(ctx, kCGInterpolationHigh);
    CGContextSetBlendMode(ctx, kCGBlendModeCopy);
    double ours = medianMs(runs, [&] {
      CGContextDrawImage(ctx, CGRectMake(0, 0, CGFloat(s.ow), CGFloat(s.oh)), s.image);
    });
    rows.push_back({"ours", ours,
                    mad(static_cast<uint8_t*>(CGBitmapContextGetData(ctx)),
                        CGBitmapContextGetBytesPerRow(ctx))});
    const size_t ctxBytes = CGBitmapContextGetBytesPerRow(ctx) * size_t(s.oh);
    std::vector<uint8_t> oursPixels(static_cast<uint8_t*>(CGBitmapContextGetData(ctx)),
                                    static_cast<uint8_t*>(CGBitmapContextGetData(ctx)) + ctxBytes);
    CGContextRelease(ctx);

    // The same drawing through AppKit, copying (as the row above) rather than compositing.
    ctx = CGBitmapContextCreate(nullptr, size_t(s.ow), size_t(s.oh), 8, 0, space,
                                kCGImageAlphaPremultipliedLast);
    double viaNSImage;
    {
      CurrentContext current(ctx);
      viaNSImage = medianMs(runs, [&] {
        objc::AutoreleasePool pool;
        s.nsImage->drawInRect_fromRect_operation_fraction(
            NSMakeRect(0, 0, CGFloat(s.ow), CGFloat(s.oh)), NSZeroRect, NSCompositingOperationCopy,
            1);
      });
    }
    auto* nsPixels = static_cast<uint8_t*>(CGBitmapContextGetData(ctx));
    rows.push_back({"NSImage", viaNSImage, mad(nsPixels, CGBitmapContextGetBytesPerRow(ctx))});
    bool sameAsOurs = std::memcmp(nsPixels, oursPixels.data(), ctxBytes) == 0;
    CGContextRelease(ctx);

    double alone = medianMs(runs, [&] {
      cg::resample::resample({s.src->data(), size_t(s.w) * 4, s.w, s.h},
                             {out.data(), ostride, s.ow, s.oh}, {sx / 2, sx}, {sy / 2, sy},
                             cg::resample::Filter::Lanczos3, rgba);
    });
    rows.push_back({"resampler", alone, mad(out.data(), ostride)});

    cg::resample::Options exact = rgba;
    exact.boxPrereduction = false;
    if (sx > 2 * cg::resample::kBoxRemainder) {
      double unboxed = medianMs(runs, [&] {
        cg::resample::resample({s.src->data(), size_t(s.w) * 4, s.w, s.h},
                               {out.data(), ostride, s.ow, s.oh}, {sx / 2, sx}, {sy / 2, sy},
                               cg::resample::Filter::Lanczos3, exact);
      });
      rows.push_back({"no box", unboxed, mad(out.data(), ostride)});
    }

    pixman_image_t* src = wrap(PIXMAN_a8b8g8r8, s.w, s.h, s.src->data(), size_t(s.w) * 4);
    pixman_image_t* dst = wrap(PIXMAN_a8b8g8r8, s.ow, s.oh, out.data(), ostride);
    double pixman1 =
        medianMs(std::max(1, runs / 3), [&] { pixmanScale(src, dst, s.ow, s.oh, sx, sy); });
    double pixman1Mad = mad(out.data(), ostride);
    pixman_image_t* midImage = wrap(PIXMAN_a8b8g8r8, s.ow, s.h, mid.data(), size_t(s.ow) * 4);
    double pixman2 = medianMs(runs, [&] {
      pixmanScale(src, midImage, s.ow, s.h, sx, 1);
      pixman_image_set_transform(midImage, nullptr);
      pixmanScale(midImage, dst, s.ow, s.oh, 1, sy);
    });
    double pixman2Mad = mad(out.data(), ostride);
    pixman_image_unref(midImage);
    pixman_image_unref(src);
    pixman_image_unref(dst);

    double stb = medianMs(std::max(1, runs / 3), [&] {
      stbir_resize_uint8_generic(s.src->data(), s.w, s.h, s.w * 4, out.data(), s.ow, s.oh,
                                 int(ostride), 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                                 STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR,
                                 nullptr);
    });
    double stbMad = mad(out.data(), ostride);
    rows.push_back({"pixman-1", pixman1, pixman1Mad});
    rows.push_back({"pixman-2", pixman2, pixman2Mad});
    rows.push_back({"stb", stb, stbMad});
    printCase(s.title, rows, pixman1);
    std::printf("  NSImage / ours: %.2f; pixels identical to ours: %s\n", viaNSImage / ours,
                sameAsOurs ? "yes" : "no");
  }

  // The fade: the big picture drawn at half opacity over a cleared context.
  {
    CGContextRef ctx =
        CGBitmapContextCreate(nullptr, W, H, 8, 0, space, kCGImageAlphaPremultipliedLast);
    CGContextSetAlpha(ctx, 0.5f);
    double ours = medianMs(runs, [&] {
      CGContextClearRect(ctx, CGRectMake(0, 0, W, H));
      CGContextDrawImage(ctx, CGRectMake(0, 0, W, H), bigImage);
    });
    std::vector<uint8_t> out(size_t(W) * H * 4);
    pixman_image_t* src = wrap(PIXMAN_a8b8g8r8, W, H, big.data(), size_t(W) * 4);
    pixman_image_t* dst = wrap(PIXMAN_a8b8g8r8, W, H, out.data(), size_t(W) * 4);
    pixman_color_t half{0, 0, 0, 0x8080};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    double direct = medianMs(runs, [&] {
      std::memset(out.data(), 0, out.size());
      pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, W, H);
    });
    bool same = std::memcmp(out.data(), CGBitmapContextGetData(ctx), out.size()) == 0;
    CGContextSetAlpha(ctx, 1);  // the NSImage's fraction sets its own
    double viaNSImage;
    {
      CurrentContext current(ctx);
      viaNSImage = medianMs(runs, [&] {
        objc::AutoreleasePool pool;
        CGContextClearRect(ctx, CGRectMake(0, 0, W, H));
        bigNSImage->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, W, H), NSZeroRect,
                                                           NSCompositingOperationSourceOver, 0.5f);
      });
    }
    bool nsSame = std::memcmp(out.data(), CGBitmapContextGetData(ctx), out.size()) == 0;
    printCase("fade 4000x3000 source over at 0.5 (clear + draw)",
              {{"ours", ours, -1}, {"NSImage", viaNSImage, -1}, {"pixman", direct, -1}}, direct);
    std::printf("  NSImage / ours: %.2f\n", viaNSImage / ours);
    std::printf("  pixels identical to pixman's: ours %s, NSImage %s\n", same ? "yes" : "no",
                nsSame ? "yes" : "no");
    pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    CGContextRelease(ctx);
  }

  bigNSImage->release();
  smallNSImage->release();
  CGImageRelease(bigImage);
  CGImageRelease(smallImage);
  CGColorSpaceRelease(space);
  return 0;
}
