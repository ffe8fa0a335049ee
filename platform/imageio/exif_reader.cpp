/*
 * Decodes a TIFF structure into named EXIF values. parseExif settles the byte order, walks IFD0
 * for the orientation, the resolution and the pointer to the EXIF IFD, then walks that IFD and
 * converts the entries whose tags are in the table. readIFD keeps only entries whose declared
 * bytes lie inside the block, and the conversion builds on that. A bad header fails the whole
 * block, while a damaged entry just drops out.
 */
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "imageio/exif.h"
#include "imageio/exif_tags.h"

namespace voq::imageio {
namespace {

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagXResolution = 0x011A;
constexpr uint16_t kTagYResolution = 0x011B;
constexpr uint16_t kTagResolutionUnit = 0x0128;
constexpr uint16_t kTagExifIFD = 0x8769;
constexpr uint16_t kTagUserComment = 0x9286;
constexpr uint16_t kTagExifVersion = 0x9000;
constexpr uint16_t kTagFlashpixVersion = 0xA000;
// An IFD that claims more entries than this is dropped whole, not cut short.
constexpr uint32_t kMaxEntries = 1024;
// Longer undefined data is left out instead of becoming a list with an item for each byte.
constexpr uint64_t kMaxUndefinedAsList = 64;

int typeSize(uint16_t type) {
  switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
      return 1;
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
    case 13:
      return 4;  // 13: IFD offset
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 0;
  }
}

// Reads integers in the block's byte order. u16, u32 and at check nothing themselves; has() is the
// range test that must come first.
class Reader {
 public:
  Reader(std::span<const uint8_t> d, bool little) : d_(d), little_(little) {}
  // Written without off + n, which could wrap for a large off.
  bool has(uint64_t off, uint64_t n) const { return off <= d_.size() && n <= d_.size() - off; }
  uint16_t u16(uint64_t off) const {
    const uint8_t* p = d_.data() + off;
    return little_ ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
  }
  uint32_t u32(uint64_t off) const {
    const uint8_t* p = d_.data() + off;
    return little_
               ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
               : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  }
  const uint8_t* at(uint64_t off) const { return d_.data() + off; }
  bool little() const { return little_; }

 private:
  std::span<const uint8_t> d_;
  bool little_;
};

struct Entry {
  uint16_t tag, type;
  uint32_t count;
  uint64_t dataOffset;  // where count * size bytes lie, checked
};

// The entries of the IFD at off whose data lies inside the block.
std::vector<Entry> readIFD(const Reader& r, uint64_t off) {
  std::vector<Entry> out;
  if (!r.has(off, 2)) return out;
  uint32_t n = r.u16(off);
  if (n > kMaxEntries) return out;
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t e = off + 2 + uint64_t(i) * 12;
    // A table cut off by the end of the block keeps the entries before the cut.
    if (!r.has(e, 12)) break;
    Entry en{r.u16(e), r.u16(e + 2), r.u32(e + 4), 0};
    int size = typeSize(en.type);
    if (size == 0) continue;
    // A 32-bit count times 8 needs 64 bits; a wrapped product could pass the range test below.
    uint64_t bytes = uint64_t(en.count) * size;
    // Up to four bytes sit in the entry itself: two shorts are read at e + 8, but a rational takes
    // eight bytes, so e + 8 holds its offset.
    en.dataOffset = bytes <= 4 ? e + 8 : r.u32(e + 8);
    if (!r.has(en.dataOffset, bytes)) continue;
    out.push_back(en);
  }
  return out;
}

// Element i of a numeric entry as a real; nullopt for a rational with a zero divisor.
std::optional<double> number(const Reader& r, const Entry& e, uint32_t i) {
  uint64_t o = e.dataOffset + uint64_t(i) * typeSize(e.type);
  switch (e.type) {
    case 1:
    case 7:
      return *r.at(o);
    case 6:
      return int8_t(*r.at(o));
    case 3:
      return r.u16(o);
    case 8:
      return int16_t(r.u16(o));
    case 4:
    case 13:
      return r.u32(o);
    case 9:
      return int32_t(r.u32(o));
    case 5: {
      uint32_t den = r.u32(o + 4);
      if (den == 0) return std::nullopt;
      return double(r.u32(o)) / den;
    }
    case 10: {
      int32_t den = int32_t(r.u32(o + 4));
      if (den == 0) return std::nullopt;
      return double(int32_t(r.u32(o))) / den;
    }
    case 11: {
      uint32_t bits = r.u32(o);
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    case 12: {
      // The byte order also decides which half comes first: in a little-endian block the low half
      // is at o.
      uint64_t hi = r.u32(r.little() ? o + 4 : o), lo = r.u32(r.little() ? o : o + 4);
      uint64_t bits = hi << 32 | lo;
      double d;
      std::memcpy(&d, &bits, 8);
      return d;
    }
  }
  return std::nullopt;
}

// The types whose values entryValue stores as int64_t. They have at most 32 bits, so passing
// through number's double loses nothing.
bool isIntegerType(uint16_t t) {
  return t == 1 || t == 3 || t == 4 || t == 6 || t == 8 || t == 9 || t == 7;
}

// Does not check c for surrogates; userComment replaces them before it calls.
void appendUtf8(std::string& s, uint32_t c) {
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | c >> 6);
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | c >> 12);
    s += char(0x80 | (c >> 6 & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | c >> 18);
    s += char(0x80 | (c >> 12 & 0x3F));
    s += char(0x80 | (c >> 6 & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
}

// The length of the UTF-8 sequence at s[i], or 0 when it is not one (overlong forms,
// surrogates, values above U+10FFFF, truncation).
size_t utf8Sequence(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t need;
  // Bounds for the second byte, the one whose range depends on the first. After E0 it starts at
  // A0, which refuses the overlong E0 80 80; after ED it ends at 9F, which keeps surrogates out.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // The length test comes first, so byte(i + 1) is read only when it exists.
  if (s.size() - i - 1 < need || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k <= need; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return need + 1;
}

bool isUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8Sequence(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// EXIF text declares no encoding: cameras and editors write ASCII, UTF-8 or Latin-1.
// Text that is valid UTF-8 stays as it is; anything else is read as Latin-1, which
// every byte sequence is, so the result is always UTF-8.
std::string exifText(const uint8_t* p, size_t n) {
  std::string s(reinterpret_cast<const char*>(p), n);
  while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
  // The padding at the end is gone by now, so a NUL still found here ends the text: "abc\0def\0"
  // gives "abc".
  if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
  if (isUtf8(s)) return s;
  std::string latin1;
  // A Latin-1 byte equals its code point, so E9 becomes C3 A9.
  for (unsigned char c : s) appendUtf8(latin1, c);
  return latin1;
}

// UserComment: an 8-byte character code, then the text.
std::optional<std::string> userComment(const Reader& r, const Entry& e) {
  // The comparison below reads eight bytes, and the subtraction would wrap for a smaller count.
  if (e.count < 8) return std::nullopt;
  const uint8_t* p = r.at(e.dataOffset);
  const uint8_t* text = p + 8;
  size_t n = e.count - 8;
  if (std::memcmp(p, "UNICODE\0", 8) == 0) {
    std::string s;
    // UTF-16 in the byte order of the TIFF structure; an odd last byte is ignored.
    for (size_t i = 0; i + 1 < n; i += 2) {
      uint32_t u =
          r.little() ? uint32_t(text[i] | text[i + 1] << 8) : uint32_t(text[i] << 8 | text[i + 1]);
      if (u == 0) break;
      if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
        uint32_t lo = r.little() ? uint32_t(text[i + 2] | text[i + 3] << 8)
                                 : uint32_t(text[i + 2] << 8 | text[i + 3]);
        if (lo >= 0xDC00 && lo < 0xE000) {
          // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          i += 2;
        }
      }
      // A surrogate without its partner becomes U+FFFD, since UTF-8 cannot carry it.
      appendUtf8(s, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
    return s;
  }
  // ASCII, JIS or undefined.
  return exifText(text, n);
}

// Takes out text first, including the undefined-typed tags that hold text, so that what remains is
// numeric. A single element comes back bare, several as a list; nullopt leaves the tag out. As the
// type is tested before the tag, a UserComment of ASCII type is read as plain text, without a
// character code.
std::optional<ExifValue> entryValue(const Reader& r, const Entry& e) {
  if (e.count == 0) return std::nullopt;
  if (e.type == 2) return ExifValue{exifText(r.at(e.dataOffset), e.count)};
  if (e.tag == kTagUserComment) {
    auto s = userComment(r, e);
    if (!s) return std::nullopt;
    return ExifValue{*s};
  }
  if (e.type == 7 && (e.tag == kTagExifVersion || e.tag == kTagFlashpixVersion))
    return ExifValue{exifText(r.at(e.dataOffset), e.count)};
  if (e.type == 7 && e.count > kMaxUndefinedAsList) return std::nullopt;
  std::vector<ExifValue> list;
  // Longer arrays are cut to their first 4096 elements, which bounds the list whatever the count
  // says.
  const uint32_t n = std::min<uint32_t>(e.count, 4096);
  for (uint32_t i = 0; i < n; ++i) {
    auto v = number(r, e, i);
    // One zero divisor drops the whole entry, because skipping the element would shift those after
    // it.
    if (!v) return std::nullopt;
    ExifValue& item = list.emplace_back();
    if (isIntegerType(e.type))
      item.value.emplace<int64_t>(static_cast<int64_t>(*v));
    else
      item.value.emplace<double>(*v);
  }
  if (list.size() == 1) return list.front();
  return ExifValue{std::move(list)};
}

}  // namespace

std::optional<ExifInfo> parseExif(std::span<const uint8_t> tiff,
                                  std::optional<uint64_t> ifd0Offset) {
  if (tiff.size() < 8) return std::nullopt;
  bool little;
  if (tiff[0] == 'I' && tiff[1] == 'I')
    little = true;
  else if (tiff[0] == 'M' && tiff[1] == 'M')
    little = false;
  else
    return std::nullopt;
  Reader r(tiff, little);
  if (r.u16(2) != 42) return std::nullopt;
  ExifInfo info;
  // Either offset counts from the first byte of tiff; readIFD returns no entries when it lies
  // outside.
  uint64_t ifd0 = ifd0Offset ? *ifd0Offset : r.u32(4);
  uint64_t exifOffset = 0;
  for (const Entry& e : readIFD(r, ifd0)) {
    switch (e.tag) {
      case kTagOrientation:
        // The range is tested on the double, so NaN or a huge value does not reach the cast, and
        // orientation keeps its earlier value.
        if (auto v = number(r, e, 0); v && *v >= 1 && *v <= 8) info.orientation = int(*v);
        break;
      case kTagXResolution:
        if (auto v = number(r, e, 0); v && std::isfinite(*v) && *v > 0) info.xResolution = *v;
        break;
      case kTagYResolution:
        if (auto v = number(r, e, 0); v && std::isfinite(*v) && *v > 0) info.yResolution = *v;
        break;
      case kTagResolutionUnit:
        if (auto v = number(r, e, 0); v && *v >= 1 && *v <= 3) info.resolutionUnit = int(*v);
        break;
      case kTagExifIFD:
        if (e.type == 4 || e.type == 13) exifOffset = r.u32(e.dataOffset);
        break;
    }
  }
  // Zero means that no usable pointer was found. A pointer back to IFD0 is ignored, or its entries
  // would be read as EXIF tags.
  if (exifOffset && exifOffset != ifd0) {
    // Set before the IFD is read, so it holds even when no entry survives; readExifBlock then
    // stores an empty dictionary.
    info.hasExifIFD = true;
    std::set<std::string_view> seen;
    for (const Entry& e : readIFD(r, exifOffset)) {
      const ExifTag* tag = exifTagByNumber(e.tag);
      // The first entry of a name wins, even if its value then proves unreadable, because the name
      // is recorded before entryValue runs. In IFD0 a later usable duplicate overwrites the
      // earlier one.
      if (!tag || !seen.insert(tag->name).second) continue;
      if (auto v = entryValue(r, e)) info.exif.emplace_back(std::string(tag->name), std::move(*v));
    }
  }
  return info;
}

}  // namespace voq::imageio
