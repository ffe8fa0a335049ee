// Decoding and encoding of a 4000 x 3000 photograph in each format of the codec table
// through NSBitmapImageRep, each against the same work done by calling the codec
// library directly, measured in the same run. Prints the ratios (rep time / library
// time); a format without a baseline below is measured alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "appkit/ns_bitmap_image_rep.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"
#include "imageio/formats.h"
#include "objc/objc.h"
#include "raw_codecs.h"

namespace {

using voq::bench::RawImage;

constexpr uint32_t kWidth = 4000, kHeight = 3000;
constexpr int kJpegQuality = 80;  // the plug-in's default factor, 0.8

// The library calls a format of the table is measured against, with the settings that
// make the rep do the same work. A format may have several (TIFF with and without LZW).
struct Baseline {
  const char* format;   // the table's name
  const char* variant;  // appended to the name in the report, or null
  int tiffCompression;  // for the rep's encoder, 0: none asked
  bool (*rawDecode)(const std::vector<uint8_t>&, RawImage*);
  std::vector<uint8_t> (*rawEncode)(const RawImage&);
};

const Baseline kBaselines[] = {
    {"PNG", nullptr, 0, voq::bench::rawDecodePNG, voq::bench::rawEncodePNG},
    {"JPEG", nullptr, 0, voq::bench::rawDecodeJPEG,
     [](const RawImage& i) { return voq::bench::rawEncodeJPEG(i, kJpegQuality); }},
    {"GIF", nullptr, 0, voq::bench::rawDecodeGIF, voq::bench::rawEncodeGIF},
    {"BMP", nullptr, 0, voq::bench::rawDecodeBMP, voq::bench::rawEncodeBMP},
    {"TIFF", nullptr, 0, voq::bench::rawDecodeTIFF,
     [](const RawImage& i) { return voq::bench::rawEncodeTIFF(i, 1); }},
    {"TIFF", "LZW", NSTIFFCompressionLZW, voq::bench::rawDecodeTIFF,
     [](const RawImage& i) { return voq::bench::rawEncodeTIFF(i, 5); }},
};

struct Format {
  std::string name;
  NSBitmapImageFileType type;
  NSDictionary* properties;   // for the rep's encoder
  const Baseline* baseline;   // null: the rep alone
  std::vector<uint8_t> file;  // made by the library (or by the rep), for decoding
  NSData* data = nullptr;
};

RawImage gSource;
NSBitmapImageRep* gRep = nullptr;
std::vector<Format> gFormats;

// The rep's encoder settings for a case: the JPEG quality of the baseline, the TIFF
// compression of the variant.
NSDictionary* propertiesFor(const voq::imageio::Format& format, const Baseline* baseline) {
  NSMutableDictionary* d = NSMutableDictionary::dictionary();
  if (format.fileType == NSJPEGFileType)
    d->setObject_forKey(NSNumber::numberWithFloat(kJpegQuality / 100.0f), NSImageCompressionFactor);
  if (baseline && baseline->tiffCompression)
    d->setObject_forKey(NSNumber::numberWithInt(baseline->tiffCompression),
                        NSImageCompressionMethod);
  return static_cast<NSDictionary*>(d->retain());
}

bool setUp() {
  std::FILE* f = std::fopen(VOQ_TESTDATA "/jpeg/large/42_IndexError.jpg", "rb");
  if (!f) return false;
  std::vector<uint8_t> jpeg;
  uint8_t buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
    jpeg.insert(jpeg.end(), buf, buf + n);
  std::fclose(f);
  RawImage photo;
  if (!voq::bench::rawDecodeJPEG(jpeg, &photo) || photo.width < kWidth || photo.height < kHeight)
    return false;
  gSource.width = kWidth;
  gSource.height = kHeight;
  gSource.channels = 3;
  gSource.pixels.resize(size_t(kWidth) * kHeight * 3);
  for (uint32_t y = 0; y < kHeight; ++y)
    std::memcpy(&gSource.pixels[size_t(y) * kWidth * 3], &photo.pixels[size_t(y) * photo.width * 3],
                kWidth * 3);

  gRep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, kWidth, kHeight, 8, 3, false, false, NSCalibratedRGBColorSpace, 0, 0);
  std::memcpy(gRep->bitmapData(), gSource.pixels.data(), gSource.pixels.size());

  for (const voq::imageio::Format& format : voq::imageio::formats()) {
    const auto type = static_cast<NSBitmapImageFileType>(format.fileType);
    bool measured = false;
    for (const Baseline& b : kBaselines) {
      if (std::strcmp(b.format, format.name) != 0) continue;
      std::string name = b.variant ? std::string(format.name) + "-" + b.variant : format.name;
      gFormats.push_back({name, type, propertiesFor(format, &b), &b, b.rawEncode(gSource)});
      measured = true;
    }
    if (!measured)
      gFormats.push_back({format.name, type, propertiesFor(format, nullptr), nullptr, {}});
  }
  for (Format& fmt : gFormats) {
    if (!fmt.baseline) {
      objc::AutoreleasePool pool;
      NSData* own = gRep->representationUsingType_properties(fmt.type, fmt.properties);
      if (own)
        fmt.file.assign(static_cast<const uint8_t*>(own->bytes()),
                        static_cast<const uint8_t*>(own->bytes()) + own->length());
    }
    if (fmt.file.empty()) return false;
    fmt.data = static_cast<NSData*>(
        NSData::dataWithBytes_length(fmt.file.data(), fmt.file.size())->retain());
  }
  return true;
}

void registerAll() {
  for (Format& fmt : gFormats) {
    Format* f = &fmt;
    auto add = [](const std::string& name, std::function<void(benchmark::State&)> fn) {
      benchmark::RegisterBenchmark(name.c_str(), fn)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    };
    add(std::string("decode/") + f->name + "/rep", [f](benchmark::State& state) {
      for (auto _ : state) {
        objc::AutoreleasePool pool;
        NSBitmapImageRep* rep = NSBitmapImageRep::alloc()->initWithData(f->data);
        if (!rep) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(rep ? rep->bitmapData() : nullptr);
        if (rep) rep->release();
      }
    });
    if (f->baseline)
      add(std::string("decode/") + f->name + "/library", [f](benchmark::State& state) {
        for (auto _ : state) {
          RawImage image;
          if (!f->baseline->rawDecode(f->file, &image)) state.SkipWithError("decode failed");
          benchmark::DoNotOptimize(image.pixels.data());
        }
      });
    add(std::string("encode/") + f->name + "/rep", [f](benchmark::State& state) {
      for (auto _ : state) {
        objc::AutoreleasePool pool;
        NSData* data = gRep->representationUsingType_properties(f->type, f->properties);
        if (!data) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(data);
      }
    });
    if (f->baseline)
      add(std::string("encode/") + f->name + "/library", [f](benchmark::State& state) {
        for (auto _ : state) {
          std::vector<uint8_t> out = f->baseline->rawEncode(gSource);
          benchmark::DoNotOptimize(out.data());
        }
      });
  }
}

// Keeps the median time of each benchmark while the console reporter prints.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.aggregate_name == "median") medians[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!setUp()) {
    std::fprintf(stderr, "codecs_bench: cannot prepare the 4000x3000 image from the test corpus\n");
    return 1;
  }
  registerAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-10s %-7s %10s %10s %7s\n", "format", "work", "rep ms", "lib ms", "ratio");
  for (const Format& f : gFormats)
    for (const char* work : {"decode", "encode"}) {
      std::string base = std::string(work) + "/" + f.name;
      auto rep = reporter.medians.find(base + "/rep"),
           lib = reporter.medians.find(base + "/library");
      if (rep == reporter.medians.end()) continue;
      if (lib == reporter.medians.end())
        std::printf("%-10s %-7s %10.1f %10s %7s\n", f.name.c_str(), work, rep->second, "-", "-");
      else
        std::printf("%-10s %-7s %10.1f %10.1f %7.2f\n", f.name.c_str(), work, rep->second,
                    lib->second, rep->second / lib->second);
    }
  return 0;
}
