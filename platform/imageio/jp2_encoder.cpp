#include <algorithm>
#include <cmath>
#include <cstring>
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

// OpenJPEG leaves the enumerated colour space of CMYK unnamed (0); 12 names it, as
// JPX defines and OpenJPEG reads. The header box holds the colour box near the start.
void nameCmyk(OutputBuffer* out) {
  uint8_t* d = out->data();
  const size_t n = std::min<size_t>(out->size(), 256);
  for (size_t pos = 0; pos + 15 <= n; ++pos) {
    if (std::memcmp(d + pos + 4, "colr", 4) != 0 || be32(d + pos) != 15) continue;
    if (d[pos + 8] == 1) d[pos + 14] = 12;  // method 1: an enumerated space
    return;
  }
}

}  // namespace

EncodedData encodeJP2(const PixelBuffer& pixels, const ImageProperties& properties) {
  const PixelLayout& l = pixels.layout;
  Jp2Image image = imageOf(pixels);
  if (!image) return std::nullopt;
  // The profile is lent to the image while it is written.
  std::vector<uint8_t> icc = properties.iccProfile;
  if (!icc.empty()) {
    image->icc_profile_buf = icc.data();
    image->icc_profile_len = OPJ_UINT32(icc.size());
  }
  OutputBuffer out;
  Jp2WriteCursor cursor{&out};
  const bool ok = encode(image.get(), l, properties, &cursor);
  image->icc_profile_buf = nullptr;
  image->icc_profile_len = 0;
  if (!ok || cursor.failed || out.empty()) return std::nullopt;
  if (l.model == ColorModel::CMYK) nameCmyk(&out);
  return out;
}

}  // namespace voq::imageio
