// Our high-quality scaling against the peers' (bench/scaling/peers.sh runs them), like
// for like: every candidate filters the same premultiplied RGBA pixels, and quality is
// the PSNR of the colour channels (alpha is exact everywhere and would dilute it) against
// a Lanczos-3 computed directly in double precision.
//
//   scaling_peers --write-inputs DIR [PHOTO]   writes DIR/big.rgba, DIR/small.rgba and
//                                               DIR/cases.tsv (name input w h ow oh)
//   scaling_peers --compare DIR [--runs N]      times ours on the same cases and reads the
//                                               peers' DIR/results.tsv (case peer ms file)
//
// PHOTO is decoded as the big input (the corpus photograph by default); without it a
// 4000 x 3000 photograph-like picture is made. The small input is the big one reduced to
// a tenth by our resampler, so enlarging it shows the same content.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/resample/resampler.h"
#include "imageio/codec.h"
#include "scaling_support.h"

namespace {

using scalingbench::medianMs;

// Rows are packed with no padding, so px holds w * h * 4 bytes. An empty px is how decoded()
// reports failure.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // premultiplied RGBA
};

// Returns an empty Picture when the data does not decode or is not 24-bit RGB; bigInput() tests
// for that and falls back to a made picture. The format check matters because the loop below steps
// three bytes per source pixel.
Picture decoded(const std::string& path) {
  Picture p;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto image = voq::imageio::decodeImage({bytes.data(), bytes.size()});
  if (!image || image->pixels.layout.model != voq::imageio::ColorModel::RGB ||
      image->pixels.layout.bitsPerPixel != 24)
    return p;
  p.w = int(image->pixels.layout.width);
  p.h = int(image->pixels.layout.height);
  p.px.resize(size_t(p.w) * size_t(p.h) * 4);
  for (int y = 0; y < p.h; ++y) {
    const uint8_t* row = image->pixels.row(uint32_t(y));
    for (int x = 0; x < p.w; ++x) {
      uint8_t* o = &p.px[(size_t(y) * size_t(p.w) + size_t(x)) * 4];
      // Alpha is 255 throughout, so the colour bytes are already their own premultiplied values
      // and need no multiplication.
      o[0] = row[3 * x], o[1] = row[3 * x + 1], o[2] = row[3 * x + 2], o[3] = 255;
    }
  }
  return p;
}

// For when there is no photograph.
Picture made(int w, int h) { return {w, h, scalingbench::makeInput(w, h)}; }

// The kernel is zero from a distance of 3 outwards. Zero is handled apart because the formula
// would divide 0 by 0 there. At x = 0.5 it gives 3 * 1 * 0.5 / 2.467, about 0.608.
double lanczos3(double x) {
  x = std::fabs(x);
  if (x >= 3) return 0;
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// Direct, double precision, separable, the edges renormalised.
std::vector<double> reference(const Picture& src, int ow, int oh) {
  // For each output position, the first source index it reads and the weights of the consecutive
  // samples from there on.
  struct Axis {
    std::vector<int> start;
    std::vector<std::vector<double>> w;
  };
  auto axis = [](int size, int out) {
    Axis a;
    // When reducing, the kernel is stretched by the step so that it covers every source pixel
    // under it; when enlarging it keeps its radius of 3 source pixels. For 4000 to 400 the step
    // and scale are 10, so the radius is 30 source pixels.
    const double step = double(size) / out, scale = std::max(1.0, step);
    for (int i = 0; i < out; ++i) {
      const double c = (i + 0.5) * step;
      // Keeps the samples whose centres, at k + 0.5, lie within the radius of c and inside the
      // picture. With step 10, output 10 has c = 105 and reads 75 to 134, 60 samples; output 0 has
      // c = 5 and is cut at the edge to 0 to 34, 35 samples.
      const int lo = std::max(0, int(std::ceil(c - 3 * scale - 0.5)));
      const int hi = std::min(size - 1, int(std::floor(c + 3 * scale - 0.5)));
      std::vector<double> v;
      double sum = 0;
      for (int k = lo; k <= hi; ++k) sum += v.emplace_back(lanczos3((k + 0.5 - c) / scale));
      // Makes the weights sum to 1 even where the edge cut some off, so a flat colour stays
      // unchanged up to the border.
      for (double& x : v) x /= sum;
      a.start.push_back(lo);
      a.w.push_back(std::move(v));
    }
    return a;
  };
  const Axis ax = axis(src.w, ow), ay = axis(src.h, oh);
  // The horizontal result is ow wide but still src.h high. It starts at zero because the passes
  // accumulate, and it is neither rounded nor clamped, so overshoot from the kernel's negative
  // lobes reaches the vertical pass intact.
  std::vector<double> mid(size_t(ow) * size_t(src.h) * 4);
  for (int y = 0; y < src.h; ++y)
    for (int i = 0; i < ow; ++i) {
      const std::vector<double>& w = ax.w[size_t(i)];
      const uint8_t* p = &src.px[(size_t(y) * size_t(src.w) + size_t(ax.start[size_t(i)])) * 4];
      double* m = &mid[(size_t(y) * size_t(ow) + size_t(i)) * 4];
      for (size_t k = 0; k < w.size(); ++k)
        for (int c = 0; c < 4; ++c) m[c] += w[k] * p[k * 4 + size_t(c)];
    }
  std::vector<double> out(size_t(ow) * size_t(oh) * 4);
  const size_t row = size_t(ow) * 4;
  for (int j = 0; j < oh; ++j) {
    const std::vector<double>& w = ay.w[size_t(j)];
    for (size_t k = 0; k < w.size(); ++k) {
      // Adds whole weighted rows of mid into one output row, so the inner loop runs over
      // consecutive memory.
      const double* m = &mid[(size_t(ay.start[size_t(j)]) + k) * row];
      double* o = &out[size_t(j) * row];
      for (size_t i = 0; i < row; ++i) o[i] += w[k] * m[i];
    }
  }
  return out;
}

// Over the colour channels of RGBA bytes.
double psnr(const uint8_t* got, const std::vector<double>& ref) {
  // got must be packed RGBA with at least ref.size() bytes, since the index runs over both without
  // a stride. The reference is clamped because bytes cannot hold its overshoot, which would
  // otherwise count as error.
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < ref.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(got[i]) - std::clamp(ref[i], 0.0, 255.0);
    sum += d * d;
    ++n;
  }
  // An error of 1 in every colour byte gives a mean square of 1 and about 48.13 dB; an error of 2
  // gives 4 and about 42.11 dB.
  return 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

bool writeRaw(const std::string& path, const Picture& p) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(p.px.data(), 1, p.px.size(), f) == p.px.size();
  // The file is closed even after a short write, and the close must succeed too, because buffered
  // bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// A file that cannot be opened yields an empty vector, which the size check in compare() turns
// into a skipped row.
std::vector<uint8_t> readRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// input is "big" or "small"; it serves both as the file's base name in writeInputs() and as the
// choice of picture in compare().
struct Case {
  std::string name, input;
  int w, h, ow, oh;
};

// Both modes build the cases from the pictures, so the names and sizes agree only if both are
// given the same big picture. From 4000x3000 come 400x300, 2000x1500, and 400x300 enlarged to
// 1600x1200. Halving an odd size rounds down.
std::vector<Case> casesOf(const Picture& big, const Picture& small) {
  return {{"reduce-to-400x300", "big", big.w, big.h, 400, 300},
          {"reduce-to-half", "big", big.w, big.h, big.w / 2, big.h / 2},
          {"enlarge-4x", "small", small.w, small.h, small.w * 4, small.h * 4}};
}

Picture smallOf(const Picture& big) {
  Picture small{big.w / 10, big.h / 10, {}};
  small.px.resize(size_t(small.w) * size_t(small.h) * 4);
  cg::resample::Options rgba;
  rgba.alphaLane = 3;
  // Each axis is given as half a step and a full step, matching the (i + 0.5) * step centres in
  // reference(). For 4000 to 400 that is {5, 10}. The step comes from the truncated size, so the
  // whole source is still spanned when it is not a multiple of ten.
  cg::resample::resample({big.px.data(), size_t(big.w) * 4, big.w, big.h},
                         {small.px.data(), size_t(small.w) * 4, small.w, small.h},
                         {double(big.w) / small.w / 2, double(big.w) / small.w},
                         {double(big.h) / small.h / 2, double(big.h) / small.h},
                         cg::resample::Filter::Lanczos3, rgba);
  return small;
}

// An index at or past argc means no path was given. The default path is relative to the working
// directory.
Picture bigInput(int argc, char** argv, int at) {
  std::string photo = at < argc ? argv[at] : "../shared/testdata/jpeg/large/42_IndexError.jpg";
  Picture big = decoded(photo);
  if (big.px.empty()) {
    std::fprintf(stderr, "scaling_peers: no photograph at %s; using a made picture\n",
                 photo.c_str());
    big = made(4000, 3000);
  }
  return big;
}

int writeInputs(const std::string& dir, const Picture& big) {
  const Picture small = smallOf(big);
  if (!writeRaw(dir + "/big.rgba", big) || !writeRaw(dir + "/small.rgba", small)) return 1;
  std::ofstream cases(dir + "/cases.tsv");
  for (const Case& c : casesOf(big, small))
    cases << c.name << '\t' << dir << '/' << c.input << ".rgba\t" << c.w << '\t' << c.h << '\t'
          << c.ow << '\t' << c.oh << '\n';
  std::printf("wrote %s/big.rgba (%dx%d), small.rgba (%dx%d), cases.tsv\n", dir.c_str(), big.w,
              big.h, small.w, small.h);
  return 0;
}

struct Result {
  std::string who;
  double ms;
  double db;
};

// big must be the picture the peers' inputs were written from: their saved results are scored
// against a reference computed from it here.
int compare(const std::string& dir, const Picture& big, int runs) {
  const Picture small = smallOf(big);
  // Case name to peer, milliseconds and result file. Entries with equal keys keep their insertion
  // order, so peers are listed as in results.tsv.
  std::multimap<std::string, std::pair<std::string, std::pair<double, std::string>>> peers;
  {
    std::ifstream in(dir + "/results.tsv");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string name, who, file;
      double ms;
      // Fields are split at whitespace, and a line that lacks one or has no number for the time is
      // dropped.
      if (s >> name >> who >> ms >> file) peers.insert({name, {who, {ms, file}}});
    }
  }
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  // hardware_concurrency() may return 0 when the count is unknown; the outer max turns that into
  // 1.
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::printf("scaling_peers: medians of %d runs; PSNR of R, G, B against a direct Lanczos-3\n",
              runs);
  for (const Case& c : casesOf(big, small)) {
    const Picture& src = c.input == "big" ? big : small;
    const std::vector<double> ref = reference(src, c.ow, c.oh);
    std::vector<Result> rows;
    // The provider gets no release callback: the pixels stay owned by src, which outlives the
    // image.
    CGDataProviderRef provider =
        CGDataProviderCreateWithData(nullptr, src.px.data(), src.px.size(), nullptr);
    CGImageRef image = CGImageCreate(size_t(src.w), size_t(src.h), 8, 32, size_t(src.w) * 4, space,
                                     kCGImageAlphaPremultipliedLast, provider, nullptr, true,
                                     kCGRenderingIntentDefault);
    CGDataProviderRelease(provider);
    // Through Core Graphics as drawing does it, then the resampler alone, on one thread
    // and on several.
    for (unsigned n : {1u, threads}) {
      cg::resample::setThreads(n);
      // The row length is set explicitly to ow * 4 because psnr() expects rows without padding.
      CGContextRef ctx =
          CGBitmapContextCreate(nullptr, size_t(c.ow), size_t(c.oh), 8, size_t(c.ow) * 4, space,
                                kCGImageAlphaPremultipliedLast);
      CGContextSetInterpolationQuality(ctx, kCGInterpolationHigh);
      CGContextSetBlendMode(ctx, kCGBlendModeCopy);
      const double ms = medianMs(runs, [&] {
        CGContextDrawImage(ctx, CGRectMake(0, 0, CGFloat(c.ow), CGFloat(c.oh)), image);
      });
      rows.push_back({"ours, CGContextDrawImage, " + std::to_string(n) + " thread(s)", ms,
                      psnr(static_cast<uint8_t*>(CGBitmapContextGetData(ctx)), ref)});
      CGContextRelease(ctx);
      std::vector<uint8_t> out(size_t(c.ow) * size_t(c.oh) * 4);
      cg::resample::Options rgba;
      rgba.alphaLane = 3;
      const double sx = double(c.w) / c.ow, sy = double(c.h) / c.oh;
      const double alone = medianMs(runs, [&] {
        cg::resample::resample({src.px.data(), size_t(c.w) * 4, c.w, c.h},
                               {out.data(), size_t(c.ow) * 4, c.ow, c.oh}, {sx / 2, sx},
                               {sy / 2, sy}, cg::resample::Filter::Lanczos3, rgba);
      });
      rows.push_back({"ours, resampler alone, " + std::to_string(n) + " thread(s)", alone,
                      psnr(out.data(), ref)});
      // With threads equal to 1 the list is {1, 1}, and this avoids measuring the same thing
      // twice.
      if (n == threads) break;
    }
    cg::resample::setThreads(1);
    CGImageRelease(image);
    auto [from, to] = peers.equal_range(c.name);
    for (auto it = from; it != to; ++it) {
      const std::vector<uint8_t> got = readRaw(it->second.second.second);
      // psnr() reads as many bytes as the reference has values, so a result of another size must
      // not reach it.
      if (got.size() != size_t(c.ow) * size_t(c.oh) * 4) {
        std::fprintf(stderr, "scaling_peers: %s has no %dx%d RGBA result\n",
                     it->second.second.second.c_str(), c.ow, c.oh);
        continue;
      }
      rows.push_back({it->second.first, it->second.second.first, psnr(got.data(), ref)});
    }
    std::printf("\n%s: %dx%d -> %dx%d\n", c.name.c_str(), c.w, c.h, c.ow, c.oh);
    std::printf("  %-44s %9s %8s %16s\n", "candidate", "ms", "PSNR dB", "ours(1) / it");
    const Result& one = rows[0];
    // Each pass pushes drawing and then the resampler, so index 2 is drawing on several threads,
    // present only if a second pass ran. The references are taken after the last push_back, which
    // could otherwise invalidate them.
    const Result& many = rows[threads > 1 ? 2 : 0];  // ours through drawing on the threads
    double bestSingle = 0, bestAny = 0;
    for (const Result& r : rows) {
      std::printf("  %-44s %9.2f %8.2f %16.3f\n", r.who.c_str(), r.ms, r.db, one.ms / r.ms);
      // The peers whose quality is no better than ours, on one thread and on any.
      if (r.who.rfind("ours", 0) == 0 || r.db > one.db + 0.05) continue;
      // Zero means no peer found yet. The 0.05 dB allowance lets near ties count: against ours at
      // 40.00, a peer at 40.04 is considered and one at 40.06 is not. Peers with "-threads-" in
      // their name compete only for bestAny.
      if (bestAny == 0 || r.ms < bestAny) bestAny = r.ms;
      if (r.who.find("-threads-") == std::string::npos && (bestSingle == 0 || r.ms < bestSingle))
        bestSingle = r.ms;
    }
    // Nothing is printed when no peer qualified. A ratio below 1 means ours took less time.
    if (bestSingle > 0)
      std::printf("  ours on 1 thread / fastest one-thread peer of no better PSNR: %.3f\n",
                  one.ms / bestSingle);
    if (bestAny > 0)
      std::printf("  ours on %u threads / fastest peer of no better PSNR on any threads: %.3f\n",
                  threads, many.ms / bestAny);
  }
  CGColorSpaceRelease(space);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--write-inputs")
    return writeInputs(argv[2], bigInput(argc, argv, 3));
  if (argc >= 3 && std::string(argv[1]) == "--compare") {
    // photoAt starts at argc, which bigInput() reads as no photograph given.
    int runs = 9, photoAt = argc;
    for (int i = 3; i < argc; ++i) {
      if (std::string(argv[i]) == "--runs" && i + 1 < argc)
        runs = std::atoi(argv[++i]);
      else
        photoAt = i;
    }
    return compare(argv[2], bigInput(argc, argv, photoAt), runs);
  }
  std::fprintf(stderr,
               "usage: scaling_peers --write-inputs DIR [PHOTO] | --compare DIR [--runs N] "
               "[PHOTO]\n");
  return 2;
}
