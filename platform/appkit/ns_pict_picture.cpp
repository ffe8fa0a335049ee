#include "appkit/ns_pict_picture.h"

#include <algorithm>
#include <cstring>

#include "imageio/decode_limits.h"

namespace voq::appkit {

namespace {

constexpr size_t kPreamble = 512;

// Big-endian reads that fail, rather than run past the end, once the data is short.
class Reader {
 public:
  Reader(std::span<const uint8_t> data, size_t pos) : data_(data), pos_(pos) {}
  size_t pos() const { return pos_; }
  size_t left() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
  bool skip(uint64_t n) {
    if (n > left()) return false;
    pos_ += size_t(n);
    return true;
  }
  bool u8(uint32_t* v) {
    if (left() < 1) return false;
    *v = data_[pos_++];
    return true;
  }
  bool u16(uint32_t* v) {
    if (left() < 2) return false;
    *v = uint32_t(data_[pos_]) << 8 | data_[pos_ + 1];
    pos_ += 2;
    return true;
  }
  bool s16(int* v) {
    uint32_t u;
    if (!u16(&u)) return false;
    *v = int(int16_t(uint16_t(u)));
    return true;
  }
  bool u32(uint32_t* v) {
    uint32_t hi, lo;
    if (!u16(&hi) || !u16(&lo)) return false;
    *v = hi << 16 | lo;
    return true;
  }
  bool rect(QDRect* r) {
    return s16(&r->top) && s16(&r->left) && s16(&r->bottom) && s16(&r->right);
  }
  std::span<const uint8_t> take(size_t n) {
    if (n > left()) return {};
    std::span<const uint8_t> out = data_.subspan(pos_, n);
    pos_ += n;
    return out;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_;
};

bool versionAt(std::span<const uint8_t> data, size_t start, int* version) {
  const size_t at = start + 10;  // after picSize and picFrame
  if (data.size() >= at + 2 && data[at] == 0x11 && data[at + 1] == 0x01) {
    *version = 1;
    return true;
  }
  static constexpr uint8_t kVersion2[] = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00};
  if (data.size() >= at + sizeof kVersion2 &&
      std::memcmp(&data[at], kVersion2, sizeof kVersion2) == 0) {
    *version = 2;
    return true;
  }
  return false;
}

// What the pixel data of one PixMap or BitMap holds.
struct PixMapInfo {
  uint32_t rowBytes = 0;
  bool isPixMap = false;
  QDRect bounds;
  uint32_t packType = 0, pixelSize = 1, cmpCount = 1;
  std::vector<uint32_t> palette;  // 0xRRGGBB by pixel value, for indexed pixels
};

// Reads the PixMap fields that follow rowBytes and bounds in a picture (no base address).
bool readPixMapFields(Reader& r, PixMapInfo* pm) {
  uint32_t version, packSize, hRes, vRes, pixelType, cmpSize, planeBytes, table, reserved;
  return r.u16(&version) && r.u16(&pm->packType) && r.u32(&packSize) && r.u32(&hRes) &&
         r.u32(&vRes) && r.u16(&pixelType) && r.u16(&pm->pixelSize) && r.u16(&pm->cmpCount) &&
         r.u16(&cmpSize) && r.u32(&planeBytes) && r.u32(&table) && r.u32(&reserved);
}

bool readColorTable(Reader& r, PixMapInfo* pm) {
  uint32_t seed, flags, size;
  if (!r.u32(&seed) || !r.u16(&flags) || !r.u16(&size) || size > 0xFF) return false;
  const uint32_t entries = size + 1;
  pm->palette.assign(size_t(1) << std::min<uint32_t>(pm->pixelSize, 8), 0);
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t value, red, green, blue;
    if (!r.u16(&value) || !r.u16(&red) || !r.u16(&green) || !r.u16(&blue)) return false;
    // A device table lists its colours in pixel-value order; others name the value.
    const uint32_t index = (flags & 0x8000) ? i : value;
    if (index < pm->palette.size())
      pm->palette[index] = (red >> 8) << 16 | (green >> 8) << 8 | (blue >> 8);
  }
  return true;
}

// The rowBytes and bounds of a BitMap or PixMap, and for a PixMap its fields and,
// when indexed, its colour table.
bool readPixMapHeader(Reader& r, bool direct, PixMapInfo* pm) {
  uint32_t rowBytes;
  if (!r.u16(&rowBytes) || !r.rect(&pm->bounds)) return false;
  pm->isPixMap = direct || (rowBytes & 0x8000);
  pm->rowBytes = rowBytes & 0x3FFF;
  if (!pm->isPixMap) return true;
  if (!readPixMapFields(r, pm)) return false;
  const uint32_t s = pm->pixelSize;
  if (direct ? (s != 16 && s != 32) : (s != 1 && s != 2 && s != 4 && s != 8)) return false;
  return direct || readColorTable(r, pm);
}

// Unpacks one PackBits row of `unit`-byte items into out. A row that unpacks to less
// keeps zeros at its end, one that unpacks to more is cut.
void unpackBits(std::span<const uint8_t> in, size_t unit, std::span<uint8_t> out) {
  size_t i = 0, o = 0;
  while (i < in.size() && o < out.size()) {
    const int n = int(int8_t(in[i++]));
    if (n == -128) continue;
    if (n >= 0) {
      const size_t count = std::min({size_t(n + 1) * unit, in.size() - i, out.size() - o});
      std::memcpy(&out[o], &in[i], count);
      i += size_t(n + 1) * unit;
      o += count;
    } else {
      if (unit > in.size() - i) break;
      for (size_t t = 0; t < size_t(1 - n) && out.size() - o >= unit; ++t, o += unit)
        std::memcpy(&out[o], &in[i], unit);
      i += unit;
    }
  }
  std::fill(out.begin() + std::ptrdiff_t(o), out.end(), uint8_t(0));
}

// How the rows of a PixMap or BitMap are stored.
enum class Rows { Stored, StoredRGB, Packed, PackedWords, PackedPlanes };

Rows rowsOf(const PixMapInfo& pm, bool packed) {
  const uint32_t bits = pm.isPixMap ? pm.pixelSize : 1;
  if (!packed || pm.rowBytes < 8 || pm.packType == 1) return Rows::Stored;
  if (bits == 32) return pm.packType == 2 ? Rows::StoredRGB : Rows::PackedPlanes;
  return bits == 16 ? Rows::PackedWords : Rows::Packed;
}

// Reads the pixel data of pm and, when image is not null, turns it into premultiplied
// RGBA. `packed` is false for BitsRect, whose rows are stored as they are.
bool readPixels(Reader& r, const PixMapInfo& pm, bool packed, uint8_t transferMode,
                PICTImage* image) {
  const int64_t width = pm.bounds.width(), height = pm.bounds.height();
  if (width <= 0 || height <= 0) return false;
  const uint32_t bits = pm.isPixMap ? pm.pixelSize : 1;
  const Rows rows = rowsOf(pm, packed);
  const uint32_t planes = std::clamp<uint32_t>(pm.cmpCount, 3, 4);
  if (pm.rowBytes < (uint64_t(width) * bits + 7) / 8) return false;
  size_t rgbaBytes = 0;
  if (!imageio::fitsLimits(uint64_t(width), uint64_t(height), 32, nullptr, &rgbaBytes))
    return false;
  const size_t rowSize = rows == Rows::PackedPlanes ? size_t(width) * planes
                         : rows == Rows::StoredRGB  ? size_t(width) * 3
                                                    : pm.rowBytes;
  // Every row takes at least its count byte and two bytes per 128 bytes it unpacks to
  // (runs), or its whole size when stored: refuse data too short before allocating.
  const uint64_t leastPerRow = rows == Rows::Stored || rows == Rows::StoredRGB
                                   ? rowSize
                                   : (pm.rowBytes > 250 ? 2 : 1) + 2 * ((rowSize + 127) / 128);
  if (leastPerRow * uint64_t(height) > r.left()) return false;
  std::vector<uint8_t> row(rowSize);
  if (image) {
    image->width = uint32_t(width);
    image->height = uint32_t(height);
    image->rgba.assign(rgbaBytes, 0);
  }
  const bool transparentWhite = bits == 1 && (transferMode & ~0x40) == 1;  // srcOr
  for (int64_t y = 0; y < height; ++y) {
    if (rows == Rows::Stored || rows == Rows::StoredRGB) {
      std::span<const uint8_t> stored = r.take(rowSize);
      if (stored.empty()) return false;
      std::memcpy(row.data(), stored.data(), rowSize);
    } else {
      uint32_t count;
      if (!(pm.rowBytes > 250 ? r.u16(&count) : r.u8(&count))) return false;
      std::span<const uint8_t> stored = r.take(count);
      if (stored.size() != count) return false;
      unpackBits(stored, rows == Rows::PackedWords ? 2 : 1, row);
    }
    if (!image) continue;
    uint8_t* out = &image->rgba[size_t(y) * size_t(width) * 4];
    for (int64_t x = 0; x < width; ++x, out += 4) {
      uint32_t rgb = 0;
      if (bits <= 8) {
        const uint32_t byte = row[size_t(x * bits / 8)];
        const uint32_t shift = 8 - bits - uint32_t(x * bits % 8);
        const uint32_t value = (byte >> shift) & ((1u << bits) - 1);
        if (!pm.isPixMap) {
          if (value == 0 && transparentWhite) continue;  // stays clear
          rgb = value ? 0x000000 : 0xFFFFFF;
        } else {
          rgb = value < pm.palette.size() ? pm.palette[value] : 0;
        }
      } else if (bits == 16) {
        const uint32_t v = uint32_t(row[size_t(2 * x)]) << 8 | row[size_t(2 * x + 1)];
        auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
        rgb = five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
      } else if (rows == Rows::PackedPlanes) {
        const size_t first = planes == 4 ? 1 : 0;  // alpha (unused by QuickDraw) comes first
        const size_t w = size_t(width), i = size_t(x);
        rgb = uint32_t(row[first * w + i]) << 16 | uint32_t(row[(first + 1) * w + i]) << 8 |
              row[(first + 2) * w + i];
      } else if (rows == Rows::StoredRGB) {
        const uint8_t* p = &row[size_t(3 * x)];
        rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      } else {
        const uint8_t* p = &row[size_t(4 * x)];  // x R G B
        rgb = uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
      }
      out[0] = uint8_t(rgb >> 16);
      out[1] = uint8_t(rgb >> 8);
      out[2] = uint8_t(rgb);
      out[3] = 255;
    }
  }
  return true;
}

// Keeps only the part srcRect names of the image, whose pixels cover bounds.
bool cropToSource(PICTImage* image, const QDRect& bounds, const QDRect& src) {
  const int left = std::max(src.left, bounds.left), top = std::max(src.top, bounds.top);
  const int right = std::min(src.right, bounds.right), bottom = std::min(src.bottom, bounds.bottom);
  if (right <= left || bottom <= top) return false;
  if (left == bounds.left && top == bounds.top && right == bounds.right && bottom == bounds.bottom)
    return true;
  const size_t w = size_t(right - left), h = size_t(bottom - top);
  std::vector<uint8_t> part(w * h * 4);
  for (size_t y = 0; y < h; ++y)
    std::memcpy(&part[y * w * 4],
                &image->rgba[(size_t(top - bounds.top + int(y)) * image->width +
                              size_t(left - bounds.left)) *
                             4],
                w * 4);
  image->rgba = std::move(part);
  image->width = uint32_t(w);
  image->height = uint32_t(h);
  return true;
}

bool skipRegion(Reader& r) {
  uint32_t size;
  return r.u16(&size) && size >= 10 && r.skip(size - 2);
}

// BitsRect, PackBitsRect, DirectBitsRect and the region forms.
bool readBitsOpcode(Reader& r, uint32_t op, std::vector<PICTImage>* images, uint64_t* budget) {
  const bool direct = op == 0x9A || op == 0x9B;
  const bool region = op & 1;
  if (direct && !r.skip(4)) return false;  // the base address
  PixMapInfo pm;
  QDRect src, dst;
  uint32_t mode;
  if (!readPixMapHeader(r, direct, &pm) || !r.rect(&src) || !r.rect(&dst) || !r.u16(&mode) ||
      (region && !skipRegion(r)))
    return false;
  PICTImage image;
  image.destination = dst;
  const uint64_t cost =
      uint64_t(std::max(0, pm.bounds.width())) * uint64_t(std::max(0, pm.bounds.height())) * 4;
  if (cost > *budget || !readPixels(r, pm, op != 0x90 && op != 0x91, uint8_t(mode), &image))
    return false;
  *budget -= cost;
  if (dst.width() > 0 && dst.height() > 0 && cropToSource(&image, pm.bounds, src))
    images->push_back(std::move(image));
  return true;
}

// A pixel pattern: its colour PixMap and pixels are read to be skipped.
bool skipPixPat(Reader& r) {
  uint32_t type;
  if (!r.u16(&type) || !r.skip(8)) return false;
  if (type == 2) return r.skip(6);  // a dither pattern's RGB colour
  if (type != 1) return false;
  PixMapInfo pm;
  return readPixMapHeader(r, false, &pm) && pm.isPixMap && readPixels(r, pm, true, 0, nullptr);
}

// QuickTime's compressed image: the matrix places its source rectangle; JPEG and PNG
// data are kept to be decoded by the codecs.
bool readQuickTime(Reader& r, std::vector<PICTImage>* images) {
  uint32_t length;
  if (!r.u32(&length) || length > r.left()) return false;
  Reader q(r.take(length), 0);
  uint32_t version, matte, mask, matrix[9];
  QDRect src;
  if (!q.u16(&version)) return false;
  for (uint32_t& m : matrix)
    if (!q.u32(&m)) return false;
  if (!q.u32(&matte) || !q.skip(8) || !q.skip(2) || !q.rect(&src) || !q.skip(4) || !q.u32(&mask) ||
      !q.skip(matte) || !q.skip(mask))
    return true;  // measured and skipped, but not drawable
  uint32_t descriptionSize, codec;
  if (!q.u32(&descriptionSize) || !q.u32(&codec) || descriptionSize < 86 ||
      !q.skip(descriptionSize - 8))
    return true;
  if (codec != 0x6A706567 && codec != 0x706E6720) return true;  // 'jpeg', 'png '
  PICTImage image;
  image.encoded = q.take(q.left());
  // Scale and translation of the 16.16 matrix; rotations and skews are not drawn.
  auto fixed = [](uint32_t v) { return double(int32_t(v)) / 65536.0; };
  const double a = fixed(matrix[0]), d = fixed(matrix[4]), tx = fixed(matrix[6]),
               ty = fixed(matrix[7]);
  if (matrix[1] || matrix[3] || image.encoded.empty()) return true;
  image.destination = {int(src.top * d + ty), int(src.left * a + tx), int(src.bottom * d + ty),
                       int(src.right * a + tx)};
  if (image.destination.width() > 0 && image.destination.height() > 0)
    images->push_back(std::move(image));
  return true;
}

// Bytes of data after an opcode whose size the opcode alone gives; -1 for the opcodes
// that carry their own length or need reading.
int64_t fixedLength(uint32_t op, int version) {
  if (op <= 0xFF) {
    static constexpr int8_t kLengths[0x30] = {
        0, -1, 8,  2,  1,  2,  4,  4,  2,  8,  8,  4,  4,  2,  4,  4,    // 00-0F
        8, 0,  -1, -1, -1, 2,  2,  0,  0,  0,  6,  6,  0,  6,  0,  6,    // 10-1F
        8, 4,  6,  2,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // 20-2F
    if (op == 0x11) return version == 1 ? 1 : 2;
    if (op < 0x30) return kLengths[op];
    if (op < 0x60) return (op & 0x08) ? 0 : 8;   // rect, rrect, oval; their "same" forms
    if (op < 0x70) return (op & 0x08) ? 4 : 12;  // arcs
    if (op < 0x90) return (op & 0x08) ? 0 : -1;  // polygons, regions
    if (op == 0xA0) return 2;
    if (op >= 0xB0 && op <= 0xCF) return 0;
    return -1;
  }
  if (op <= 0x7FFF) return int64_t(op >> 8) * 2;
  if (op <= 0x80FF) return 0;
  return -1;
}

}  // namespace

std::optional<PICTHeader> readPICTHeader(std::span<const uint8_t> data) {
  for (size_t start : {kPreamble, size_t(0)}) {
    PICTHeader h;
    if (!versionAt(data, start, &h.version)) continue;
    Reader r(data, start + 2);
    r.rect(&h.frame);
    if (h.frame.width() < 0 || h.frame.height() < 0) continue;
    h.start = start;
    return h;
  }
  return std::nullopt;
}

std::vector<PICTImage> readPICTImages(std::span<const uint8_t> data, const PICTHeader& header) {
  std::vector<PICTImage> images;
  uint64_t budget = imageio::decodeLimits().maxBytes;  // for all the pixels together
  Reader r(data, header.start + 10);
  const bool v2 = header.version == 2;
  for (;;) {
    if (v2 && (r.pos() - header.start) % 2 && !r.skip(1)) break;
    uint32_t op;
    if (!(v2 ? r.u16(&op) : r.u8(&op)) || op == 0xFF) break;
    const int64_t fixed = fixedLength(op, header.version);
    bool ok;
    if (fixed >= 0) {
      ok = r.skip(uint64_t(fixed));
    } else if (op == 0x01 || (op >= 0x70 && op <= 0x8F)) {
      ok = skipRegion(r);  // clip, polygon and region records start with their size
    } else if (op >= 0x12 && op <= 0x14) {
      ok = skipPixPat(r);
    } else if (op >= 0x24 && op <= 0x27) {
      uint32_t n;
      ok = r.u16(&n) && r.skip(n);
    } else if (op == 0x28 || op == 0x2B) {
      uint32_t n;
      ok = r.skip(op == 0x28 ? 4 : 2) && r.u8(&n) && r.skip(n);
    } else if (op == 0x29 || op == 0x2A) {
      uint32_t n;
      ok = r.skip(1) && r.u8(&n) && r.skip(n);
    } else if (op >= 0x2C && op <= 0x2F) {
      uint32_t n;
      ok = r.u16(&n) && r.skip(n);
    } else if (op == 0x90 || op == 0x91 || op == 0x98 || op == 0x99 || op == 0x9A || op == 0x9B) {
      ok = readBitsOpcode(r, op, &images, &budget);
    } else if (op == 0xA1) {
      uint32_t kind, n;
      ok = r.u16(&kind) && r.u16(&n) && r.skip(n);
    } else if ((op >= 0x92 && op <= 0x97) || (op >= 0x9C && op <= 0x9F) ||
               (op >= 0xA2 && op <= 0xAF)) {
      uint32_t n;
      ok = r.u16(&n) && r.skip(n);
    } else if (op == 0x8200) {
      ok = readQuickTime(r, &images);
    } else if ((op >= 0xD0 && op <= 0xFE) || op >= 0x8100) {
      uint32_t n;
      ok = r.u32(&n) && r.skip(n);
    } else {
      ok = false;
    }
    if (!ok) break;
  }
  return images;
}

}  // namespace voq::appkit
