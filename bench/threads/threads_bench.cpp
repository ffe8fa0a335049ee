// What waiting costs in the MT methods of NSImageVOQ, through the host with the plug-in
// loaded as the host loads it:
//
// - overhead: the time of an MT call minus the time of its plain method doing the same
//   work on the calling thread (the baseline, measured in the same run), for encodes
//   and a load of three sizes (medians, and the best of the runs, which a busy machine
//   disturbs less);
// - yields: how often the host got REALYieldToRB per second while an MT call waited,
//   with the host idle and with a host thread and a 1 ms timer wanting their turns.
//
// Usage: threads_bench [--runs N]   (medians of N runs, 15 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "dispatch/dispatch.h"
#include "host/api/host.h"
#include "host/api/threads.h"
#include "objc/autorelease_pool.h"

namespace {

using Clock = std::chrono::steady_clock;
using voqhost::HostObject;
using voqhost::Value;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A photograph-like picture: smooth shading with some grain, which compresses the way
// photographs do.
HostObject Picture(voqhost::Host& host, int width, int height) {
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, width, height, 8, 3, false, false, NSDeviceRGBColorSpace, 0, 24);
  uint32_t grain = 12345;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = rep->bitmapData() + y * rep->bytesPerRow();
    for (int x = 0; x < width; ++x) {
      grain = grain * 1664525u + 1013904223u;
      const int noise = static_cast<int>(grain >> 28) - 8;
      row[3 * x] = static_cast<uint8_t>(std::clamp(255 * x / width + noise, 0, 255));
      row[3 * x + 1] = static_cast<uint8_t>(std::clamp(255 * y / height + noise, 0, 255));
      row[3 * x + 2] = static_cast<uint8_t>(std::clamp(128 + noise * 2, 0, 255));
    }
  }
  NSImage* image = NSImage::alloc()->initWithSize(
      NSMakeSize(static_cast<CGFloat>(width), static_cast<CGFloat>(height)));
  image->addRepresentation(rep);
  rep->release();
  HostObject object = host.newInstance("NSImageVOQ");
  object.set("Handle", Value(reinterpret_cast<long>(image)));
  return object;
}

struct Case {
  std::string name;
  std::function<Value()> plain, threaded;
};

void Overhead(const std::vector<Case>& cases, int runs) {
  std::printf(
      "| case | plain ms (baseline) | MT ms | overhead ms | ratio | best plain | best MT "
      "| best overhead |\n");
  std::printf("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n");
  for (const Case& c : cases) {
    std::vector<double> plain, threaded;
    for (int i = 0; i < runs; ++i) {
      // Alternating which goes first keeps the order out of the difference.
      for (bool threadedFirst : {i % 2 == 1, i % 2 == 0}) {
        objc::AutoreleasePool pool;
        const Clock::time_point start = Clock::now();
        Value result = threadedFirst ? c.threaded() : c.plain();
        const double ms = Milliseconds(Clock::now() - start);
        if (result.isNil()) {
          std::fprintf(stderr, "%s: no result\n", c.name.c_str());
          std::exit(1);
        }
        (threadedFirst ? threaded : plain).push_back(ms);
      }
    }
    const double p = Median(plain), t = Median(threaded);
    const double bp = *std::min_element(plain.begin(), plain.end());
    const double bt = *std::min_element(threaded.begin(), threaded.end());
    std::printf("| %s | %.2f | %.2f | %.2f | %.3f | %.2f | %.2f | %.2f |\n", c.name.c_str(), p, t,
                t - p, t / p, bp, bt, bt - bp);
  }
}

void YieldsWhileWaiting(voqhost::Host& host, const HostObject& image, int runs) {
  std::printf("\n| host while waiting | call ms | yields | yields per second |\n");
  std::printf("| --- | ---: | ---: | ---: |\n");
  for (bool busy : {false, true}) {
    std::vector<double> rates, times, counts;
    for (int i = 0; i < std::max(3, runs / 3); ++i) {
      bool finished = false;
      HostObject timer, thread;
      if (busy) {
        timer = voqhost::newTimer(1, 2, [](const HostObject&) {});
        thread = voqhost::newThread(
            [&](const HostObject&) { voqhost::runUntil([&] { return finished; }); });
        thread.call("Start");
      }
      const long before = host.yields();
      Clock::time_point t0 = Clock::now();
      Value png = image.call("PNGRepresentationMT as Memoryblock");
      const double ms = Milliseconds(Clock::now() - t0);
      const long yields = host.yields() - before;
      finished = true;
      if (busy) {
        timer.set("RunMode", Value(0));
        voqhost::runThreadsToEnd();
      }
      times.push_back(ms);
      counts.push_back(static_cast<double>(yields));
      rates.push_back(1000.0 * static_cast<double>(yields) / ms);
    }
    std::printf("| %s | %.0f | %.0f | %.0f |\n", busy ? "a host thread and a 1 ms timer" : "idle",
                Median(times), Median(counts), Median(rates));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));

  voqhost::Host& host = voqhost::Host::start();
  for (const voqhost::LoadResult& loaded : host.loadDefaultPlugins())
    if (!loaded.ok) {
      std::fprintf(stderr, "%s\n", loaded.error.c_str());
      return 1;
    }
  std::printf("path: %s, %d runs, medians\n\n", dispatch_async_f ? "dispatch" : "POSIX threads",
              runs);

  std::vector<Case> cases;
  for (int side : {64, 512, 2048}) {
    HostObject image = Picture(host, side, side * 3 / 4);
    const std::string size = std::to_string(side) + "x" + std::to_string(side * 3 / 4);
    for (const char* format : {"PNG", "JPEG", "BMP"}) {
      const std::string plain = std::string(format) + "Representation as Memoryblock";
      const std::string threaded = std::string(format) + "RepresentationMT as Memoryblock";
      cases.push_back({std::string(format) + " encode " + size, [=] { return image.call(plain); },
                       [=] { return image.call(threaded); }});
    }
    std::string png = image.call("PNGRepresentation as Memoryblock").object().bytes();
    cases.push_back({"PNG load " + size,
                     [&host, png] {
                       return host.callShared("NSImageVOQ",
                                              "imageWithData(data as memoryblock) as NSImageVOQ",
                                              {Value(host.memoryBlock(png))});
                     },
                     [&host, png] {
                       return host.callShared("NSImageVOQ",
                                              "imageWithDataMT(data as memoryblock) as NSImageVOQ",
                                              {Value(host.memoryBlock(png))});
                     }});
  }
  Overhead(cases, runs);
  YieldsWhileWaiting(host, Picture(host, 2048, 1536), runs);
  return 0;
}
