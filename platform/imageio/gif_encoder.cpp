#include "imageio/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "imageio/color_quantizer.h"
#include "imageio/decode_failure.h"
#include "imageio/pixel_convert.h"
#include "imageio/row_progress.h"

namespace voq::imageio {
namespace {

int gifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<OutputBuffer*>(gif->UserData);
  return out->append(data, size_t(n)) ? n : 0;
}

struct GifWriter {
  GifFileType* gif = nullptr;
  ~GifWriter() {
    int err;
    if (gif) EGifCloseFile(gif, &err);
  }
  // Finishes the file; false when giflib could not.
  bool close() {
    int err;
    GifFileType* g = gif;
    gif = nullptr;
    return EGifCloseFile(g, &err) == GIF_OK;
  }
};

struct MapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, MapFree>;

bool hasTransparentPixel(const RgbImage& im, bool ditherAlpha) {
  if (im.channels != 4) return false;
  for (uint32_t y = 0; y < im.height; ++y) {
    const uint8_t* p = im.data + y * im.bytesPerRow + 3;
    for (uint32_t x = 0; x < im.width; ++x, p += 4)
      if (*p < (ditherAlpha ? 255 : 128)) return true;
  }
  return false;
}

uint32_t packed(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

bool holdsEveryColor(const RgbImage& im, const std::vector<uint8_t>& palette) {
  std::unordered_set<uint32_t> colors;
  for (size_t i = 0; i + 2 < palette.size(); i += 3) colors.insert(packed(&palette[i]));
  for (uint32_t y = 0; y < im.height; ++y) {
    const uint8_t* p = im.data + y * im.bytesPerRow;
    for (uint32_t x = 0; x < im.width; ++x, p += im.channels)
      if ((im.channels == 3 || p[3] >= 128) && !colors.count(packed(p))) return false;
  }
  return true;
}

void mapExactly(const RgbImage& im, const std::vector<uint8_t>& palette, int transparent,
                uint8_t* indices) {
  std::unordered_map<uint32_t, uint8_t> lookup;
  for (size_t i = 0; i < palette.size() / 3; ++i)
    lookup.emplace(packed(&palette[i * 3]), static_cast<uint8_t>(i));
  for (uint32_t y = 0; y < im.height; ++y) {
    const uint8_t* p = im.data + y * im.bytesPerRow;
    uint8_t* out = indices + size_t(y) * im.width;
    uint32_t lastColor = 0xFFFFFFFF;
    uint8_t lastIndex = 0;
    for (uint32_t x = 0; x < im.width; ++x, p += im.channels) {
      if (im.channels == 4 && p[3] < 128) {
        out[x] = static_cast<uint8_t>(transparent);
        continue;
      }
      uint32_t c = packed(p);
      if (c != lastColor) {
        lastColor = c;
        lastIndex = lookup.at(c);
      }
      out[x] = lastIndex;
    }
  }
}

// One frame reduced to palette indices.
struct IndexedFrame {
  uint32_t width = 0, height = 0;
  ByteBuffer indices;            // width * height
  std::vector<uint8_t> palette;  // packed RGB, the transparent entry included
  int transparentIndex = -1;
  // Set while another thread makes the indices: the writer waits for each row.
  RowProgress* progress = nullptr;
};

// What a frame's indices are made from, once its palette is chosen.
struct FramePlan {
  std::optional<LayoutView> view;
  RgbImage image{};
  bool exact = false, ditherAlpha = false;
};

// Chooses the frame's palette and allocates its indices.
// With tableAsHint, the colour table of the properties is used only when it holds
// every colour of the frame: an animation read from a file carries its global table,
// which later frames with tables of their own need not fit.
bool planFrame(const PixelBuffer& pixels, const ImageProperties& properties, bool tableAsHint,
               IndexedFrame* out, FramePlan* plan) {
  const PixelLayout& s = pixels.layout;
  if (s.width > 65535 || s.height > 65535) {
    noteEncodeFailure(std::to_string(s.width) + " x " + std::to_string(s.height) +
                      " pixels: GIF holds at most 65535 pixels a side");
    return false;
  }
  auto wanted = meshedLayout(s.width, s.height, ColorModel::RGB, s.hasAlpha, 8, false);
  if (!wanted) return false;
  const LayoutView& view = plan->view.emplace(pixels, *wanted);
  if (!view.ok()) return false;
  const PixelBuffer& px = view.buffer();
  const RgbImage im{px.bytes.data(), px.layout.bytesPerRow, s.width, s.height, s.hasAlpha ? 4 : 3};
  plan->image = im;

  const bool ditherAlpha = properties.ditherTransparency.value_or(false);
  plan->ditherAlpha = ditherAlpha;
  const bool transparency = hasTransparentPixel(im, ditherAlpha);
  const int maxColors = transparency ? 255 : 256;

  std::vector<uint8_t>& palette = out->palette;
  bool exact = false;
  if (!properties.rgbColorTable.empty()) {
    size_t n = std::min<size_t>(properties.rgbColorTable.size() / 3, maxColors);
    palette.assign(properties.rgbColorTable.begin(), properties.rgbColorTable.begin() + n * 3);
    exact = holdsEveryColor(im, palette);
  }
  if (!exact && (properties.rgbColorTable.empty() || tableAsHint)) {
    palette = exactPalette(im, maxColors);
    exact = !palette.empty();
    if (!exact) palette = medianCutPalette(im, maxColors);
  }
  plan->exact = exact;
  if (palette.empty()) palette = {0, 0, 0};
  if (transparency) {
    out->transparentIndex = static_cast<int>(palette.size() / 3);
    palette.insert(palette.end(), {0, 0, 0});
  }

  out->width = s.width;
  out->height = s.height;
  out->indices = ByteBuffer::allocate(size_t(s.width) * s.height, false);
  return static_cast<bool>(out->indices);
}

void mapFrame(const FramePlan& plan, IndexedFrame* out, RowProgress* progress) {
  if (plan.exact && !(out->transparentIndex >= 0 && plan.ditherAlpha)) {
    mapExactly(plan.image, out->palette, out->transparentIndex, out->indices.data());
    if (progress) progress->done(out->height);
  } else {
    mapToPalette(plan.image, out->palette, out->transparentIndex, !plan.exact, plan.ditherAlpha,
                 out->indices.data(), progress);
  }
}

bool indexFrame(const PixelBuffer& pixels, const ImageProperties& properties, bool tableAsHint,
                IndexedFrame* out) {
  FramePlan plan;
  if (!planFrame(pixels, properties, tableAsHint, out, &plan)) return false;
  mapFrame(plan, out, nullptr);
  return true;
}

// giflib's colour map of a palette, padded to a power of two.
ColorMap colorMapOf(const std::vector<uint8_t>& palette) {
  int colors = static_cast<int>(palette.size() / 3);
  int bits = 1;
  while ((1 << bits) < colors) ++bits;
  std::vector<GifColorType> table(size_t(1) << bits, GifColorType{0, 0, 0});
  for (int i = 0; i < colors; ++i)
    table[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  return ColorMap(GifMakeMapObject(1 << bits, table.data()));
}

bool putControl(GifFileType* gif, int disposal, int delay, int transparentIndex) {
  GraphicsControlBlock gcb{disposal, false, delay, transparentIndex};
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR;
}

// The NETSCAPE2.0 application extension that makes viewers repeat the animation.
bool putLoopCount(GifFileType* gif, int loops) {
  static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType count[] = {1, GifByteType(loops & 0xFF), GifByteType(loops >> 8 & 0xFF)};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, sizeof kNetscape, kNetscape) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, sizeof count, count) != GIF_ERROR &&
         EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

struct FrameToWrite {
  const IndexedFrame* frame;
  int delay;  // hundredths of a second
};

// The frames on a screen as large as the largest, each at the top left with its own
// colour table (the first one's is the global table). An animation's frames are each
// the whole picture: before a frame that leaves pixels transparent or uncovered, the
// one shown before it is cleared away (its disposal is "restore to background").
EncodedData writeGif(const std::vector<FrameToWrite>& frames, bool animated,
                     std::optional<int> loopCount) {
  uint32_t width = 0, height = 0;
  bool transparency = false;
  for (const FrameToWrite& f : frames) {
    width = std::max(width, f.frame->width);
    height = std::max(height, f.frame->height);
    transparency = transparency || f.frame->transparentIndex >= 0;
  }
  ColorMap global = colorMapOf(frames.front().frame->palette);
  if (!global) return std::nullopt;
  OutputBuffer out;
  int err = 0;
  GifWriter writer{EGifOpen(&out, gifWrite, &err)};
  if (!writer.gif) return std::nullopt;
  EGifSetGifVersion(writer.gif, transparency || animated);
  if (EGifPutScreenDesc(writer.gif, static_cast<int>(width), static_cast<int>(height), 8, 0,
                        global.get()) == GIF_ERROR)
    return std::nullopt;
  if (animated && loopCount && !putLoopCount(writer.gif, std::clamp(*loopCount, 0, 65535)))
    return std::nullopt;
  auto leavesGaps = [&](const IndexedFrame& f) {
    return f.transparentIndex >= 0 || f.width < width || f.height < height;
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    const IndexedFrame& f = *frames[i].frame;
    // The last frame is followed by the first when the animation repeats.
    const bool clear = leavesGaps(*frames[(i + 1) % frames.size()].frame);
    if ((animated || f.transparentIndex >= 0) &&
        !putControl(writer.gif,
                    animated ? (clear ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT) : DISPOSAL_UNSPECIFIED,
                    frames[i].delay, f.transparentIndex))
      return std::nullopt;
    ColorMap local;
    if (i > 0) {
      local = colorMapOf(f.palette);
      if (!local) return std::nullopt;
    }
    if (EGifPutImageDesc(writer.gif, 0, 0, static_cast<int>(f.width), static_cast<int>(f.height),
                         false, local.get()) == GIF_ERROR)
      return std::nullopt;
    // giflib takes the rows as mutable but only reads them.
    auto* rows = const_cast<GifPixelType*>(f.indices.data());
    for (uint32_t y = 0; y < f.height; ++y) {
      if (f.progress && !f.progress->waitFor(y + 1)) {
        noteEncodeFailure("out of memory while mapping the picture to its palette");
        return std::nullopt;
      }
      if (EGifPutLine(writer.gif, rows + size_t(y) * f.width, static_cast<int>(f.width)) ==
          GIF_ERROR)
        return std::nullopt;
    }
  }
  if (!writer.close()) return std::nullopt;
  return out;
}

// Below this many pixels a second thread costs more than it saves.
constexpr size_t kPipelinedPixels = 256 * 1024;

int delayOf(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return static_cast<int>(std::min(std::lround(seconds * 100), 65535L));
}

}  // namespace

EncodedData encodeGIF(const PixelBuffer& pixels, const ImageProperties& properties) {
  IndexedFrame frame;
  FramePlan plan;
  if (!planFrame(pixels, properties, false, &frame, &plan)) return std::nullopt;
  if (size_t(frame.width) * frame.height < kPipelinedPixels) {
    mapFrame(plan, &frame, nullptr);
    return writeGif({{&frame, 0}}, false, std::nullopt);
  }
  // A large picture's rows are compressed while the next ones are still being mapped to
  // the palette: the same rows in the same order, on two threads.
  RowProgress progress;
  frame.progress = &progress;
  std::jthread mapper([&] {
    try {
      mapFrame(plan, &frame, &progress);
    } catch (const std::bad_alloc&) {
      progress.fail();
    }
  });
  return writeGif({{&frame, 0}}, false, std::nullopt);
}

EncodedData encodeGIFFrames(std::span<const GifFrame> frames, std::optional<int> loopCount,
                            const ImageProperties& properties) {
  if (frames.empty()) return std::nullopt;
  std::vector<IndexedFrame> indexed(frames.size());
  std::vector<FrameToWrite> toWrite;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].pixels || !indexFrame(*frames[i].pixels, properties, true, &indexed[i]))
      return std::nullopt;
    toWrite.push_back({&indexed[i], delayOf(frames[i].duration)});
  }
  return writeGif(toWrite, true, loopCount);
}

EncodedData encodeGIFAnimation(Animation& animation, const ImageProperties& properties) {
  const int count = animation.frameCount();
  if (count < 1) return std::nullopt;
  std::vector<IndexedFrame> indexed(static_cast<size_t>(count));
  std::vector<FrameToWrite> toWrite;
  // One frame's pixels at a time: only the indexed frames are kept.
  PixelBuffer rendered;
  for (int i = 0; i < count; ++i) {
    if (!animation.renderFrame(i, &rendered) ||
        !indexFrame(rendered, properties, true, &indexed[i]))
      return std::nullopt;
    toWrite.push_back({&indexed[i], delayOf(animation.frameDuration(i))});
  }
  return writeGif(toWrite, true, animation.loopCount());
}

}  // namespace voq::imageio
