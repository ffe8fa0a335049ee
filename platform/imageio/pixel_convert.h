// Conversions between pixel layouts: any bits per sample and pixel, meshed or planar,
// alpha first or last, premultiplied or not, grey, RGB or CMYK.
//
// Conversions are defined by rows of 16-bit samples ("wide rows"): the colour samples
// of the buffer's colour model followed by alpha (65535 when the buffer has none), not
// premultiplied. Scaling between bit depths is exact in both directions for 1, 2, 4, 8
// and 16 bits, so lossless formats keep their pixels. Layouts of byte samples take
// direct row loops (row_convert.h) that give the same bytes.
#pragma once

#include "imageio/imageio_api.h"

#include <optional>
#include <vector>

#include "imageio/pixel_buffer.h"

namespace voq::imageio {

// Samples per pixel of a wide row of the given model.
constexpr int wideChannels(ColorModel m) { return colorSamplesOf(m) + 1; }

// Reads row y of src into out (width * wideChannels(src model) values).
VOQ_IMAGEIO_API void readWideRow(const PixelBuffer& src, uint32_t y, uint16_t* out);
// Writes row y of dst from in (width * wideChannels(dst model) values); alpha is
// dropped when dst has none and premultiplied when dst is.
VOQ_IMAGEIO_API void writeWideRow(PixelBuffer& dst, uint32_t y, const uint16_t* in);
// Converts a wide row between colour models (alpha travels along).
VOQ_IMAGEIO_API void convertWideRow(const uint16_t* in, ColorModel from, uint16_t* out,
                                    ColorModel to, uint32_t width);
// Composites a wide row over white, leaving alpha at 65535.
VOQ_IMAGEIO_API void flattenWideRowOnWhite(uint16_t* row, ColorModel model, uint32_t width);

struct ConvertOptions {
  // When the target has no alpha and the source has, blend onto white (else the
  // alpha is simply dropped).
  bool flattenOnWhite = true;
};

// A copy of src in the target layout (its bytesPerRow must be set); nullopt when the
// allocation fails.
VOQ_IMAGEIO_API std::optional<PixelBuffer> convertPixels(const PixelBuffer& src,
                                                         const PixelLayout& target,
                                                         ConvertOptions options = {});

// True when every alpha sample is fully opaque (or there is no alpha).
VOQ_IMAGEIO_API bool isFullyOpaque(const PixelBuffer& src);

// A view of src that an encoder can read row by row in the layout it needs: src
// itself when it already is in that layout, otherwise a converted copy.
class VOQ_IMAGEIO_API LayoutView {
 public:
  LayoutView(const PixelBuffer& src, const PixelLayout& wanted, ConvertOptions options = {});
  bool ok() const { return buffer_ != nullptr; }
  const PixelBuffer& buffer() const { return *buffer_; }

 private:
  const PixelBuffer* buffer_ = nullptr;
  std::optional<PixelBuffer> converted_;
};

// One stored sample (index in storage order: alpha first when the layout says so),
// as an integer of the layout's bits; planar layouts read the sample's plane.
VOQ_IMAGEIO_API uint32_t readSample(const PixelBuffer& px, uint32_t x, uint32_t y, int sample);
VOQ_IMAGEIO_API void writeSample(PixelBuffer& px, uint32_t x, uint32_t y, int sample,
                                 uint32_t value);

// True when a and b describe the same bytes (bytes per row aside).
VOQ_IMAGEIO_API bool sameSampleLayout(const PixelLayout& a, const PixelLayout& b);

}  // namespace voq::imageio
