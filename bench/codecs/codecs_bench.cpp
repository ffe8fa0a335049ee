// Decoding and encoding of a 4000 x 3000 photograph in each format through
// NSBitmapImageRep, each against the same work done by calling the codec library
// directly, measured in the same run. Prints the ratios (rep time / library time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "appkit/codecs/codec.h"
#include "appkit/ns_bitmap_image_rep.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"
#include "objc/objc.h"
#include "raw_codecs.h"

namespace {

using voq::bench::RawImage;

constexpr uint32_t kWidth = 4000, kHeight = 3000;
constexpr int kJpegQuality = 80;  // the plug-in's default factor, 0.8

struct Format {
  const char* name;
  NSBitmapImageFileType type;
  NSDictionary* properties;  // for the rep's encoder
  bool (*rawDecode)(const std::vector<uint8_t>&, RawImage*);
  std::function<std::vector<uint8_t>(const RawImage&)> rawEncode;
  std::vector<uint8_t> file;  // made by the library, for decoding
  NSData* data = nullptr;
};

RawImage gSource;
NSBitmapImageRep* gRep = nullptr;
std::vector<Format> gFormats;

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

  auto keep = [](NSDictionary* d) { return static_cast<NSDictionary*>(d->retain()); };
  NSDictionary* none = keep(NSDictionary::dictionary());
  gFormats.push_back(
      {"PNG", NSPNGFileType, none, voq::bench::rawDecodePNG, voq::bench::rawEncodePNG, {}});
  gFormats.push_back(
      {"JPEG",
       NSJPEGFileType,
       keep(NSDictionary::dictionaryWithObject_forKey(
           NSNumber::numberWithFloat(kJpegQuality / 100.0f), NSImageCompressionFactor)),
       voq::bench::rawDecodeJPEG,
       [](const RawImage& i) { return voq::bench::rawEncodeJPEG(i, kJpegQuality); },
       {}});
  gFormats.push_back(
      {"GIF", NSGIFFileType, none, voq::bench::rawDecodeGIF, voq::bench::rawEncodeGIF, {}});
  gFormats.push_back(
      {"BMP", NSBMPFileType, none, voq::bench::rawDecodeBMP, voq::bench::rawEncodeBMP, {}});
  gFormats.push_back({"TIFF",
                      NSTIFFFileType,
                      none,
                      voq::bench::rawDecodeTIFF,
                      [](const RawImage& i) { return voq::bench::rawEncodeTIFF(i, 1); },
                      {}});
  gFormats.push_back({"TIFF-LZW",
                      NSTIFFFileType,
                      keep(NSDictionary::dictionaryWithObject_forKey(
                          NSNumber::numberWithInt(NSTIFFCompressionLZW), NSImageCompressionMethod)),
                      voq::bench::rawDecodeTIFF,
                      [](const RawImage& i) { return voq::bench::rawEncodeTIFF(i, 5); },
                      {}});
  for (Format& fmt : gFormats) {
    fmt.file = fmt.rawEncode(gSource);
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
    add(std::string("decode/") + f->name + "/library", [f](benchmark::State& state) {
      for (auto _ : state) {
        RawImage image;
        if (!f->rawDecode(f->file, &image)) state.SkipWithError("decode failed");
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
    add(std::string("encode/") + f->name + "/library", [f](benchmark::State& state) {
      for (auto _ : state) {
        std::vector<uint8_t> out = f->rawEncode(gSource);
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
      if (rep == reporter.medians.end() || lib == reporter.medians.end()) continue;
      std::printf("%-10s %-7s %10.1f %10.1f %7.2f\n", f.name, work, rep->second, lib->second,
                  rep->second / lib->second);
    }
  return 0;
}
