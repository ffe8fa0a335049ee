#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "imageio/jp2_codec.h"
#include "imageio/jp2_streams.h"
#include "imageio/pixel_convert.h"

namespace voq::imageio {
namespace {

// The smallest rate asked for is taken as this (a 500:1 compression).
constexpr double kMinimumRate = 0.002;
// OpenJPEG's default number of resolutions, fewer for images too small for them.
constexpr int kResolutions = 6;

int resolutionsFor(uint32_t w, uint32_t h) {
  int n = 1;
  while (n < kResolutions && (std::min(w, h) >> n) > 0) ++n;
  return n;
}

OPJ_COLOR_SPACE colorSpaceOf(ColorModel m) {
  return m == ColorModel::Gray  ? OPJ_CLRSPC_GRAY
         : m == ColorModel::RGB ? OPJ_CLRSPC_SRGB
                                : OPJ_CLRSPC_CMYK;
}

// The image's samples as OpenJPEG's planes: colour, not premultiplied, then alpha.
Jp2Image imageOf(const PixelBuffer& px) {
  const PixelLayout& l = px.layout;
  const int colors = l.colorSamples(), comps = colors + (l.hasAlpha ? 1 : 0);
  const int b = l.bitsPerSample, bits = b == 1 || b == 2 || b == 4 || b == 8 ? b : 16;
  std::vector<opj_image_cmptparm_t> params(comps);
  for (opj_image_cmptparm_t& p : params) {
    p = {};
    p.dx = p.dy = 1;
    p.w = l.width;
    p.h = l.height;
    p.prec = OPJ_UINT32(bits);
  }
  Jp2Image image(opj_image_create(OPJ_UINT32(comps), params.data(), colorSpaceOf(l.model)));
  if (!image) return image;
  image->x1 = l.width;
  image->y1 = l.height;
  if (l.hasAlpha) image->comps[colors].alpha = 1;
  if (bits >= 8) {
    // Whole bytes: the samples of a meshed, not premultiplied copy (src itself when it
    // is one), as they are.
    auto meshed = meshedLayout(l.width, l.height, l.model, l.hasAlpha, bits, false);
    if (!meshed) return nullptr;
    LayoutView view(px, *meshed);
    if (!view.ok()) return nullptr;
    for (uint32_t y = 0; y < l.height; ++y) {
      const uint8_t* row = view.buffer().row(y);
      for (int c = 0; c < comps; ++c) {
        OPJ_INT32* out = image->comps[c].data + size_t(y) * l.width;
        if (bits == 8) {
          for (uint32_t x = 0; x < l.width; ++x) out[x] = row[size_t(x) * comps + c];
        } else {
          const auto* samples = reinterpret_cast<const uint16_t*>(row);
          for (uint32_t x = 0; x < l.width; ++x) out[x] = samples[size_t(x) * comps + c];
        }
      }
    }
    return image;
  }
  // Wide rows hold 16-bit samples; 65535 / (2^bits - 1) divides them exactly.
  const uint32_t divisor = 65535u / ((1u << bits) - 1);
  const int wide = wideChannels(l.model);
  std::vector<uint16_t> row(size_t(l.width) * wide);
  for (uint32_t y = 0; y < l.height; ++y) {
    readWideRow(px, y, row.data());
    for (int c = 0; c < comps; ++c) {
      const int from = c < colors ? c : wide - 1;
      OPJ_INT32* out = image->comps[c].data + size_t(y) * l.width;
      for (uint32_t x = 0; x < l.width; ++x)
        out[x] = OPJ_INT32((row[size_t(x) * wide + from] + divisor / 2) / divisor);
    }
  }
  return image;
}

bool encode(opj_image_t* image, const PixelLayout& l, const ImageProperties& props,
            Jp2WriteCursor* cursor) {
  opj_cparameters_t p;
  opj_set_default_encoder_parameters(&p);
  p.numresolution = resolutionsFor(l.width, l.height);
  p.tcp_numlayers = 1;
  p.cp_disto_alloc = 1;
  p.tcp_mct = l.model == ColorModel::RGB ? 1 : 0;
  const double factor = props.compressionFactor.value_or(1.0);
  if (std::isfinite(factor) && factor < 1) {
    p.irreversible = 1;
    p.tcp_rates[0] = float(1 / std::max(factor, kMinimumRate));
  } else {
    p.tcp_rates[0] = 0;  // every bit: lossless
  }
  Jp2Codec codec(opj_create_compress(OPJ_CODEC_JP2));
  if (!codec) return false;
  silenceJp2(codec.get());
  if (!opj_setup_encoder(codec.get(), &p, image)) return false;
  Jp2Stream stream = jp2WriteStream(cursor);
  return stream && opj_start_compress(codec.get(), image, stream.get()) &&
         opj_encode(codec.get(), stream.get()) && opj_end_compress(codec.get(), stream.get());
}

uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void putBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// The box of the type among those of bytes[from, to): its start and length.
std::optional<std::pair<size_t, size_t>> findBox(const OutputBuffer& b, size_t from, size_t to,
                                                 const char* type) {
  while (to - from >= 8) {
    const size_t length = be32(b.data() + from);
    if (length < 8 || length > to - from) return std::nullopt;
    if (std::memcmp(b.data() + from + 4, type, 4) == 0) return std::pair{from, length};
    from += length;
  }
  return std::nullopt;
}

// OpenJPEG writes the colour box of an enumerated space only, and leaves CMYK unnamed
// (0). The box is replaced: an ICC profile (method 2), or CMYK named 12 as JPX does
// (which OpenJPEG reads). Nothing after the header box refers to file offsets.
bool writeColourBox(OutputBuffer* out, const std::vector<uint8_t>& icc, bool cmyk) {
  if (icc.empty() && !cmyk) return true;
  auto header = findBox(*out, 0, out->size(), "jp2h");
  if (!header) return false;
  auto colr = findBox(*out, header->first + 8, header->first + header->second, "colr");
  if (!colr || icc.size() > UINT32_MAX - 64) return false;
  std::vector<uint8_t> box(icc.empty() ? 15 : 11 + icc.size());
  putBe32(box.data(), uint32_t(box.size()));
  std::memcpy(&box[4], "colr", 4);
  box[8] = icc.empty() ? 1 : 2;  // method; precedence and approximation stay 0
  if (icc.empty())
    putBe32(&box[11], 12);
  else
    std::memcpy(&box[11], icc.data(), icc.size());
  OutputBuffer rewritten;
  const auto [at, length] = *colr;
  if (!rewritten.append(out->data(), at) || !rewritten.append(box.data(), box.size()) ||
      !rewritten.append(out->data() + at + length, out->size() - at - length))
    return false;
  putBe32(rewritten.data() + header->first, uint32_t(header->second - length + box.size()));
  *out = std::move(rewritten);
  return true;
}

}  // namespace

// A profile is written only for the colour space it describes (its header's data
// colour space field); another one would make readers take the image for what it is not.
bool profileFits(const std::vector<uint8_t>& icc, ColorModel model) {
  const char* space = model == ColorModel::Gray  ? "GRAY"
                      : model == ColorModel::RGB ? "RGB "
                                                 : "CMYK";
  return icc.size() >= 128 && std::memcmp(&icc[16], space, 4) == 0;
}

EncodedData encodeJP2(const PixelBuffer& pixels, const ImageProperties& properties) {
  const PixelLayout& l = pixels.layout;
  Jp2Image image = imageOf(pixels);
  if (!image) return std::nullopt;
  OutputBuffer out;
  Jp2WriteCursor cursor{&out};
  if (!encode(image.get(), l, properties, &cursor) || cursor.failed || out.empty() ||
      !writeColourBox(&out,
                      profileFits(properties.iccProfile, l.model) ? properties.iccProfile
                                                                  : std::vector<uint8_t>{},
                      l.model == ColorModel::CMYK))
    return std::nullopt;
  return out;
}

}  // namespace voq::imageio
