// Times the picture conversions and the scaling and fading methods of NSImageVOQ as
// host code calls them (by declaration, through the loaded plug-in), each against a
// baseline measured in the same process:
//
//   picture -> image      New NSImageVOQ(picture[, mask]) of a 4000 x 3000 picture
//   image -> picture      CopyPicture / CopyPictureWithMask of those images
//   baseline              memcpy of the picture's bytes (4 a pixel) between two buffers
//                         touched before, reported as GB/s of the picture's bytes; and,
//                         for image -> picture, the platform's own drawing of the image
//                         into 32-bit xRGB memory (the form of a GWorld)
//
//   scaling and fading    imageByScalingToSize / imageByFadingToFraction
//   baseline              the same drawing done with the platform alone: lockFocus on a
//                         new image of the output size, drawInRect:fromRect:operation:
//                         fraction: at high interpolation, unlockFocus
//
// Every storage of host pictures runs in a process of its own (the plug-in's state is
// process-wide). Figures are medians of --runs N timed runs (default 7) after a warm
// one; each run has its own autorelease pool. --storage NAME (gworld32, ..., console,
// modern) runs the conversions of that storage alone; --warm-memory lets the allocator
// keep freed blocks, so that the runs measure the work and not fresh pages.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "coregraphics/cg_bitmap_context.h"
#include "host/api/host.h"
#include "host/api/pictures.h"
#include "objc/autorelease_pool.h"

namespace {

using Clock = std::chrono::steady_clock;
using voqhost::HostObject;
using voqhost::PictureStorage;

constexpr int kWidth = 4000, kHeight = 3000;
int gRuns = 7;

double medianMs(const std::function<void()>& work) {
  {
    objc::AutoreleasePool pool;
    work();
  }
  std::vector<double> t;
  for (int i = 0; i < gRuns; ++i) {
    objc::AutoreleasePool pool;
    const auto start = Clock::now();
    work();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

double gigabytesPerSecond(double bytes, double ms) { return bytes / (ms * 1e6); }

// A photograph-like picture: smooth shading with noise; its mask a soft vignette with
// fully opaque and fully transparent parts.
void fill(const HostObject& picture, const HostObject& mask) {
  std::vector<uint32_t> colors(size_t(kWidth) * kHeight), shades(colors.size());
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      auto c = [&](int base) { return uint32_t(std::clamp(base + noise(random), 0, 255)); };
      colors[size_t(y) * kWidth + x] =
          c(x * 255 / kWidth) << 16 | c(y * 255 / kHeight) << 8 | c(128);
      const int edge = std::min({x, y, kWidth - 1 - x, kHeight - 1 - y});
      const uint32_t v = uint32_t(255 - std::clamp(edge - 200, 0, 255));
      shades[size_t(y) * kWidth + x] = v * 0x010101;
    }
  voqhost::setPixels(picture, colors);
  voqhost::setPixels(mask, shades);
}

struct Figure {
  const char* what;
  double ms, baselineMs;
  bool throughput;  // GB/s against memcpy; otherwise a ratio
};

void print(const char* storage, const std::vector<Figure>& figures) {
  for (const Figure& f : figures) {
    const double bytes = double(kWidth) * kHeight * 4;
    if (f.throughput)
      std::printf("| %s | %s | %.1f ms | %.2f GB/s | %.2f GB/s | %.2f |\n", storage, f.what, f.ms,
                  gigabytesPerSecond(bytes, f.ms), gigabytesPerSecond(bytes, f.baselineMs),
                  f.baselineMs / f.ms);
    else
      std::printf("| %s | %.1f ms | %.1f ms | %.2f |\n", f.what, f.ms, f.baselineMs,
                  f.ms / f.baselineMs);
  }
  std::fflush(stdout);
}

double memcpyMs() {
  std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 1), to(from.size(), 2);
  return medianMs([&] { std::memcpy(to.data(), from.data(), from.size()); });
}

// The platform alone doing the drawing of "image -> picture": the image drawn with copy
// into a bitmap context over 32-bit xRGB memory (the form of a GWorld), touched before.
double platformExportMs(const HostObject& image) {
  NSImage* ns = reinterpret_cast<NSImage*>(image.get("Handle").integer());
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0xFFFFFFFF);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context = CGBitmapContextCreate(pixels.data(), kWidth, kHeight, 8, kWidth * 4, space,
                                               kCGImageAlphaNoneSkipFirst);
  const double ms = medianMs([&] {
    NSGraphicsContext* previous = NSGraphicsContext::currentContext();
    NSGraphicsContext::setCurrentContext(
        NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(context, NO));
    ns->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, kWidth, kHeight),
                                               NSMakeRect(0, 0, kWidth, kHeight),
                                               NSCompositingOperationCopy, 1);
    NSGraphicsContext::setCurrentContext(previous);
  });
  CGContextRelease(context);
  CGColorSpaceRelease(space);
  return ms;
}

constexpr const char kConstructor[] = "Constructor(image as Picture, mask as picture = nil)";

// A host with the plug-ins loaded, and the input picture with its mask.
struct Inputs {
  voqhost::Host& host;
  HostObject picture, mask;
};

Inputs start(const voqhost::Options& options) {
  voqhost::Host& host = voqhost::Host::start(options);
  host.loadDefaultPlugins();
  Inputs in{host, voqhost::newPicture(kWidth, kHeight), voqhost::newPicture(kWidth, kHeight)};
  fill(in.picture, in.mask);
  return in;
}

// The conversions in one storage.
void conversions(PictureStorage storage) {
  voqhost::Options options;
  options.pictures = storage;
  if (storage == PictureStorage::ConsoleRecord) options.kind = voqhost::AppKind::Console;
  if (storage == PictureStorage::Modern) options.version = 2016.0;
  objc::AutoreleasePool pool;
  auto [host, picture, mask] = start(options);
  const char* constructor = kConstructor;
  HostObject opaque = host.New("NSImageVOQ", constructor, {picture, nullptr});
  HostObject masked = host.New("NSImageVOQ", constructor, {picture, mask});
  const double copy = memcpyMs();
  std::vector<Figure> figures = {
      {"picture -> image", medianMs([&] {
         host.New("NSImageVOQ", constructor, {picture, nullptr});
       }),
       copy, true},
      {"picture + mask -> image", medianMs([&] {
         host.New("NSImageVOQ", constructor, {picture, mask});
       }),
       copy, true},
      {"image -> picture", medianMs([&] { opaque.call("CopyPicture"); }), copy, true},
      {"image -> picture + mask", medianMs([&] { masked.call("CopyPictureWithMask"); }), copy,
       true},
      {"(platform) image drawn into xRGB memory", platformExportMs(opaque), copy, true},
  };
  print(voqhost::pictureStorageName(storage), figures);
}

// The platform's own scaling, as the category method does it.
void platformDraw(NSImage* image, NSSize to, float fraction) {
  NSImage* made = NSImage::alloc()->initWithSize(to);
  made->lockFocus();
  NSGraphicsContext::currentContext()->setImageInterpolation(NSImageInterpolationHigh);
  const NSSize from = image->size();
  image->drawInRect_fromRect_operation_fraction(NSMakeRect(0, 0, to.width, to.height),
                                                NSMakeRect(0, 0, from.width, from.height),
                                                NSCompositingOperationCopy, fraction);
  made->unlockFocus();
  made->release();
}

void scaling() {
  objc::AutoreleasePool pool;
  auto [host, picture, mask] = start({});
  HostObject large = host.New("NSImageVOQ", kConstructor, {picture, mask});
  HostObject small =
      large
          .call("imageByScalingToSize(width as double, height as double) as NSImageVOQ",
                {400.0, 300.0})
          .object();
  auto image = [](const HostObject& o) {
    return reinterpret_cast<NSImage*>(o.get("Handle").integer());
  };
  const char* scale = "imageByScalingToSize(width as double, height as double) as NSImageVOQ";
  struct Case {
    const char* what;
    HostObject* from;
    double w, h;
  };
  std::vector<Figure> figures;
  for (Case c : {Case{"4000x3000 -> 400x300", &large, 400, 300},
                 Case{"4000x3000 -> 2000x1500", &large, 2000, 1500},
                 Case{"400x300 -> 1600x1200", &small, 1600, 1200}}) {
    const double method = medianMs([&] { c.from->call(scale, {c.w, c.h}); });
    const double own =
        medianMs([&] { platformDraw(image(*c.from), NSMakeSize(float(c.w), float(c.h)), 1); });
    figures.push_back({c.what, method, own, false});
  }
  const double fade = medianMs([&] { large.call("imageByFadingToFraction", {0.5}); });
  const double ownFade = medianMs([&] { platformDraw(image(large), image(large)->size(), 0.5f); });
  figures.push_back({"fade 4000x3000, 0.5", fade, ownFade, false});
  print("scaling", figures);
}

bool runChild(const std::function<void()>& body) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<PictureStorage> only;
  bool withScaling = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) gRuns = std::max(1, std::atoi(argv[++i]));
    if (arg == "--warm-memory") {
      // Freed blocks stay with the allocator and come back for the next run, so no run
      // pays for first touching fresh pages (glibc maps blocks of 32 MB and more anew
      // each time otherwise).
      mallopt(M_MMAP_THRESHOLD, 1 << 30);
      mallopt(M_TRIM_THRESHOLD, 1 << 30);
      std::printf("warm memory: freed blocks are reused\n");
    }
    if (arg == "--storage" && i + 1 < argc) {
      only = voqhost::parsePictureStorage(argv[++i]);
      withScaling = false;
    }
  }
  std::printf("4000 x 3000, medians of %d runs\n\n", gRuns);
  std::printf("| storage | conversion | time | throughput | memcpy | share of memcpy |\n");
  std::printf("| --- | --- | --- | --- | --- | --- |\n");
  for (PictureStorage s :
       {PictureStorage::GWorld32, PictureStorage::GWorld24, PictureStorage::GWorld16,
        PictureStorage::GWorld8, PictureStorage::ConsoleRecord, PictureStorage::Modern})
    if ((!only || *only == s) && !runChild([s] { conversions(s); }))
      std::printf("| %s | failed |\n", voqhost::pictureStorageName(s));
  if (!withScaling) return 0;
  std::printf("\n| case | method | platform | ratio |\n| --- | --- | --- | --- |\n");
  if (!runChild(scaling)) std::printf("| scaling | failed |\n");
  return 0;
}
