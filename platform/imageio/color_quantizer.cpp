/*
 * Builds palettes and maps pixels to them. exactPalette collects distinct colours and gives up
 * once there are too many; medianCutPalette counts pixels in a coarse histogram, splits boxes of
 * it and averages each box. mapToPalette takes a finished palette, precomputes the nearest entry
 * for a grid of colours in NearestColor, then walks the rows from the top, carrying rounding
 * errors to later pixels when dithering. All three treat alpha 128 as the border of opacity,
 * though alpha dithering applies it after adding the diffused error.
 */
#include "imageio/color_quantizer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "imageio/row_progress.h"

namespace voq::imageio {
namespace {

constexpr int kHistBits = 5;
constexpr int kHistSide = 1 << kHistBits;
constexpr int kCacheBits = 6;

inline bool opaque(const RgbImage& im, const uint8_t* p) { return im.channels == 3 || p[3] >= 128; }

// The sums keep the full 8-bit values, so a box's average is not limited to the 5-bit steps of the
// histogram.
struct Bin {
  uint32_t count = 0;
  uint64_t r = 0, g = 0, b = 0;
};

struct Box {
  int lo[3], hi[3];  // inclusive histogram coordinates
  uint64_t count;
};

inline int binIndex(int r, int g, int b) { return (r << (2 * kHistBits)) | (g << kHistBits) | b; }

// Recounts the box and pulls its bounds in to the bins that hold pixels. An empty box keeps its
// bounds and gets count 0.
void shrink(Box& box, const std::vector<Bin>& hist) {
  int lo[3] = {kHistSide, kHistSide, kHistSide}, hi[3] = {-1, -1, -1};
  box.count = 0;
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const Bin& bin = hist[binIndex(r, g, b)];
        if (!bin.count) continue;
        box.count += bin.count;
        int c[3] = {r, g, b};
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], c[k]);
          hi[k] = std::max(hi[k], c[k]);
        }
      }
  if (box.count)
    for (int k = 0; k < 3; ++k) {
      box.lo[k] = lo[k];
      box.hi[k] = hi[k];
    }
}

// Splits box along its longest side at the median of the pixel counts.
bool split(Box& box, Box* other, const std::vector<Bin>& hist) {
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis]) axis = k;
  // The longest side is one bin wide, so the box is a single bin and cannot be divided.
  if (box.hi[axis] == box.lo[axis]) return false;
  std::vector<uint64_t> slab(kHistSide, 0);
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        int c[3] = {r, g, b};
        slab[c[axis]] += hist[binIndex(r, g, b)].count;
      }
  uint64_t half = box.count / 2, acc = 0;
  int cut = box.lo[axis];
  // The loop stops before the last slab, so the upper part always has one. With counts 10, 0, 30
  // at 4, 5, 6, half is 20 and is not reached, the cut is 5, and the parts shrink to 4 and 6.
  for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
    acc += slab[v];
    cut = v;
    if (acc >= half) break;
  }
  *other = box;
  box.hi[axis] = cut;
  other->lo[axis] = cut + 1;
  shrink(box, hist);
  shrink(*other, hist);
  return box.count && other->count;
}

}  // namespace

std::vector<uint8_t> exactPalette(const RgbImage& im, int maxColors) {
  // Open addressing over packed colours; a small table is enough because we stop
  // as soon as there are too many.
  constexpr size_t kSlots = 1024;
  std::array<uint32_t, kSlots> slots;
  // Packed colours use 24 bits, so 0xFFFFFFFF can mark a free slot and can also start last without
  // matching a pixel.
  slots.fill(0xFFFFFFFF);
  std::vector<uint8_t> palette;
  int n = 0;
  for (uint32_t y = 0; y < im.height; ++y) {
    const uint8_t* p = im.data + y * im.bytesPerRow;
    uint32_t last = 0xFFFFFFFF;
    for (uint32_t x = 0; x < im.width; ++x, p += im.channels) {
      if (!opaque(im, p)) continue;
      uint32_t c = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      if (c == last) continue;
      last = c;
      // The product wraps to 32 bits and its top 10 bits give a slot from 0 to 1023, matching
      // kSlots. Probing for a new colour ends only at a free slot, so maxColors must stay below
      // kSlots.
      size_t h = (c * 2654435761u) >> 22;
      while (slots[h] != 0xFFFFFFFF && slots[h] != c) h = (h + 1) & (kSlots - 1);
      if (slots[h] == c) continue;
      if (++n > maxColors) return {};
      slots[h] = c;
      palette.insert(palette.end(), {p[0], p[1], p[2]});
    }
  }
  return palette;
}

std::vector<uint8_t> medianCutPalette(const RgbImage& im, int maxColors) {
  std::vector<Bin> hist(size_t(1) << (3 * kHistBits));
  constexpr int shift = 8 - kHistBits;
  for (uint32_t y = 0; y < im.height; ++y) {
    const uint8_t* p = im.data + y * im.bytesPerRow;
    for (uint32_t x = 0; x < im.width; ++x, p += im.channels) {
      if (!opaque(im, p)) continue;
      // Each channel loses its low 3 bits, so colours such as 8 and 15 share a bin and can never
      // be separated by a split.
      Bin& bin = hist[binIndex(p[0] >> shift, p[1] >> shift, p[2] >> shift)];
      ++bin.count;
      bin.r += p[0];
      bin.g += p[1];
      bin.b += p[2];
    }
  }
  std::vector<Box> boxes;
  Box all{{0, 0, 0}, {kHistSide - 1, kHistSide - 1, kHistSide - 1}, 0};
  shrink(all, hist);
  // With no opaque pixel there is nothing to average, and the palette is one black entry.
  if (!all.count) return {0, 0, 0};
  boxes.push_back(all);
  while (static_cast<int>(boxes.size()) < maxColors) {
    // Split the box with the most pixels that can still be split.
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return boxes[a].count > boxes[b].count; });
    bool didSplit = false;
    for (size_t i : order) {
      Box other;
      // The split works on a copy, so a box that cannot be divided stays as it was and the next
      // most populous one is tried.
      Box trial = boxes[i];
      if (split(trial, &other, hist)) {
        boxes[i] = trial;
        boxes.push_back(other);
        didSplit = true;
        break;
      }
    }
    if (!didSplit) break;
  }
  std::vector<uint8_t> palette;
  for (const Box& box : boxes) {
    uint64_t n = 0, r = 0, g = 0, b = 0;
    for (int rr = box.lo[0]; rr <= box.hi[0]; ++rr)
      for (int gg = box.lo[1]; gg <= box.hi[1]; ++gg)
        for (int bb = box.lo[2]; bb <= box.hi[2]; ++bb) {
          const Bin& bin = hist[binIndex(rr, gg, bb)];
          n += bin.count;
          r += bin.r;
          g += bin.g;
          b += bin.b;
        }
    if (!n) continue;
    // Adding n / 2 rounds to nearest: values 10 and 13 sum to 23, and (23 + 1) / 2 = 12.
    palette.insert(palette.end(),
                   {uint8_t((r + n / 2) / n), uint8_t((g + n / 2) / n), uint8_t((b + n / 2) / n)});
  }
  return palette;
}

namespace {

// The palette entry nearest to the middle of each cache cell (6 bits a channel), for
// every cell, ties to the lowest index; the transparent entry is never chosen. Cells
// are filled a block of 8 x 8 x 8 at a time from the entries that can be nearest to
// some cell of the block: an entry whose least distance to the block exceeds the
// smallest greatest distance of any entry is farther from every cell than that entry.
class NearestColor {
 public:
  NearestColor(const std::vector<uint8_t>& palette, int skip)
      : cache_(size_t(1) << (3 * kCacheBits)) {
    const int n = static_cast<int>(palette.size() / 3);
    for (int i = 0; i < n; ++i)
      if (i != skip)
        entries_.push_back({palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], i});
    if (entries_.empty()) entries_.push_back({0, 0, 0, 0});
    for (int br = 0; br < kCells; br += kBlock)
      for (int bg = 0; bg < kCells; bg += kBlock)
        for (int bb = 0; bb < kCells; bb += kBlock) fillBlock(br, bg, bb);
  }

  // Channels are cut to 6 bits, so colours that differ only in the low 2 bits get the same entry:
  // 100 to 103 all use the answer for the middle, 102.
  int operator()(int r, int g, int b) const {
    constexpr int s = 8 - kCacheBits;
    return cache_[size_t(r >> s) << (2 * kCacheBits) | size_t(g >> s) << kCacheBits |
                  size_t(b >> s)];
  }

 private:
  static constexpr int kCells = 1 << kCacheBits, kBlock = 8, kShift = 8 - kCacheBits;
  static constexpr int kWeights[3] = {2, 4, 3};
  struct Entry {
    int c[3];
    int index;
  };

  // The middle of cell v along a channel.
  static int middle(int v) { return (v << kShift) | (1 << (kShift - 1)); }

  void fillBlock(int br, int bg, int bb) {
    const int lo[3] = {middle(br), middle(bg), middle(bb)};
    const int hi[3] = {middle(br + kBlock - 1), middle(bg + kBlock - 1), middle(bb + kBlock - 1)};
    // The largest possible weighted distance is 9 * 255 * 255 = 585225, well below this start
    // value.
    int bound = 1 << 30;
    for (const Entry& e : entries_) {
      int far = 0;
      for (int k = 0; k < 3; ++k) {
        const int d = std::max(e.c[k] - lo[k], hi[k] - e.c[k]);
        far += kWeights[k] * d * d;
      }
      bound = std::min(bound, far);
    }
    candidates_.clear();
    // For the block with middles 2 to 30, a gray entry of 20 is at most 9 * 18 * 18 = 2916 away,
    // while a gray of 60 is at least 9 * 30 * 30 = 8100 away and is dropped. Equality is kept so
    // that ties can still go to the lower index.
    for (const Entry& e : entries_) {
      int near = 0;
      for (int k = 0; k < 3; ++k) {
        const int d = e.c[k] < lo[k] ? lo[k] - e.c[k] : e.c[k] > hi[k] ? e.c[k] - hi[k] : 0;
        near += kWeights[k] * d * d;
      }
      if (near <= bound) candidates_.push_back(e);
    }
    for (int r = br; r < br + kBlock; ++r)
      for (int g = bg; g < bg + kBlock; ++g)
        for (int b = bb; b < bb + kBlock; ++b) {
          const int cr = middle(r), cg = middle(g), cb = middle(b);
          int best = 0, bestD = 1 << 30;
          for (const Entry& e : candidates_) {
            const int dr = e.c[0] - cr, dg = e.c[1] - cg, db = e.c[2] - cb;
            // The factors must equal kWeights, or the candidates chosen above might lack the true
            // nearest entry. Entries are in index order, so the strict comparison below leaves a
            // tie with the lowest index.
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestD) {
              bestD = d;
              best = e.index;
            }
          }
          cache_[size_t(r) << (2 * kCacheBits) | size_t(g) << kCacheBits | size_t(b)] =
              static_cast<uint8_t>(best);
        }
  }

  std::vector<Entry> entries_, candidates_;
  std::vector<uint8_t> cache_;
};

}  // namespace

void mapToPalette(const RgbImage& im, const std::vector<uint8_t>& palette, int transparentIndex,
                  bool dither, bool ditherAlpha, uint8_t* indices, RowProgress* progress) {
  const NearestColor nearest(palette, transparentIndex);
  const uint32_t w = im.width;
  // Errors are held in sixteenths. Pixel x uses slot x + 1, and the spare slot at each end takes
  // what the first and last pixels pass beyond the row, so the loop needs no edge tests.
  std::vector<int> err(dither ? size_t(w + 2) * 8 : 0, 0);  // this row and next, 4 channels
  int* cur = dither ? err.data() : nullptr;
  int* nxt = dither ? err.data() + size_t(w + 2) * 4 : nullptr;
  for (uint32_t y = 0; y < im.height; ++y) {
    const uint8_t* p = im.data + y * im.bytesPerRow;
    uint8_t* out = indices + size_t(y) * w;
    // After the swap this row still holds errors that were already used, so it must be emptied
    // before new ones are added.
    if (dither) std::fill(nxt, nxt + size_t(w + 2) * 4, 0);
    for (uint32_t x = 0; x < w; ++x, p += im.channels) {
      int a = im.channels == 4 ? p[3] : 255;
      int* e = dither ? cur + (x + 1) * 4 : nullptr;
      bool transparent;
      if (ditherAlpha && dither && im.channels == 4) {
        // Coverage is rounded to 0 or 255 and the rest is passed on. Two pixels of alpha 100: the
        // first is transparent and passes 100 * 7 to the right, and the second becomes 100 + 700 /
        // 16 = 143, so opaque.
        int want = std::clamp(a + e[3] / 16, 0, 255);
        transparent = want < 128;
        int q = transparent ? 0 : 255;
        int d = want - q;
        cur[(x + 2) * 4 + 3] += d * 7;
        nxt[x * 4 + 3] += d * 3;
        nxt[(x + 1) * 4 + 3] += d * 5;
        nxt[(x + 2) * 4 + 3] += d;
      } else {
        transparent = a < 128;
      }
      // A transparent pixel passes on no colour error, and what reached it is dropped. Without a
      // transparent index it is mapped by its colour like the others.
      if (transparent && transparentIndex >= 0) {
        out[x] = static_cast<uint8_t>(transparentIndex);
        continue;
      }
      int r = p[0], g = p[1], b = p[2];
      if (dither) {
        r = std::clamp(r + e[0] / 16, 0, 255);
        g = std::clamp(g + e[1] / 16, 0, 255);
        b = std::clamp(b + e[2] / 16, 0, 255);
      }
      int i = nearest(r, g, b);
      out[x] = static_cast<uint8_t>(i);
      if (dither) {
        // The error is taken from the clamped value, which keeps it from growing without bound.
        // For 100 mapped to 90, the shares are 70 right, 30 below left, 50 below and 10 below
        // right, together 160 sixteenths, or 10.
        int d[3] = {r - palette[i * 3], g - palette[i * 3 + 1], b - palette[i * 3 + 2]};
        for (int k = 0; k < 3; ++k) {
          cur[(x + 2) * 4 + k] += d[k] * 7;
          nxt[x * 4 + k] += d[k] * 3;
          nxt[(x + 1) * 4 + k] += d[k] * 5;
          nxt[(x + 2) * 4 + k] += d[k];
        }
      }
    }
    if (dither) std::swap(cur, nxt);
    // Reported in groups of rows: each report wakes the taker.
    if (progress && ((y + 1) % 16 == 0 || y + 1 == im.height)) progress->done(y + 1);
  }
}

}  // namespace voq::imageio
