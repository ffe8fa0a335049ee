/*
 * Builds the EXIF payload of a JPEG APP1 segment from a dictionary and an optional resolution.
 * Each value is first encoded into little-endian bytes by the type its tag has in the table;
 * values that do not suit the type are left out. writeIFD then lays the fields out as directories,
 * IFD0 before the EXIF IFD, and the pointer between them is filled in once the second one's offset
 * is known. Offsets count from the start of the TIFF structure, so the identifier is put in front
 * only at the end.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "imageio/exif.h"
#include "imageio/exif_tags.h"

namespace voq::imageio {
namespace {

constexpr uint16_t kTagXResolution = 0x011A;
constexpr uint16_t kTagYResolution = 0x011B;
constexpr uint16_t kTagResolutionUnit = 0x0128;
constexpr uint16_t kResolutionUnitInch = 2;
constexpr uint16_t kTagExifIFD = 0x8769;
constexpr uint16_t kTagUserComment = 0x9286;
// The 16-bit length of a JPEG segment counts its own two bytes, which leaves 65535 - 2.
constexpr size_t kMaxSegmentPayload = 65533;

// An IFD entry before layout. count is in elements of type, not in bytes: one rational has count 1
// and eight bytes of data.
struct Field {
  uint16_t tag;
  TiffType type;
  uint32_t count;
  std::vector<uint8_t> data;  // little-endian
};

void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// The closest fraction with terms below 2^31, by continued fractions.
std::pair<int64_t, int64_t> fraction(double v) {
  const double limit = 2147483647.0;
  bool negative = v < 0;
  double x = std::fabs(v);
  // Infinity, NaN and values past the limit have no expansion to follow and become the largest
  // term over 1, with the sign kept.
  if (!std::isfinite(x) || x > limit) return {negative ? -2147483647 : 2147483647, 1};
  // h1 / k1 is the current convergent, h0 / k0 the one before. For 2.75 the whole parts 2, 1 and 3
  // give 2/1, 3/1 and 11/4.
  int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
  double f = x;
  for (int i = 0; i < 32; ++i) {
    double a = std::floor(f);
    double h2 = a * h1 + h0, k2 = a * k1 + k0;
    // Tested before the casts; the last fraction whose terms fit remains the answer.
    if (h2 > limit || k2 > limit) break;
    h0 = h1;
    h1 = int64_t(h2);
    k0 = k1;
    k1 = int64_t(k2);
    if (std::fabs(double(h1) / double(k1) - x) < 1e-12 * std::max(1.0, x)) break;
    double rest = f - a;
    if (rest < 1e-15) break;
    f = 1.0 / rest;
  }
  if (k1 == 0) return {0, 1};
  return {negative ? -h1 : h1, k1};
}

// Appends the numbers of v to out, which callers pass in empty. A list is checked as a whole
// first, so one with text or a nested list is refused before anything is appended; an empty list
// is refused too.
bool numbersOf(const ExifValue& v, std::vector<double>* out) {
  if (auto* i = std::get_if<int64_t>(&v.value)) {
    out->push_back(double(*i));
    return true;
  }
  if (auto* d = std::get_if<double>(&v.value)) {
    out->push_back(*d);
    return true;
  }
  if (auto* list = std::get_if<std::vector<ExifValue>>(&v.value)) {
    for (const ExifValue& e : *list)
      if (!std::holds_alternative<int64_t>(e.value) && !std::holds_alternative<double>(e.value))
        return false;
    for (const ExifValue& e : *list) numbersOf(e, out);
    return !out->empty();
  }
  return false;
}

bool isAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-8 to UTF-16 little-endian; invalid bytes become U+FFFD.
void appendUtf16(std::vector<uint8_t>& out, const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    uint32_t cp = 0xFFFD;
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
    } else {
      // The mask keeps the payload bits of the lead byte. E2 82 AC has length 3: E2 & 0F = 2, then
      // 0x82, then 0x20AC.
      cp = len == 1 ? c : c & (0x7F >> len);
      for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      i += len;
    }
    // Past U+FFFF two units are needed: U+1F600 leaves 0xF600, which splits into D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put16(out, 0xD800 + (cp >> 10));
      put16(out, 0xDC00 + (cp & 0x3FF));
    } else {
      put16(out, cp);
    }
  }
}

// The table's type decides, not the type of v: the integer 2 for FNumber is written as 2/1. An
// Ascii tag needs text, a numeric one numbers, and an Undefined one takes either; nullopt drops
// the tag.
std::optional<Field> encodeField(const ExifTag& tag, const ExifValue& v) {
  Field f{tag.tag, tag.type, 0, {}};
  const std::string* text = std::get_if<std::string>(&v.value);
  switch (tag.type) {
    case TiffType::Ascii:
      if (!text) return std::nullopt;
      f.data.assign(text->begin(), text->end());
      // TIFF text ends in a NUL that its count includes: "abc" has count 4.
      f.data.push_back(0);
      f.count = uint32_t(f.data.size());
      return f;
    case TiffType::Undefined:
      if (text) {
        if (tag.tag == kTagUserComment) {
          if (isAscii(*text)) {
            f.data.assign({'A', 'S', 'C', 'I', 'I', 0, 0, 0});
            f.data.insert(f.data.end(), text->begin(), text->end());
          } else {
            f.data.assign({'U', 'N', 'I', 'C', 'O', 'D', 'E', 0});
            // Little-endian to match the II header, as userComment reads these units in the
            // block's byte order.
            appendUtf16(f.data, *text);
          }
        } else {
          f.data.assign(text->begin(), text->end());
        }
      } else {
        std::vector<double> n;
        if (!numbersOf(v, &n)) return std::nullopt;
        // The cast alone would wrap: 300 would become 44 instead of 255.
        for (double d : n) f.data.push_back(uint8_t(std::clamp(std::lround(d), 0L, 255L)));
      }
      f.count = uint32_t(f.data.size());
      // Empty text leaves no bytes here and drops the tag, while an empty Ascii value is kept as
      // its NUL.
      return f.count ? std::optional(f) : std::nullopt;
    default: {
      std::vector<double> n;
      if (!numbersOf(v, &n)) return std::nullopt;
      for (double d : n) {
        switch (tag.type) {
          case TiffType::Short:
            put16(f.data, uint32_t(std::clamp(std::lround(d), 0L, 65535L)));
            break;
          case TiffType::Long:
            put32(f.data, uint32_t(std::clamp<double>(std::round(d), 0, 4294967295.0)));
            break;
          case TiffType::Rational: {
            // An unsigned rational cannot hold a sign, so negative values become 0/1.
            auto [num, den] = fraction(std::max(0.0, d));
            put32(f.data, uint32_t(num));
            put32(f.data, uint32_t(den));
            break;
          }
          case TiffType::SRational: {
            auto [num, den] = fraction(d);
            // Two's complement carries the sign in the numerator: -0.5 is stored as FFFFFFFF over
            // 2.
            put32(f.data, uint32_t(int32_t(num)));
            put32(f.data, uint32_t(den));
            break;
          }
          default:
            return std::nullopt;
        }
      }
      f.count = uint32_t(n.size());
      return f;
    }
  }
}

Field rationalField(uint16_t tag, double value) {
  Field f{tag, TiffType::Rational, 1, {}};
  auto [num, den] = fraction(value);
  put32(f.data, uint32_t(num));
  put32(f.data, uint32_t(den));
  return f;
}

// One IFD at the end of the TIFF structure, its fields in tag order, with its
// out-of-line data after it.
void writeIFD(std::vector<uint8_t>& tiff, std::vector<Field>& fields) {
  // Sorts the caller's own vector; buildExifSegment relies on that to find the pointer in the last
  // entry.
  std::sort(fields.begin(), fields.end(),
            [](const Field& a, const Field& b) { return a.tag < b.tag; });
  const uint32_t base = uint32_t(tiff.size());
  // The data starts after the entry count, twelve bytes for each entry and the next-IFD offset:
  // with three entries at base 8 that is 8 + 2 + 36 + 4 = 50.
  uint32_t dataOffset = base + 2 + uint32_t(fields.size()) * 12 + 4;
  std::vector<uint8_t> data;
  put16(tiff, uint32_t(fields.size()));
  for (const Field& f : fields) {
    put16(tiff, f.tag);
    put16(tiff, uint32_t(f.type));
    put32(tiff, f.count);
    // Up to four bytes go into the entry itself, filled up with zeros behind them.
    if (f.data.size() <= 4) {
      std::vector<uint8_t> inline4(f.data);
      inline4.resize(4, 0);
      tiff.insert(tiff.end(), inline4.begin(), inline4.end());
    } else {
      put32(tiff, dataOffset + uint32_t(data.size()));
      data.insert(data.end(), f.data.begin(), f.data.end());
      // TIFF wants values at even offsets; the padding also makes the next IFD start at one.
      if (data.size() & 1) data.push_back(0);
    }
  }
  put32(tiff, 0);  // no next IFD
  tiff.insert(tiff.end(), data.begin(), data.end());
}

}  // namespace

std::vector<uint8_t> buildExifSegment(const ExifDictionary& exif,
                                      std::optional<ExifResolution> resolution) {
  std::vector<Field> fields;
  for (const auto& [name, value] : exif) {
    const ExifTag* tag = exifTagByName(name);
    if (!tag) continue;
    // The first value that could be encoded wins; one that encodeField refused leaves room for a
    // later one of the same name.
    if (std::any_of(fields.begin(), fields.end(),
                    [&](const Field& f) { return f.tag == tag->tag; }))
      continue;
    if (auto f = encodeField(*tag, value)) fields.push_back(std::move(*f));
  }
  // IFD0 holds the resolution and the pointer to the EXIF IFD, which follows it.
  std::vector<Field> ifd0;
  if (resolution) {
    ifd0.push_back(rationalField(kTagXResolution, resolution->dpiX));
    ifd0.push_back(rationalField(kTagYResolution, resolution->dpiY));
    ifd0.push_back({kTagResolutionUnit, TiffType::Short, 1, {kResolutionUnitInch, 0}});
  }
  if (!fields.empty()) ifd0.push_back({kTagExifIFD, TiffType::Long, 1, {0, 0, 0, 0}});
  if (ifd0.empty()) return {};
  std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
  writeIFD(tiff, ifd0);
  if (!fields.empty()) {
    // The pointer is IFD0's last entry (the highest tag); its value is the EXIF IFD's
    // offset.
    const size_t slot = 8 + 2 + (ifd0.size() - 1) * 12 + 8;
    // Taken before writeIFD appends the EXIF IFD, as that is where it will begin. With a
    // resolution IFD0 has four entries and slot is 8 + 2 + 36 + 8 = 54; with the pointer alone it
    // is 18.
    const uint32_t exifOffset = uint32_t(tiff.size());
    for (int k = 0; k < 4; ++k) tiff[slot + k] = uint8_t(exifOffset >> (8 * k));
    writeIFD(tiff, fields);
  }
  std::vector<uint8_t> segment(std::begin(kExifHeader), std::end(kExifHeader));
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  // A block that is too large is dropped whole, resolution included, since cutting it would leave
  // offsets pointing past its end.
  if (segment.size() > kMaxSegmentPayload) return {};
  return segment;
}

}  // namespace voq::imageio
