#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/jp2_codec.h"
#include "imageio/jp2_streams.h"
#include "imageio/pixel_convert.h"

namespace voq::imageio {
namespace {

bool isJp2File(Bytes b) {
  return startsWith(b, {0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A});
}
bool isCodestream(Bytes b) { return startsWith(b, {0xFF, 0x4F, 0xFF, 0x51}); }

uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The codestream: the whole data, or the contents of a JP2 file's 'jp2c' box.
Bytes codestreamOf(Bytes b) {
  if (isCodestream(b)) return b;
  size_t pos = 0;
  while (b.size() - pos >= 8) {
    uint64_t length = be32(&b[pos]);
    size_t header = 8;
    if (length == 1) {
      if (b.size() - pos < 16) return {};
      length = uint64_t(be32(&b[pos + 8])) << 32 | be32(&b[pos + 12]);
      header = 16;
    } else if (length == 0) {
      length = b.size() - pos;
    }
    if (length < header) return {};
    if (std::memcmp(&b[pos + 4], "jp2c", 4) == 0) return b.subspan(pos + header);
    if (length > b.size() - pos) return {};
    pos += static_cast<size_t>(length);
  }
  return {};
}

// What a codestream's SIZ marker declares.
struct Siz {
  uint64_t width, height, tiles;
  uint32_t components;
};

std::optional<Siz> readSiz(Bytes cs) {
  // SOC, SIZ, Lsiz, Rsiz, then eight 32-bit fields and the 16-bit Csiz: 42 bytes.
  if (!isCodestream(cs) || cs.size() < 42) return std::nullopt;
  const uint8_t* p = cs.data() + 8;
  const uint64_t xsiz = be32(p), ysiz = be32(p + 4), xo = be32(p + 8), yo = be32(p + 12);
  const uint64_t xt = be32(p + 16), yt = be32(p + 20), xto = be32(p + 24), yto = be32(p + 28);
  if (xsiz <= xo || ysiz <= yo || xt == 0 || yt == 0 || xto > xo || yto > yo) return std::nullopt;
  const uint32_t components = uint32_t(p[32]) << 8 | p[33];
  return Siz{xsiz - xo, ysiz - yo, ((xsiz - xto + xt - 1) / xt) * ((ysiz - yto + yt - 1) / yt),
             components};
}

// We show at most five components (CMYK and alpha); OpenJPEG keeps a structure per
// tile and component, and a 32-bit plane per component.
constexpr uint32_t kMaxComponents = 16;
constexpr uint64_t kMaxTileComponents = uint64_t(1) << 16;

// The decode limits, from the header alone, before OpenJPEG allocates anything of the
// image's size.
bool fitsDecodeLimits(const Siz& siz) {
  if (siz.components < 1 || siz.components > kMaxComponents) {
    noteUnsupported(std::to_string(siz.components) + " components");
    return false;
  }
  if (siz.tiles > kMaxTileComponents / siz.components) {
    noteLimit(std::to_string(siz.tiles) + " tiles of " + std::to_string(siz.components) +
              " components exceed the limit of " + std::to_string(kMaxTileComponents) +
              " tile-components");
    return false;
  }
  return fitsLimits(siz.width, siz.height, 32 * uint64_t(siz.components));
}

// OpenJPEG's first error is the reason a decoding fails.
void noteJp2Error(const char* message, void*) { noteDamage(message ? message : "OpenJPEG error"); }

// Which components make the picture, and how they are shown.
struct Plan {
  ColorModel model = ColorModel::RGB;
  std::vector<int> channels;  // colour components, then alpha
  bool alpha = false;
  bool premultiplied = false;
  bool ycc = false;  // sYCC, turned into RGB
  int precision = 8;
  int bits = 8;  // of the decoded layout
};

std::optional<Plan> planFor(const opj_image_t& im) {
  // The data colour space field of an ICC profile's header.
  const uint8_t* iccSpace =
      im.icc_profile_buf && im.icc_profile_len >= 20 ? im.icc_profile_buf + 16 : nullptr;
  std::vector<int> color, alpha;
  for (uint32_t i = 0; i < im.numcomps; ++i) (im.comps[i].alpha ? alpha : color).push_back(int(i));
  Plan plan;
  size_t needed;
  switch (im.color_space) {
    case OPJ_CLRSPC_CMYK:
      plan.model = ColorModel::CMYK;
      needed = 4;
      break;
    case OPJ_CLRSPC_GRAY:
      plan.model = ColorModel::Gray;
      needed = 1;
      break;
    case OPJ_CLRSPC_SRGB:
    case OPJ_CLRSPC_SYCC:
      plan.ycc = im.color_space == OPJ_CLRSPC_SYCC;
      needed = 3;
      break;
    case OPJ_CLRSPC_EYCC:
      return std::nullopt;
    default:
      // Unnamed: by the number of components, CMYK when the ICC profile says so.
      if (iccSpace && std::memcmp(iccSpace, "CMYK", 4) == 0 && color.size() >= 4) {
        plan.model = ColorModel::CMYK;
        needed = 4;
      } else {
        needed = color.size() >= 3 ? 3 : 1;
        plan.model = needed == 3 ? ColorModel::RGB : ColorModel::Gray;
      }
  }
  // Without a channel definition the component after the colour ones is alpha, as
  // OpenJPEG's own tools take it.
  if (alpha.empty() && color.size() == needed + 1) {
    alpha.push_back(color.back());
    color.pop_back();
  }
  if (color.size() < needed) return std::nullopt;
  plan.channels.assign(color.begin(), color.begin() + needed);
  if (!alpha.empty()) {
    plan.alpha = true;
    plan.premultiplied = im.comps[alpha.front()].alpha == 2;
    plan.channels.push_back(alpha.front());
  }
  int lowest = 64, highest = 0;
  for (int c : plan.channels) {
    const int p = int(im.comps[c].prec);
    if (p < 1 || p > 31) return std::nullopt;
    lowest = std::min(lowest, p);
    highest = std::max(highest, p);
  }
  plan.precision = highest;
  const bool kept = lowest == highest &&
                    (highest == 1 || highest == 2 || highest == 4 || highest == 8 || highest == 16);
  plan.bits = kept ? highest : highest <= 8 ? 8 : 16;
  // sYCC needs colour at one precision.
  if (plan.ycc && lowest != highest) return std::nullopt;
  return plan;
}

// sYCC (ITU-R BT.601, full range) to RGB, in place, at the samples' precision.
void yccToRgb(uint32_t* y, uint32_t* cb, uint32_t* cr, uint32_t n, int precision) {
  const int offset = 1 << (precision - 1), top = (1 << precision) - 1;
  auto clamp = [top](double v) { return uint32_t(std::clamp(int(v), 0, top)); };
  for (uint32_t i = 0; i < n; ++i) {
    const double l = y[i], b = int(cb[i]) - offset, r = int(cr[i]) - offset;
    y[i] = clamp(l + 1.402 * r);
    cb[i] = clamp(l - 0.344 * b - 0.714 * r);
    cr[i] = clamp(l + 1.772 * b);
  }
}

// The decoded components in the plan's layout.
bool fillPixels(const opj_image_t& im, const Plan& plan, PixelBuffer* px) {
  const uint32_t w = px->layout.width, h = px->layout.height;
  const size_t n = plan.channels.size();
  std::vector<std::vector<uint32_t>> columns(n), rows(n, std::vector<uint32_t>(w));
  for (size_t k = 0; k < n; ++k) {
    const opj_image_comp_t& c = im.comps[plan.channels[k]];
    if (!c.data || c.w == 0 || c.h == 0 || c.w > w || c.h > h) return false;
    // Subsampled components are replicated over the pixels they cover.
    columns[k].resize(w);
    for (uint32_t x = 0; x < w; ++x) columns[k][x] = uint32_t(uint64_t(x) * c.w / w);
  }
  const uint32_t outTop = (1u << plan.bits) - 1;
  for (uint32_t y = 0; y < h; ++y) {
    for (size_t k = 0; k < n; ++k) {
      const opj_image_comp_t& c = im.comps[plan.channels[k]];
      const OPJ_INT32* src = c.data + size_t(uint64_t(y) * c.h / h) * c.w;
      const int64_t shift = c.sgnd ? int64_t(1) << (c.prec - 1) : 0;
      const int64_t top = (int64_t(1) << c.prec) - 1;
      // Every sample at the plan's precision.
      const int up = plan.precision - int(c.prec);
      for (uint32_t x = 0; x < w; ++x) {
        const int64_t v = std::clamp<int64_t>(src[columns[k][x]] + shift, 0, top);
        rows[k][x] =
            up ? uint32_t((v * ((int64_t(1) << plan.precision) - 1) + top / 2) / top) : uint32_t(v);
      }
    }
    if (plan.ycc) yccToRgb(rows[0].data(), rows[1].data(), rows[2].data(), w, plan.precision);
    const uint64_t inTop = (uint64_t(1) << plan.precision) - 1;
    auto scaled = [&](uint32_t v) {
      return plan.bits == plan.precision ? v : uint32_t((v * uint64_t(outTop) + inTop / 2) / inTop);
    };
    if (plan.bits == 8) {
      uint8_t* out = px->row(y);
      for (uint32_t x = 0; x < w; ++x)
        for (size_t k = 0; k < n; ++k) *out++ = uint8_t(scaled(rows[k][x]));
    } else if (plan.bits == 16) {
      auto* out = reinterpret_cast<uint16_t*>(px->row(y));
      for (uint32_t x = 0; x < w; ++x)
        for (size_t k = 0; k < n; ++k) *out++ = uint16_t(scaled(rows[k][x]));
    } else {
      for (uint32_t x = 0; x < w; ++x)
        for (size_t k = 0; k < n; ++k) writeSample(*px, x, y, int(k), rows[k][x]);
    }
  }
  return true;
}

}  // namespace

bool matchesJP2(Bytes bytes) { return isJp2File(bytes) || isCodestream(bytes); }

std::optional<DecodedImage> decodeJP2(Bytes bytes) {
  const bool file = isJp2File(bytes);
  if (!file && !isCodestream(bytes)) return std::nullopt;
  auto siz = readSiz(codestreamOf(bytes));
  if (!siz) {
    noteDamage("no readable SIZ marker");
    return std::nullopt;
  }
  if (!fitsDecodeLimits(*siz)) return std::nullopt;

  Jp2Codec codec(opj_create_decompress(file ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!codec) return std::nullopt;
  silenceJp2(codec.get());
  opj_set_error_handler(codec.get(), noteJp2Error, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // Strict: a codestream cut short is an error, not an image with holes.
  if (!opj_setup_decoder(codec.get(), &parameters) ||
      !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
    return std::nullopt;
  Jp2ReadCursor cursor{bytes};
  Jp2Stream stream = jp2ReadStream(&cursor);
  if (!stream) return std::nullopt;
  opj_image_t* header = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &header)) {
    opj_image_destroy(header);
    return std::nullopt;
  }
  Jp2Image image(header);
  if (image->x1 <= image->x0 || image->y1 <= image->y0) return std::nullopt;
  if (!opj_decode(codec.get(), stream.get(), image.get()) ||
      !opj_end_decompress(codec.get(), stream.get()))
    return std::nullopt;
  // The JP2 boxes' colour space and channel definitions are applied by the decoding.
  auto plan = planFor(*image);
  if (!plan) return std::nullopt;
  auto layout = meshedLayout(image->x1 - image->x0, image->y1 - image->y0, plan->model, plan->alpha,
                             plan->bits);
  if (!layout) return std::nullopt;
  layout->premultiplied = plan->premultiplied;
  DecodedImage out;
  out.pixels.layout = *layout;
  if (!out.pixels.allocate(plan->bits < 8) || !fillPixels(*image, *plan, &out.pixels))
    return std::nullopt;
  if (image->icc_profile_buf && image->icc_profile_len && fitsMetadataLimit(image->icc_profile_len))
    out.properties.iccProfile.assign(image->icc_profile_buf,
                                     image->icc_profile_buf + image->icc_profile_len);
  return out;
}

}  // namespace voq::imageio
