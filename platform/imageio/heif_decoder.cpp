#include <libheif/heif.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/embedded_exif.h"
#include "imageio/heif_codec.h"
#include "imageio/heif_container.h"

namespace voq::imageio {
namespace {

struct HeifDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
  void operator()(heif_image* i) const { heif_image_release(i); }
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
template <class T>
using HeifPtr = std::unique_ptr<T, HeifDeleter>;

// What the primary image decodes to, as far as the header tells.
struct Header {
  bool alpha, premultiplied;
  int bits;  // of the decoded layout
};

// Notes libheif's reason; true when there was none.
bool ok(const heif_error& e) {
  if (e.code == heif_error_Ok) return true;
  const char* text = e.message ? e.message : "libheif cannot read the data";
  // libheif holds the extents to our limits while it reads, and says so.
  if (e.subcode == heif_suberror_Security_limit_exceeded)
    noteLimit(text);
  else
    noteDamage(text);
  return false;
}

// The decode limits, in two steps: libheif's own while it reads the file (on each
// side; ours on the area follows), and from the header alone, before libheif
// decodes, its planes of the whole stored image (YCbCr and alpha, and the RGBA made
// of them, at the stored depth).
void limitContext(heif_context* ctx) {
  heif_context_set_maximum_image_size_limit(
      ctx, int(std::min<uint64_t>(decodeLimits().maxSide, INT32_MAX)));
}

// libheif gives the extent turned as the image is shown; the area is the same.
std::optional<Header> headerWithinLimits(const heif_image_handle* h) {
  const int w = heif_image_handle_get_ispe_width(h), ht = heif_image_handle_get_ispe_height(h);
  if (w <= 0 || ht <= 0) return std::nullopt;
  Header header;
  header.alpha = heif_image_handle_has_alpha_channel(h);
  header.premultiplied = header.alpha && heif_image_handle_is_premultiplied_alpha(h);
  header.bits = heif_image_handle_get_luma_bits_per_pixel(h) > 8 ? 16 : 8;
  if (!fitsLimits(uint64_t(w), uint64_t(ht), uint64_t(header.bits) * 8)) return std::nullopt;
  return header;
}

// Copies the kept rectangle of libheif's interleaved plane; deeper samples are scaled
// from their range to 16 bits.
bool copyPixels(const heif_image* image, const CropRect& k, PixelBuffer* px) {
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  if (!plane) return false;
  const PixelLayout& l = px->layout;
  const size_t samples = size_t(k.width) * l.samplesPerPixel;
  const int range = heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved);
  const uint32_t top = range > 0 && range < 16 ? (1u << range) - 1 : 65535;
  for (uint32_t y = 0; y < k.height; ++y) {
    const uint8_t* src = plane + size_t(k.y + y) * size_t(stride) +
                         size_t(k.x) * l.samplesPerPixel * (l.bitsPerSample / 8);
    if (l.bitsPerSample == 8) {
      std::memcpy(px->row(y), src, samples);
      continue;
    }
    auto* out = reinterpret_cast<uint16_t*>(px->row(y));
    for (size_t i = 0; i < samples; ++i) {
      const uint32_t v =
          std::min<uint32_t>(uint32_t(src[2 * i]) | uint32_t(src[2 * i + 1]) << 8, top);
      out[i] = uint16_t((v * 65535u + top / 2) / top);
    }
  }
  return true;
}

void readMetadata(const heif_image_handle* h, ImageProperties* p) {
  heif_item_id exif;
  if (heif_image_handle_get_list_of_metadata_block_IDs(h, "Exif", &exif, 1) == 1) {
    const size_t size = heif_image_handle_get_metadata_size(h, exif);
    std::vector<uint8_t> block(fitsMetadataLimit(size) ? size : 0);
    if (!block.empty() && heif_image_handle_get_metadata(h, exif, block.data()).code == 0)
      readHeifExif(block, p);
  }
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(h);
  if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
    const size_t size = heif_image_handle_get_raw_color_profile_size(h);
    p->iccProfile.resize(fitsMetadataLimit(size) ? size : 0);
    if (p->iccProfile.empty() ||
        heif_image_handle_get_raw_color_profile(h, p->iccProfile.data()).code != 0)
      p->iccProfile.clear();
  }
}

}  // namespace

bool matchesHEIF(Bytes bytes) { return heifKindOf(bytes) == HeifKind::HEIC; }

std::optional<DecodedImage> decodeHEIF(Bytes bytes) {
  if (!matchesHEIF(bytes)) return std::nullopt;
  HeifPtr<heif_context> ctx(heif_context_alloc());
  if (!ctx) return std::nullopt;
  limitContext(ctx.get());
  if (!ok(heif_context_read_from_memory_without_copy(ctx.get(), bytes.data(), bytes.size(),
                                                     nullptr)))
    return std::nullopt;
  heif_item_id id;
  heif_image_handle* raw = nullptr;
  if (!ok(heif_context_get_primary_image_ID(ctx.get(), &id)) ||
      !ok(heif_context_get_primary_image_handle(ctx.get(), &raw)))
    return std::nullopt;
  HeifPtr<heif_image_handle> handle(raw);
  auto header = headerWithinLimits(handle.get());
  if (!header) return std::nullopt;
  // A grid's canvas has the size its data declares, whatever its 'ispe' says.
  if (auto grid = heifGridSize(bytes, id);
      grid && !fitsLimits(grid->width, grid->height, uint64_t(header->bits) * 8))
    return std::nullopt;

  HeifPtr<heif_decoding_options> options(heif_decoding_options_alloc());
  if (!options) return std::nullopt;
  // Rotation and mirror become the orientation; the aperture is cut out below.
  options->ignore_transformations = 1;
  const bool alpha = header->alpha, deep = header->bits == 16;
  const heif_chroma chroma =
      deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
           : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  heif_image* decoded = nullptr;
  if (!ok(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, chroma, options.get()))) {
    heif_image_release(decoded);
    return std::nullopt;
  }
  HeifPtr<heif_image> image(decoded);
  const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (w <= 0 || h <= 0) return std::nullopt;
  const HeifTransforms transforms = heifItemTransforms(bytes, id);
  CropRect keep{0, 0, uint32_t(w), uint32_t(h)};
  if (transforms.clap)
    keep = cleanApertureRect(*transforms.clap, uint32_t(w), uint32_t(h)).value_or(keep);
  auto layout = meshedLayout(keep.width, keep.height, ColorModel::RGB, alpha, header->bits);
  if (!layout) return std::nullopt;
  layout->premultiplied = header->premultiplied;
  DecodedImage out;
  out.pixels.layout = *layout;
  if (!out.pixels.allocate() || !copyPixels(image.get(), keep, &out.pixels)) return std::nullopt;
  readMetadata(handle.get(), &out.properties);
  out.properties.orientation = orientationOfTransforms(transforms.rotation, transforms.mirror);
  return out;
}

}  // namespace voq::imageio
