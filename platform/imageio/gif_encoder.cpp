#include "imageio/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "imageio/color_quantizer.h"
#include "imageio/pixel_convert.h"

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

struct MapCloser {
  ColorMapObject* map;
  ~MapCloser() { GifFreeMapObject(map); }
};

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

}  // namespace

EncodedData encodeGIF(const PixelBuffer& pixels, const ImageProperties& properties) {
  const PixelLayout& s = pixels.layout;
  if (s.width > 65535 || s.height > 65535) return std::nullopt;
  auto wanted = meshedLayout(s.width, s.height, ColorModel::RGB, s.hasAlpha, 8, false);
  if (!wanted) return std::nullopt;
  LayoutView view(pixels, *wanted);
  if (!view.ok()) return std::nullopt;
  const PixelBuffer& px = view.buffer();
  RgbImage im{px.bytes.data(), px.layout.bytesPerRow, s.width, s.height, s.hasAlpha ? 4 : 3};

  const bool ditherAlpha = properties.ditherTransparency.value_or(false);
  const bool transparency = hasTransparentPixel(im, ditherAlpha);
  const int maxColors = transparency ? 255 : 256;

  std::vector<uint8_t> palette;
  bool exact;
  if (!properties.rgbColorTable.empty()) {
    size_t n = std::min<size_t>(properties.rgbColorTable.size() / 3, maxColors);
    palette.assign(properties.rgbColorTable.begin(), properties.rgbColorTable.begin() + n * 3);
    exact = holdsEveryColor(im, palette);
  } else {
    palette = exactPalette(im, maxColors);
    exact = !palette.empty();
    if (!exact) palette = medianCutPalette(im, maxColors);
  }
  if (palette.empty()) palette = {0, 0, 0};
  int transparentIndex = -1;
  if (transparency) {
    transparentIndex = static_cast<int>(palette.size() / 3);
    palette.insert(palette.end(), {0, 0, 0});
  }

  ByteBuffer indices = ByteBuffer::allocate(size_t(s.width) * s.height, false);
  if (!indices) return std::nullopt;
  if (exact && !(transparency && ditherAlpha))
    mapExactly(im, palette, transparentIndex, indices.data());
  else
    mapToPalette(im, palette, transparentIndex, !exact, ditherAlpha, indices.data());

  int colors = static_cast<int>(palette.size() / 3);
  int bits = 1;
  while ((1 << bits) < colors) ++bits;
  std::vector<GifColorType> table(size_t(1) << bits, GifColorType{0, 0, 0});
  for (int i = 0; i < colors; ++i)
    table[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  MapCloser map{GifMakeMapObject(1 << bits, table.data())};
  if (!map.map) return std::nullopt;

  OutputBuffer out;
  int err = 0;
  GifWriter writer{EGifOpen(&out, gifWrite, &err)};
  if (!writer.gif) return std::nullopt;
  EGifSetGifVersion(writer.gif, transparency);
  if (EGifPutScreenDesc(writer.gif, static_cast<int>(s.width), static_cast<int>(s.height), 8, 0,
                        map.map) == GIF_ERROR)
    return std::nullopt;
  if (transparency) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(writer.gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_ERROR)
      return std::nullopt;
  }
  if (EGifPutImageDesc(writer.gif, 0, 0, static_cast<int>(s.width), static_cast<int>(s.height),
                       false, nullptr) == GIF_ERROR)
    return std::nullopt;
  for (uint32_t y = 0; y < s.height; ++y)
    if (EGifPutLine(writer.gif, indices.data() + size_t(y) * s.width, static_cast<int>(s.width)) ==
        GIF_ERROR)
      return std::nullopt;
  if (!writer.close()) return std::nullopt;
  return out;
}

}  // namespace voq::imageio
