#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/exif.h"
#include "imageio/tiff_codec.h"
#include "imageio/tiff_memory_io.h"

namespace voq::imageio {
namespace {

// NSTIFFCompression names new-style JPEG 6 and old-style JPEG 32865, where the TIFF
// tag says 7 and 6.
uint32_t compressionForAppKit(uint16_t tiff) {
  if (tiff == COMPRESSION_JPEG) return 6;
  if (tiff == COMPRESSION_OJPEG) return 32865;
  return tiff;
}

struct Page {
  uint32_t w = 0, h = 0;
  uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
  uint16_t format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE;
  int colorSamples = 1;
  bool alpha = false, associated = false;
  bool palette = false, invert = false;
  ColorModel model = ColorModel::Gray;
  int targetBits = 8;
  const uint16_t* map[3] = {};
  bool map16 = false;  // colour map entries use all 16 bits
};

// Reads the tags that decide the layout; false when the page needs libtiff's RGBA
// reader instead.
bool describePage(TIFF* tif, Page* p) {
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p->w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p->h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p->bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p->spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p->planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &p->format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &p->compression);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p->photometric))
    p->photometric = p->spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  if (p->photometric == PHOTOMETRIC_YCBCR && p->compression == COMPRESSION_JPEG) {
    // libjpeg converts to RGB for us.
    if (!TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return false;
    p->photometric = PHOTOMETRIC_RGB;
  }
  switch (p->photometric) {
    case PHOTOMETRIC_MINISWHITE:
      p->invert = true;
      [[fallthrough]];
    case PHOTOMETRIC_MINISBLACK:
      p->model = ColorModel::Gray;
      p->colorSamples = 1;
      break;
    case PHOTOMETRIC_RGB:
      p->model = ColorModel::RGB;
      p->colorSamples = 3;
      break;
    case PHOTOMETRIC_PALETTE: {
      p->model = ColorModel::RGB;
      p->colorSamples = 1;
      p->palette = true;
      uint16_t *r, *g, *b;
      if (p->bps > 16 || !TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return false;
      p->map[0] = r, p->map[1] = g, p->map[2] = b;
      for (uint32_t i = 0; i < (1u << p->bps) && !p->map16; ++i)
        p->map16 = r[i] > 255 || g[i] > 255 || b[i] > 255;
      break;
    }
    case PHOTOMETRIC_SEPARATED: {
      uint16_t inkset = INKSET_CMYK;
      TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
      if (inkset != INKSET_CMYK) return false;
      p->model = ColorModel::CMYK;
      p->colorSamples = 4;
      break;
    }
    default:
      return false;
  }
  if (p->spp < p->colorSamples) return false;
  const bool isFloat = p->format == SAMPLEFORMAT_IEEEFP;
  if (!(p->format == SAMPLEFORMAT_UINT || (isFloat && !p->palette))) return false;
  if (isFloat ? (p->bps != 16 && p->bps != 32 && p->bps != 64) : (p->bps < 1 || p->bps > 32))
    return false;

  uint16_t extraCount = 0;
  uint16_t* extraTypes = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
  if (p->spp > p->colorSamples) {
    uint16_t kind = extraCount > 0 && extraTypes ? extraTypes[0] : EXTRASAMPLE_UNSPECIFIED;
    // As libtiff's own reader does: an unspecified extra sample of a four-sample
    // image is taken for associated alpha.
    if (kind == EXTRASAMPLE_ASSOCALPHA || kind == EXTRASAMPLE_UNASSALPHA ||
        (kind == EXTRASAMPLE_UNSPECIFIED && p->spp > 3)) {
      p->alpha = true;
      p->associated = kind != EXTRASAMPLE_UNASSALPHA;
    }
  }
  const int b = p->bps;
  if (p->palette) {
    p->targetBits = 8;
  } else if (isFloat || b > 8) {
    p->targetBits = 16;
  } else {
    p->targetBits = (b == 1 || b == 2 || b == 4 || b == 8) ? b : 8;
  }
  return true;
}

float halfToFloat(uint16_t h) {
  uint32_t sign = (h >> 15) & 1, exp = (h >> 10) & 0x1F, frac = h & 0x3FF;
  float v;
  if (exp == 0)
    v = std::ldexp(static_cast<float>(frac), -24);
  else if (exp == 31)
    v = frac ? NAN : INFINITY;
  else
    v = std::ldexp(static_cast<float>(frac | 0x400), static_cast<int>(exp) - 25);
  return sign ? -v : v;
}

// One sample of a decoded row: native byte order for 8, 16, 24, 32 and 64 bits
// (libtiff swaps those), most significant bits first otherwise.
uint64_t rawSample(const uint8_t* row, uint64_t index, int bits) {
  switch (bits) {
    case 8:
      return row[index];
    case 16: {
      uint16_t v;
      std::memcpy(&v, row + index * 2, 2);
      return v;
    }
    case 24: {
      const uint8_t* p = row + index * 3;
      return uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16;
    }
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + index * 4, 4);
      return v;
    }
    case 64: {
      uint64_t v;
      std::memcpy(&v, row + index * 8, 8);
      return v;
    }
  }
  uint64_t bit = index * bits, v = 0;
  for (int i = 0; i < bits; ++i, ++bit) v = v << 1 | ((row[bit >> 3] >> (7 - (bit & 7))) & 1);
  return v;
}

// A sample scaled to 0..65535.
uint32_t wideSample(const Page& p, uint64_t raw) {
  if (p.format == SAMPLEFORMAT_IEEEFP) {
    double v;
    if (p.bps == 16) {
      v = halfToFloat(static_cast<uint16_t>(raw));
    } else if (p.bps == 32) {
      float f;
      uint32_t bits = static_cast<uint32_t>(raw);
      std::memcpy(&f, &bits, 4);
      v = f;
    } else {
      std::memcpy(&v, &raw, 8);
    }
    if (!(v > 0)) return 0;
    return v >= 1 ? 65535u : static_cast<uint32_t>(std::lround(v * 65535.0));
  }
  uint64_t max = (uint64_t(1) << p.bps) - 1;
  return static_cast<uint32_t>((raw * 65535u + max / 2) / max);
}

void putSample(uint8_t* row, uint64_t index, int bits, uint32_t wide) {
  if (bits == 16) {
    uint16_t v = static_cast<uint16_t>(wide);
    std::memcpy(row + index * 2, &v, 2);
    return;
  }
  uint32_t max = (1u << bits) - 1;
  uint32_t v = (wide * max + 32767u) / 65535u;
  if (bits == 8) {
    row[index] = static_cast<uint8_t>(v);
    return;
  }
  uint64_t bit = index * bits;
  unsigned shift = 8 - (bit & 7) - bits;
  row[bit >> 3] = static_cast<uint8_t>((row[bit >> 3] & ~(max << shift)) | (v << shift));
}

// The decoded samples of a page, plane by plane, row after row (one plane when
// contiguous). For layouts we keep as stored, the bytes are the output buffer itself.
struct RawImage {
  ByteBuffer owned;
  uint8_t* data = nullptr;
  uint64_t rowBytes = 0;  // per plane
  int planes = 1;
  uint64_t planeBytes = 0;
  uint8_t* row(uint32_t y, int plane) {
    return data + uint64_t(plane) * planeBytes + uint64_t(y) * rowBytes;
  }
};

// Decodes every strip or tile into raw, which is blank; false when none could be read.
bool readRaw(TIFF* tif, const Page& p, RawImage* raw) {
  const uint64_t pixelBits = uint64_t(p.bps) * (p.planar == PLANARCONFIG_CONTIG ? p.spp : 1);
  bool any = false;
  if (TIFFIsTiled(tif)) {
    uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    if (!tw || !th || (uint64_t(tw) * pixelBits) % 8) {
      noteDamage("tiles of " + std::to_string(tw) + " x " + std::to_string(th) + " pixels");
      return false;
    }
    // A tile may be larger than the image (it is cut at the edges), but no larger than
    // a page may be.
    const DecodeLimits limits = decodeLimits();
    if (tw > limits.maxSide || th > limits.maxSide || uint64_t(tw) * th > limits.maxPixels) {
      noteLimit("tiles of " + std::to_string(tw) + " x " + std::to_string(th) +
                " pixels exceed the limits of a page");
      return false;
    }
    if (!fitsLimits(tw, th, pixelBits)) return false;
    const tmsize_t tileSize = TIFFTileSize(tif);
    const uint64_t tileRow = (uint64_t(tw) * pixelBits + 7) / 8;
    if (tileSize <= 0 || uint64_t(tileSize) < tileRow * th) return false;
    ByteBuffer tile = ByteBuffer::allocate(static_cast<size_t>(tileSize), false);
    if (!tile) {
      noteOutOfMemory(uint64_t(tileSize));
      return false;
    }
    for (int plane = 0; plane < raw->planes; ++plane)
      for (uint32_t ty = 0; ty < p.h; ty += th)
        for (uint32_t tx = 0; tx < p.w; tx += tw) {
          uint32_t rows = std::min(th, p.h - ty), cols = std::min(tw, p.w - tx);
          uint64_t colBytes = (uint64_t(cols) * pixelBits + 7) / 8;
          uint64_t start = uint64_t(tx) * pixelBits / 8;
          ttile_t index = TIFFComputeTile(tif, tx, ty, 0, static_cast<uint16_t>(plane));
          // A tile that cannot be read stays blank.
          if (TIFFReadEncodedTile(tif, index, tile.data(), tileSize) < 0) continue;
          any = true;
          for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(raw->row(ty + r, plane) + start, tile.data() + r * tileRow, colBytes);
        }
    return any;
  }
  uint32_t rps = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
  rps = std::clamp<uint32_t>(rps, 1, p.h);
  const uint32_t stripsPerPlane = (p.h + rps - 1) / rps;
  const uint64_t stripBytes = raw->rowBytes * rps;
  if (stripBytes > uint64_t(INT64_MAX)) return false;
  for (int plane = 0; plane < raw->planes; ++plane)
    for (uint32_t s = 0; s < stripsPerPlane; ++s) {
      uint32_t y = s * rps, rows = std::min(rps, p.h - y);
      uint8_t* dst = raw->row(y, plane);
      tstrip_t index = static_cast<tstrip_t>(uint64_t(plane) * stripsPerPlane + s);
      tmsize_t want = static_cast<tmsize_t>(raw->rowBytes * rows);
      // What a strip lacks stays blank: the buffer came zeroed.
      if (TIFFReadEncodedStrip(tif, index, dst, want) >= 0) any = true;
    }
  return any;
}

bool storedAsIs(const Page& p) {
  return p.planar == PLANARCONFIG_CONTIG && p.format == SAMPLEFORMAT_UINT && !p.invert &&
         !p.palette && p.bps == p.targetBits && p.spp == p.colorSamples + (p.alpha ? 1 : 0);
}

std::optional<DecodedImage> decodeWithTags(TIFF* tif, Page& p) {
  auto layout = meshedLayout(p.w, p.h, p.model, p.alpha, p.targetBits);
  if (!layout) return std::nullopt;
  layout->premultiplied = p.alpha && p.associated;
  DecodedImage image;
  image.pixels.layout = *layout;
  RawImage raw;
  raw.planes = p.planar == PLANARCONFIG_SEPARATE ? p.spp : 1;
  const uint64_t rowBits = uint64_t(p.w) * p.bps * (raw.planes == 1 ? p.spp : 1);
  raw.rowBytes = (rowBits + 7) / 8;
  if (!fitsLimits(p.w, p.h, uint64_t(p.bps) * p.spp)) return std::nullopt;
  raw.planeBytes = raw.rowBytes * p.h;
  const bool asIs = storedAsIs(p);
  // Blank from the allocator: strips and tiles that cannot be read, or that a codec
  // reports complete without writing all of them (ThunderScan does on short data),
  // stay blank without being written.
  if (asIs) {
    if (raw.rowBytes != layout->bytesPerRow || !image.pixels.allocate(true)) return std::nullopt;
    raw.data = image.pixels.bytes.data();
  } else {
    raw.owned = ByteBuffer::allocate(raw.planeBytes * raw.planes, true);
    if (!raw.owned) {
      noteOutOfMemory(raw.planeBytes * raw.planes);
      return std::nullopt;
    }
    raw.data = raw.owned.data();
  }
  if (!readRaw(tif, p, &raw)) return std::nullopt;
  if (asIs) return image;

  if (!image.pixels.allocate(false)) return std::nullopt;
  const int outSamples = layout->samplesPerPixel;
  const bool separate = raw.planes > 1;
  for (uint32_t y = 0; y < p.h; ++y) {
    uint8_t* out = image.pixels.row(y);
    for (uint32_t x = 0; x < p.w; ++x) {
      auto sample = [&](int s) -> uint64_t {
        return separate ? rawSample(raw.row(y, s), x, p.bps)
                        : rawSample(raw.row(y, 0), uint64_t(x) * p.spp + s, p.bps);
      };
      uint64_t o = uint64_t(x) * outSamples;
      if (p.palette) {
        uint64_t i = std::min<uint64_t>(sample(0), (1u << p.bps) - 1);
        for (int c = 0; c < 3; ++c) {
          uint32_t v = p.map[c][i];
          out[o + c] = static_cast<uint8_t>(p.map16 ? v >> 8 : v);
        }
      } else {
        for (int c = 0; c < p.colorSamples; ++c) {
          uint32_t v = wideSample(p, sample(c));
          putSample(out, o + c, p.targetBits, p.invert ? 65535 - v : v);
        }
      }
      if (p.alpha)
        putSample(out, o + outSamples - 1, p.targetBits, wideSample(p, sample(p.colorSamples)));
    }
  }
  return image;
}

struct RGBAImageEnd {
  TIFFRGBAImage* img;
  ~RGBAImageEnd() { TIFFRGBAImageEnd(img); }
};

// libtiff's RGBA reader for the interpretations we do not map: 8-bit RGB(A),
// associated alpha, rows as stored (orientation is reported, not applied).
std::optional<DecodedImage> decodeWithRGBA(TIFF* tif) {
  char message[1024];
  if (!TIFFRGBAImageOK(tif, message)) return std::nullopt;
  TIFFRGBAImage img;
  if (!TIFFRGBAImageBegin(&img, tif, 0, message)) return std::nullopt;
  RGBAImageEnd end{&img};
  img.req_orientation = ORIENTATION_TOPLEFT;
  img.orientation = ORIENTATION_TOPLEFT;
  const bool alpha = img.alpha != 0;
  auto layout = meshedLayout(img.width, img.height, ColorModel::RGB, alpha, 8);
  if (!layout || !fitsLimits(img.width, img.height, 32)) return std::nullopt;
  layout->premultiplied = alpha;
  ByteBuffer raster = ByteBuffer::allocate(size_t(img.width) * img.height * 4, true);
  if (!raster) return std::nullopt;
  if (!TIFFRGBAImageGet(&img, reinterpret_cast<uint32_t*>(raster.data()), img.width, img.height))
    return std::nullopt;
  DecodedImage image;
  image.pixels.layout = *layout;
  if (!image.pixels.allocate(false)) return std::nullopt;
  const int spp = layout->samplesPerPixel;
  for (uint32_t y = 0; y < img.height; ++y) {
    const uint8_t* s = raster.data() + size_t(y) * img.width * 4;
    uint8_t* d = image.pixels.row(y);
    for (uint32_t x = 0; x < img.width; ++x, s += 4, d += spp) {
      uint32_t abgr;
      std::memcpy(&abgr, s, 4);
      d[0] = static_cast<uint8_t>(TIFFGetR(abgr));
      d[1] = static_cast<uint8_t>(TIFFGetG(abgr));
      d[2] = static_cast<uint8_t>(TIFFGetB(abgr));
      if (alpha) d[3] = static_cast<uint8_t>(TIFFGetA(abgr));
    }
  }
  return image;
}

void readPageProperties(TIFF* tif, Bytes bytes, ImageProperties* p) {
  uint16_t compression = COMPRESSION_NONE, orientation = ORIENTATION_TOPLEFT, unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  p->tiffCompression = compressionForAppKit(compression);
  if (TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8)
    p->orientation = orientation;
  float xres = 0, yres = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit != RESUNIT_NONE && TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) &&
      TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && xres > 0.5f && yres > 0.5f && xres < 1e6f &&
      yres < 1e6f) {
    double f = unit == RESUNIT_CENTIMETER ? 2.54 : 1;
    p->dpiX = xres * f;
    p->dpiY = yres * f;
  }
  uint32_t iccLength = 0;
  void* icc = nullptr;
  if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength &&
      fitsMetadataLimit(iccLength))
    p->iccProfile.assign(static_cast<uint8_t*>(icc), static_cast<uint8_t*>(icc) + iccLength);
  uint64_t exifOffset = 0;
  if (TIFFGetField(tif, TIFFTAG_EXIFIFD, &exifOffset) && exifOffset) {
    if (auto exif = parseExif(bytes, TIFFCurrentDirOffset(tif)); exif && exif->hasExifIFD)
      p->exif = std::move(exif->exif);
  }
}

std::optional<DecodedImage> decodePage(TIFF* tif, Bytes bytes) {
  Page page;
  std::optional<DecodedImage> image;
  if (describePage(tif, &page))
    image = decodeWithTags(tif, page);
  else
    image = decodeWithRGBA(tif);
  if (image) readPageProperties(tif, bytes, &image->properties);
  return image;
}

// What the current page will decode into, from its tags alone; 0 for a page that
// will not decode (too large for a page, or unreadable), which costs nothing.
uint64_t declaredPageBytes(TIFF* tif) {
  Page p;
  if (describePage(tif, &p)) {
    auto layout = meshedLayout(p.w, p.h, p.model, p.alpha, p.targetBits);
    return layout ? layout->totalBytes() : 0;
  }
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  size_t total = 0;
  return fitsLimits(w, h, 32, nullptr, &total) ? total : 0;
}

bool isTiff(Bytes bytes) {
  return bytes.size() >= 8 &&
         ((bytes[0] == 'I' && bytes[1] == 'I') || (bytes[0] == 'M' && bytes[1] == 'M'));
}

}  // namespace

bool matchesTIFF(Bytes bytes) {
  return startsWith(bytes, {'I', 'I', 42, 0}) || startsWith(bytes, {'M', 'M', 0, 42}) ||
         startsWith(bytes, {'I', 'I', 43, 0}) || startsWith(bytes, {'M', 'M', 0, 43});
}

std::optional<DecodedImage> decodeTIFF(Bytes bytes) {
  if (!isTiff(bytes)) return std::nullopt;
  TiffMemory memory{bytes.data(), bytes.size()};
  TiffCloser tif{openTiffMemory(&memory, "r")};
  if (!tif.tif) return std::nullopt;
  return decodePage(tif.tif, bytes);
}

std::vector<DecodedImage> decodeTIFFPages(Bytes bytes) {
  std::vector<DecodedImage> pages;
  if (!isTiff(bytes)) return pages;
  TiffMemory memory{bytes.data(), bytes.size()};
  TiffCloser tif{openTiffMemory(&memory, "r")};
  if (!tif.tif) return pages;
  // All pages together fit one image's bytes, by what their tags declare, or the file
  // is refused before any page is decoded. Pages past the page limit are not read.
  const uint32_t maxPages = decodeLimits().maxFrames;
  DecodeBudget budget;
  uint32_t count = 0;
  do {
    if (!budget.take(declaredPageBytes(tif.tif))) return pages;
    ++count;
  } while (count < maxPages && TIFFReadDirectory(tif.tif));
  if (!TIFFSetDirectory(tif.tif, 0)) return pages;
  for (uint32_t i = 0; i < count; ++i) {
    // A page that fails is dropped before the next is decoded.
    if (auto page = decodePage(tif.tif, bytes)) pages.push_back(std::move(*page));
    if (i + 1 < count && !TIFFReadDirectory(tif.tif)) break;
  }
  return pages;
}

}  // namespace voq::imageio
