#include "imageio/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/pixel_convert.h"

namespace voq::imageio {
namespace {

constexpr double kMetersPerInch = 0.0254;
constexpr png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0hIST\0iTXt\0oFFs\0pCAL\0sCAL\0sBIT\0sPLT\0sTER\0tEXt\0tIME\0zTXt";
constexpr int kIgnoredChunkCount = 14;
constexpr double kMinGamma = 16 / 100000.0, kMaxGamma = 6250;

// What libpng said last before it gave up, kept for the failure's note.
struct PngErrorText {
  char text[160];
};

void pngError(png_structp png, png_const_charp message) {
  if (auto* out = static_cast<PngErrorText*>(png_get_error_ptr(png)); out && message)
    std::snprintf(out->text, sizeof out->text, "%s", message);
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

struct PngInput {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void pngRead(png_structp png, png_bytep out, size_t n) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (n > in->size - in->pos) png_error(png, "the data ends early");
  std::memcpy(out, in->data + in->pos, n);
  in->pos += n;
}

struct PngOutput {
  OutputBuffer* bytes;
};

void pngWrite(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (!out->bytes->append(data, n)) png_error(png, "out of memory");
}
void pngFlush(png_structp) {}

// State that lives in decodePNG's frame, so that a longjmp out of libpng skips no
// C++ object.
struct PngDecodeState {
  PngInput input;
  DecodedImage* image;
  std::vector<png_bytep>* rows;
  uint32_t rowsRead;  // of a non-interlaced image, for a partial result
  bool interlaced;
};

// Chooses the transformations and the layout after the header; false when the image
// cannot be held.
bool preparePngLayout(png_structp png, png_infop info, PngDecodeState* st) {
  png_uint_32 w, h;
  int depth, colorType, interlace;
  png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  ColorModel model = ColorModel::RGB;
  bool alpha = false;
  int bps = depth;
  switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
      png_set_palette_to_rgb(png);
      if (trns) png_set_tRNS_to_alpha(png);
      alpha = trns;
      bps = 8;
      break;
    case PNG_COLOR_TYPE_GRAY:
      model = ColorModel::Gray;
      if (trns) {
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_tRNS_to_alpha(png);
        alpha = true;
        bps = depth < 8 ? 8 : depth;
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      model = ColorModel::Gray;
      alpha = true;
      break;
    case PNG_COLOR_TYPE_RGB:
      if (trns) png_set_tRNS_to_alpha(png);
      alpha = trns;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      alpha = true;
      break;
    default:
      return false;
  }
  if (bps == 16) png_set_swap(png);
  st->interlaced = interlace != PNG_INTERLACE_NONE;
  if (st->interlaced) png_set_interlace_handling(png);
  png_read_update_info(png, info);

  auto layout = meshedLayout(w, h, model, alpha, bps);
  if (!layout || png_get_rowbytes(png, info) != layout->bytesPerRow) return false;
  PixelBuffer& px = st->image->pixels;
  px.layout = *layout;
  // Blank from the allocator: the rows a truncated image lacks are never written.
  if (!px.allocate(true)) return false;
  st->rows->resize(h);
  for (uint32_t y = 0; y < h; ++y) (*st->rows)[y] = px.row(y);

  ImageProperties& p = st->image->properties;
  double gamma;
  if (png_get_gAMA(png, info, &gamma) && gamma > 0) p.gamma = gamma;
  if (st->interlaced) p.interlaced = true;
  png_charp name;
  int compression;
  png_bytep profile;
  png_uint_32 profileLength;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) && profileLength &&
      fitsMetadataLimit(profileLength))
    p.iccProfile.assign(profile, profile + profileLength);
  png_uint_32 xres, yres;
  int unit;
  if (png_get_pHYs(png, info, &xres, &yres, &unit) && unit == PNG_RESOLUTION_METER && xres &&
      yres) {
    p.dpiX = xres * kMetersPerInch;
    p.dpiY = yres * kMetersPerInch;
  }
  return true;
}

// The only frame libpng may longjmp to while decoding.
bool readPng(png_structp png, png_infop info, PngDecodeState* st) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &st->input, pngRead);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);  // decodeLimits() decides
  // Chunks we do not use are skipped unread: libpng would buffer (and clear) a text
  // chunk of whatever length a file declares, gigabytes included. The ones we keep
  // (an ICC profile) are held to the metadata limit: libpng drops a larger profile
  // after reading its header.
  png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(std::min<uint64_t>(
                                    decodeLimits().maxMetadataBytes, PNG_SIZE_MAX)));
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
  png_read_info(png, info);
  if (!preparePngLayout(png, info, st)) return false;
  if (st->interlaced) {
    png_read_image(png, st->rows->data());
  } else {
    for (png_bytep row : *st->rows) {
      png_read_row(png, row, nullptr);
      ++st->rowsRead;
    }
  }
  return true;
}

struct PngEncodeState {
  PngOutput output;
  const PixelBuffer* pixels;
  const ImageProperties* properties;
  std::vector<png_bytep>* rows;
  bool writeProfile;  // the profile fits: pngTakesProfile
};

int pngColorType(const PixelLayout& l) {
  return l.model == ColorModel::Gray
             ? (l.hasAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
             : (l.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
}

void setProfile(png_structp png, png_infop info, const std::vector<uint8_t>& profile) {
  png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE, profile.data(),
               static_cast<png_uint_32>(profile.size()));
}

// The only frame libpng may longjmp to while it checks a profile.
bool checkProfile(png_structp png, png_infop info, const PixelLayout& l,
                  const std::vector<uint8_t>& profile) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, l.width, l.height, l.bitsPerSample, pngColorType(l), PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  setProfile(png, info, profile);
  return png_get_valid(png, info, PNG_INFO_iCCP) != 0;
}

// Whether libpng writes the profile into a PNG of the layout. It refuses a profile of
// another colour space (CMYK on RGB, RGB on grey) or with a damaged header or tag
// table; a refused profile also drops gAMA from the image it was set on, so the test
// is made on an image of its own. libpng's complaints about profiles it knows as
// incorrect (an early sRGB profile) are warnings: such a profile is written as it is.
bool pngTakesProfile(const PixelLayout& l, const std::vector<uint8_t>& profile) {
  if (profile.empty() || profile.size() > UINT32_MAX) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (!png) return false;
  png_set_benign_errors(png, 1);
  png_infop info = png_create_info_struct(png);
  const bool ok = info && checkProfile(png, info, l, profile);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return ok;
}

bool writePng(png_structp png, png_infop info, PngEncodeState* st) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &st->output, pngWrite, pngFlush);
  png_set_benign_errors(png, 1);
  const PixelLayout& l = st->pixels->layout;
  const ImageProperties& p = *st->properties;
  const bool interlaced = p.interlaced.value_or(false);
  png_set_IHDR(png, info, l.width, l.height, l.bitsPerSample, pngColorType(l),
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // gAMA holds the gamma times 100 000, from 16 to 625 000 000; libpng gives up the
  // whole image on a value it cannot hold.
  if (p.gamma && *p.gamma >= kMinGamma && *p.gamma <= kMaxGamma) png_set_gAMA(png, info, *p.gamma);
  if (st->writeProfile) setProfile(png, info, p.iccProfile);
  if ((p.dpiX != 72 || p.dpiY != 72) && p.dpiX > 0 && p.dpiY > 0 && p.dpiX < 1e7 && p.dpiY < 1e7)
    png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(p.dpiX / kMetersPerInch)),
                 static_cast<png_uint_32>(std::lround(p.dpiY / kMetersPerInch)),
                 PNG_RESOLUTION_METER);
  png_write_info(png, info);
  if (l.bitsPerSample == 16) png_set_swap(png);
  if (interlaced) png_set_interlace_handling(png);
  png_write_image(png, st->rows->data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool matchesPNG(Bytes bytes) {
  return startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
}

// The image header, checked against the limits before libpng reads on (it would read
// and buffer the chunks up to the first IDAT first). Palettes count as RGBA, as they
// may decode.
bool headerFitsLimits(Bytes bytes) {
  if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return true;
  auto be32 = [&](size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  const int depth = bytes[24], colorType = bytes[25];
  const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
  const uint64_t bits = colorType == 3 ? 32 : uint64_t(channels) * std::max(depth, 1);
  return fitsLimits(be32(16), be32(20), bits);
}

std::optional<DecodedImage> decodePNG(Bytes bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
  if (!headerFitsLimits(bytes)) return std::nullopt;
  DecodedImage image;
  std::vector<png_bytep> rows;
  PngDecodeState st{{bytes.data(), bytes.size(), 0}, &image, &rows, 0, false};
  PngErrorText error{};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  bool ok = info && readPng(png, info, &st);
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) {
    // A truncated non-interlaced image keeps the rows it has; the rest stays blank.
    if (!image.pixels || st.interlaced || st.rowsRead == 0) {
      if (error.text[0]) noteDamage(error.text, st.input.pos);
      return std::nullopt;
    }
  }
  return image;
}

EncodedData encodePNG(const PixelBuffer& pixels, const ImageProperties& properties) {
  const PixelLayout& s = pixels.layout;
  ColorModel model = s.model == ColorModel::Gray ? ColorModel::Gray : ColorModel::RGB;
  int bps = s.bitsPerSample > 8 ? 16 : 8;
  if (model == ColorModel::Gray && !s.hasAlpha && s.bitsPerSample < 8) bps = s.bitsPerSample;
  auto wanted = meshedLayout(s.width, s.height, model, s.hasAlpha, bps, false);
  if (!wanted) return std::nullopt;
  LayoutView view(pixels, *wanted);
  if (!view.ok()) return std::nullopt;

  OutputBuffer out;
  std::vector<png_bytep> rows(s.height);
  PixelBuffer& buffer = const_cast<PixelBuffer&>(view.buffer());  // libpng wants non-const rows
  for (uint32_t y = 0; y < s.height; ++y) rows[y] = buffer.row(y);
  PngEncodeState st{{&out},
                    &view.buffer(),
                    &properties,
                    &rows,
                    pngTakesProfile(view.buffer().layout, properties.iccProfile)};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  bool ok = info && writePng(png, info, &st);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace voq::imageio
