#include <libheif/heif.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

// What the primary image will decode to, known before decoding.
struct Plan {
  uint32_t width, height;  // as stored ('ispe')
  CropRect keep;           // the clean aperture, or everything
  PixelLayout layout;
};

// The decode limits, from the header alone: our buffer, and libheif's planes of the
// whole stored image (YCbCr and alpha, and the RGBA made of them, at the stored depth).
std::optional<Plan> planWithinLimits(const heif_image_handle* h, Bytes file, heif_item_id id,
                                     HeifTransforms* transforms) {
  const int w = heif_image_handle_get_ispe_width(h), ht = heif_image_handle_get_ispe_height(h);
  if (w <= 0 || ht <= 0) return std::nullopt;
  const bool alpha = heif_image_handle_has_alpha_channel(h);
  const int bits = heif_image_handle_get_luma_bits_per_pixel(h) > 8 ? 16 : 8;
  if (!fitsLimits(uint64_t(w), uint64_t(ht), uint64_t(bits) * 8)) return std::nullopt;
  *transforms = heifItemTransforms(file, id);
  Plan plan{uint32_t(w), uint32_t(ht), {0, 0, uint32_t(w), uint32_t(ht)}, {}};
  if (transforms->clap)
    if (auto rect = cleanApertureRect(*transforms->clap, plan.width, plan.height))
      plan.keep = *rect;
  auto layout = meshedLayout(plan.keep.width, plan.keep.height, ColorModel::RGB, alpha, bits);
  if (!layout) return std::nullopt;
  plan.layout = *layout;
  plan.layout.premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(h);
  return plan;
}

// Copies the kept rectangle of libheif's interleaved plane; deeper samples are scaled
// from their range to 16 bits.
bool copyPixels(const heif_image* image, const Plan& plan, PixelBuffer* px) {
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  const int w = heif_image_get_width(image, heif_channel_interleaved);
  const int h = heif_image_get_height(image, heif_channel_interleaved);
  const CropRect& k = plan.keep;
  if (!plane || w < 0 || h < 0 || uint64_t(k.x) + k.width > uint64_t(w) ||
      uint64_t(k.y) + k.height > uint64_t(h))
    return false;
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
    std::vector<uint8_t> block(heif_image_handle_get_metadata_size(h, exif));
    if (!block.empty() && heif_image_handle_get_metadata(h, exif, block.data()).code == 0)
      readHeifExif(block, p);
  }
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(h);
  if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
    p->iccProfile.resize(heif_image_handle_get_raw_color_profile_size(h));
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
  // libheif's own check is on each side; ours on the area follows.
  heif_context_set_maximum_image_size_limit(
      ctx.get(), int(std::min<uint64_t>(decodeLimits().maxPixels, INT32_MAX)));
  if (heif_context_read_from_memory_without_copy(ctx.get(), bytes.data(), bytes.size(), nullptr)
          .code != heif_error_Ok)
    return std::nullopt;
  heif_item_id id;
  heif_image_handle* raw = nullptr;
  if (heif_context_get_primary_image_ID(ctx.get(), &id).code != heif_error_Ok ||
      heif_context_get_primary_image_handle(ctx.get(), &raw).code != heif_error_Ok)
    return std::nullopt;
  HeifPtr<heif_image_handle> handle(raw);
  HeifTransforms transforms;
  auto plan = planWithinLimits(handle.get(), bytes, id, &transforms);
  if (!plan) return std::nullopt;

  HeifPtr<heif_decoding_options> options(heif_decoding_options_alloc());
  if (!options) return std::nullopt;
  // Rotation and mirror become the orientation; the aperture is cut out below.
  options->ignore_transformations = 1;
  const bool alpha = plan->layout.hasAlpha, deep = plan->layout.bitsPerSample == 16;
  const heif_chroma chroma =
      deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
           : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  heif_image* decoded = nullptr;
  if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, chroma, options.get()).code !=
      heif_error_Ok) {
    heif_image_release(decoded);
    return std::nullopt;
  }
  HeifPtr<heif_image> image(decoded);
  DecodedImage out;
  out.pixels.layout = plan->layout;
  if (!out.pixels.allocate() || !copyPixels(image.get(), *plan, &out.pixels)) return std::nullopt;
  readMetadata(handle.get(), &out.properties);
  out.properties.orientation = orientationOfTransforms(transforms.rotation, transforms.mirror);
  return out;
}

}  // namespace voq::imageio
