/*
 * Turns pixel buffers into HEIF or AVIF bytes through libheif or libavif, and reads such bytes
 * back through libheif as a reference picture. Both encoding paths load the pixels first and
 * attach any rotation, mirror or aperture as properties, without turning or cutting the pixels
 * themselves. libheifDisplayed() gives the picture with those properties applied, while oriented()
 * applies an EXIF orientation to stored pixels, which brings the two into one form for comparison.
 */
#include "heif_writers.h"

#include <avif/avif.h>
#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace voq::testing {
namespace {

// One deleter overloaded on the pointer type, so each handle is released by its library's own
// function. As unique_ptr skips a null pointer, an early return frees just what has been made so
// far.
struct LibraryFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
  void operator()(heif_encoder* e) const { heif_encoder_release(e); }
  void operator()(heif_image* i) const { heif_image_release(i); }
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
  void operator()(heif_encoding_options* o) const { heif_encoding_options_free(o); }
  void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
  void operator()(avifImage* i) const { avifImageDestroy(i); }
  void operator()(avifEncoder* e) const { avifEncoderDestroy(e); }
};
template <class T>
using Owned = std::unique_ptr<T, LibraryFree>;

bool ok(heif_error e) { return e.code == heif_error_Ok; }

heif_error append(heif_context*, const void* data, size_t size, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace

std::vector<uint8_t> heifWrite(const imageio::PixelBuffer& rgb, const HeifWriteOptions& o) {
  const imageio::PixelLayout& l = rgb.layout;
  const int w = int(l.width), h = int(l.height), channels = l.hasAlpha ? 4 : 3;
  Owned<heif_context> ctx(heif_context_alloc());
  heif_encoder* rawEncoder = nullptr;
  if (!ok(heif_context_get_encoder_for_format(
          ctx.get(), o.avif ? heif_compression_AV1 : heif_compression_HEVC, &rawEncoder)))
    return {};
  Owned<heif_encoder> encoder(rawEncoder);
  heif_image* rawImage = nullptr;
  if (!ok(heif_image_create(w, h, heif_colorspace_RGB,
                            l.hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            &rawImage)))
    return {};
  Owned<heif_image> image(rawImage);
  if (!ok(heif_image_add_plane(image.get(), heif_channel_interleaved, w, h, 8))) return {};
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  // libheif chooses the stride, which may be larger than a row of pixels (24 RGB pixels fill 72
  // bytes), so rows are copied one at a time.
  for (int y = 0; y < h; ++y)
    std::memcpy(plane + size_t(y) * stride, rgb.row(y), size_t(w) * channels);
  // 4:4:4 keeps a colour sample for each pixel; halved chroma would lose detail even with lossless
  // coding.
  heif_encoder_set_parameter_string(encoder.get(), "chroma", "444");
  if (o.lossless) {
    heif_encoder_set_lossless(encoder.get(), 1);
    Owned<heif_color_profile_nclx> nclx(heif_nclx_color_profile_alloc());
    // The identity matrix stores G, B and R as the three planes, so no rounding from a YCbCr
    // conversion spoils the exact round trip.
    nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(image.get(), nclx.get());
  } else {
    heif_encoder_set_lossy_quality(encoder.get(), o.quality);
  }
  Owned<heif_encoding_options> options(heif_encoding_options_alloc());
  // heif_orientation numbers its values as EXIF does, 1 to 8, so a cast is enough.
  options->image_orientation = heif_orientation(o.orientation);
  if (!ok(heif_context_encode_image(ctx.get(), image.get(), encoder.get(), options.get(), nullptr)))
    return {};
  std::vector<uint8_t> out;
  heif_writer writer{1, append};
  if (!ok(heif_context_write(ctx.get(), &writer, &out))) return {};
  return out;
}

std::vector<uint8_t> avifWrite(const imageio::PixelBuffer& rgb, const AvifWriteOptions& o) {
  const imageio::PixelLayout& l = rgb.layout;
  Owned<avifImage> image(
      avifImageCreate(l.width, l.height, uint32_t(o.depth), AVIF_PIXEL_FORMAT_YUV444));
  image->yuvRange = AVIF_RANGE_FULL;
  if (o.lossless) image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
  avifRGBImage source;
  avifRGBImageSetDefaults(&source, image.get());
  source.format = l.hasAlpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  // The source stays 8-bit whatever the target depth; libavif rescales, so 255 becomes 1023 at
  // depth 10.
  source.depth = 8;
  source.pixels = const_cast<uint8_t*>(rgb.bytes.data());
  source.rowBytes = uint32_t(l.bytesPerRow);
  if (avifImageRGBToYUV(image.get(), &source) != AVIF_RESULT_OK) return {};
  if (o.rotation) {
    image->transformFlags |= AVIF_TRANSFORM_IROT;
    image->irot.angle = uint8_t(o.rotation);
  }
  if (o.mirror >= 0) {
    image->transformFlags |= AVIF_TRANSFORM_IMIR;
    image->imir.mode = uint8_t(o.mirror);
  }
  if (o.cropWidth && o.cropHeight) {
    // Centres the crop: 12 x 8 in 20 x 14 starts at (4, 3). The subtraction is unsigned, so the
    // crop must not exceed the image.
    const avifCropRect rect{(l.width - *o.cropWidth) / 2, (l.height - *o.cropHeight) / 2,
                            *o.cropWidth, *o.cropHeight};
    avifDiagnostics diag;
    if (!avifCleanApertureBoxConvertCropRect(&image->clap, &rect, l.width, l.height,
                                             image->yuvFormat, &diag))
      return {};
    image->transformFlags |= AVIF_TRANSFORM_CLAP;
  }
  Owned<avifEncoder> encoder(avifEncoderCreate());
  encoder->maxThreads = 1;
  encoder->speed = AVIF_SPEED_FASTEST;
  if (o.lossless) {
    encoder->minQuantizer = encoder->maxQuantizer = AVIF_QUANTIZER_LOSSLESS;
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
  } else {
    encoder->minQuantizer = encoder->maxQuantizer = 10;
  }
  // libavif allocates this buffer itself; it is copied out and then freed on success and failure
  // alike, as no Owned covers it.
  avifRWData written = AVIF_DATA_EMPTY;
  std::vector<uint8_t> out;
  if (avifEncoderWrite(encoder.get(), image.get(), &written) == AVIF_RESULT_OK)
    out.assign(written.data, written.data + written.size);
  avifRWDataFree(&written);
  return out;
}

std::optional<Rgba> libheifDisplayed(const std::vector<uint8_t>& file) {
  Owned<heif_context> ctx(heif_context_alloc());
  // The context refers to the caller's bytes instead of copying them, so the file must outlive
  // ctx.
  if (!ok(heif_context_read_from_memory_without_copy(ctx.get(), file.data(), file.size(), nullptr)))
    return std::nullopt;
  heif_image_handle* rawHandle = nullptr;
  if (!ok(heif_context_get_primary_image_handle(ctx.get(), &rawHandle))) return std::nullopt;
  Owned<heif_image_handle> handle(rawHandle);
  heif_image* rawImage = nullptr;
  if (!ok(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                            heif_chroma_interleaved_RGBA, nullptr)))
    return std::nullopt;
  Owned<heif_image> image(rawImage);
  int stride = 0;
  const uint8_t* plane =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  Rgba out;
  // The extent is read from the decoded image, after the transforms: a 24 x 16 picture turned by a
  // quarter comes out 16 x 24.
  out.w = uint32_t(heif_image_get_width(image.get(), heif_channel_interleaved));
  out.h = uint32_t(heif_image_get_height(image.get(), heif_channel_interleaved));
  out.px.resize(size_t(out.w) * out.h * 4);
  for (uint32_t y = 0; y < out.h; ++y)
    for (uint32_t i = 0; i < out.w * 4; ++i)
      out.px[size_t(y) * out.w * 4 + i] = plane[y * stride + i];
  return out;
}

// Walks the shown picture and looks up the stored pixel for each place, so no place is left
// unfilled. With orientation 6, a stored 24 x 16 picture is shown 16 x 24: place (15, 0) reads sx
// = 0, sy = 16 - 1 - 15 = 0, so the stored top left corner lands at top right. Values outside 2 to
// 8 copy the picture unchanged.
Rgba oriented(const Rgba& s, int orientation) {
  const bool swap = orientation >= 5 && orientation <= 8;
  Rgba d = s;
  d.w = swap ? s.h : s.w;
  d.h = swap ? s.w : s.h;
  for (uint32_t y = 0; y < d.h; ++y)
    for (uint32_t x = 0; x < d.w; ++x) {
      uint32_t sx = x, sy = y;
      switch (orientation) {
        case 2:
          sx = s.w - 1 - x;
          break;
        case 3:
          sx = s.w - 1 - x, sy = s.h - 1 - y;
          break;
        case 4:
          sy = s.h - 1 - y;
          break;
        case 5:
          sx = y, sy = x;
          break;
        case 6:
          sx = y, sy = s.h - 1 - x;
          break;
        case 7:
          sx = s.w - 1 - y, sy = s.h - 1 - x;
          break;
        case 8:
          sx = s.w - 1 - y, sy = x;
          break;
        default:
          break;
      }
      std::memcpy(&d.px[(size_t(y) * d.w + x) * 4], s.at(sx, sy), 4 * sizeof(uint16_t));
    }
  return d;
}

}  // namespace voq::testing
