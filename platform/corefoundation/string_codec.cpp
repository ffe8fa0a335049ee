#include "corefoundation/string_codec.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "corefoundation/cf_string.h"

namespace cf::codec {
namespace {

// Mac OS Roman bytes 0x80..0xFF.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // F8
};

// Windows code page 1252, bytes 0x80..0x9F; 0 marks the five undefined bytes, which
// make decoding fail. Bytes 0xA0..0xFF are ISO Latin 1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

struct Reverse {
  char16_t unit;
  uint8_t byte;
};

// From-Unicode table of an 8-bit encoding, sorted by unit, for binary search.
template <size_t N>
struct ReverseTable {
  std::array<Reverse, N> entries{};
  size_t size = 0;

  int find(char16_t unit) const {
    auto end = entries.begin() + size;
    auto it = std::lower_bound(entries.begin(), end, unit,
                               [](const Reverse& r, char16_t u) { return r.unit < u; });
    return (it != end && it->unit == unit) ? it->byte : -1;
  }
};

constexpr ReverseTable<129> makeMacRomanReverse() {
  ReverseTable<129> t;
  for (size_t i = 0; i < 128; ++i) t.entries[t.size++] = {kMacRomanHigh[i], uint8_t(0x80 + i)};
  t.entries[t.size++] = {0x2126, 0xBD};  // OHM SIGN encodes like GREEK CAPITAL OMEGA
  std::sort(t.entries.begin(), t.entries.begin() + t.size,
            [](const Reverse& a, const Reverse& b) { return a.unit < b.unit; });
  return t;
}

constexpr ReverseTable<32> makeCp1252Reverse() {
  ReverseTable<32> t;
  for (size_t i = 0; i < 32; ++i)
    if (kCp1252High[i]) t.entries[t.size++] = {kCp1252High[i], uint8_t(0x80 + i)};
  std::sort(t.entries.begin(), t.entries.begin() + t.size,
            [](const Reverse& a, const Reverse& b) { return a.unit < b.unit; });
  return t;
}

constexpr ReverseTable<129> kMacRomanReverse = makeMacRomanReverse();
constexpr ReverseTable<32> kCp1252Reverse = makeCp1252Reverse();

enum class Kind { MacRoman, Latin1, Cp1252, ASCII, UTF8, UTF16, UTF32, Unsupported };
enum class Order { Host, Big, Little };

struct Form {
  Kind kind;
  Order order;
};

Form classify(Encoding e) {
  switch (e) {
    case kCFStringEncodingMacRoman:
      return {Kind::MacRoman, Order::Host};
    case kCFStringEncodingISOLatin1:
      return {Kind::Latin1, Order::Host};
    case kCFStringEncodingWindowsLatin1:
      return {Kind::Cp1252, Order::Host};
    case kCFStringEncodingASCII:
      return {Kind::ASCII, Order::Host};
    case kCFStringEncodingUTF8:
      return {Kind::UTF8, Order::Host};
    case kCFStringEncodingUTF16:
      return {Kind::UTF16, Order::Host};
    case kCFStringEncodingUTF16BE:
      return {Kind::UTF16, Order::Big};
    case kCFStringEncodingUTF16LE:
      return {Kind::UTF16, Order::Little};
    case kCFStringEncodingUTF32:
      return {Kind::UTF32, Order::Host};
    case kCFStringEncodingUTF32BE:
      return {Kind::UTF32, Order::Big};
    case kCFStringEncodingUTF32LE:
      return {Kind::UTF32, Order::Little};
    default:
      return {Kind::Unsupported, Order::Host};
  }
}

constexpr bool kHostIsBig = std::endian::native == std::endian::big;

bool needsSwap(Order order) {
  if (order == Order::Host) return false;
  return (order == Order::Big) != kHostIsBig;
}

inline bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
inline bool isSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

inline char32_t combine(char16_t high, char16_t low) {
  return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

// ---- Decoding ----

// Table for the byte encodings: 256 entries, 0xFFFF where a byte has no character.
struct ByteTable {
  char16_t map[256];
};

constexpr ByteTable makeByteTable(Kind kind) {
  ByteTable t{};
  for (int b = 0; b < 256; ++b) {
    char16_t u = char16_t(b);
    if (b >= 0x80) {
      if (kind == Kind::MacRoman)
        u = kMacRomanHigh[b - 0x80];
      else if (kind == Kind::Cp1252 && b < 0xA0)
        u = kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFF;
    }
    t.map[b] = u;
  }
  return t;
}

constexpr ByteTable kMacRomanTable = makeByteTable(Kind::MacRoman);
constexpr ByteTable kCp1252Table = makeByteTable(Kind::Cp1252);

bool decodeBytes(const uint8_t* s, size_t n, Kind kind, std::u16string& out) {
  size_t base = out.size();
  out.resize(base + n);
  char16_t* d = out.data() + base;
  if (kind == Kind::Latin1 || kind == Kind::ASCII) {
    // ASCII takes bytes above 0x7F as the code point of the same value, as CF does.
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
    return true;
  }
  const char16_t* map = kind == Kind::MacRoman ? kMacRomanTable.map : kCp1252Table.map;
  for (size_t i = 0; i < n; ++i) {
    char16_t u = map[s[i]];
    if (u == 0xFFFF) {
      out.resize(base);
      return false;
    }
    d[i] = u;
  }
  return true;
}

inline bool allASCII8(const uint8_t* s) {
  uint64_t w;
  std::memcpy(&w, s, 8);
  return (w & 0x8080808080808080ULL) == 0;
}

// Decodes one multi-byte UTF-8 sequence starting at s[i] (s[i] >= 0x80). Returns the
// sequence length and the code point, or 0 when it is invalid (overlong forms,
// surrogates, values above U+10FFFF, truncation).
inline size_t utf8Sequence(const uint8_t* s, size_t i, size_t n, char32_t& cp) {
  uint8_t c = s[i];
  size_t need;
  uint8_t lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (n - i - 1 < need) return 0;
  uint8_t c1 = s[i + 1];
  if (c1 < lo || c1 > hi) return 0;
  cp = (cp << 6) | (c1 & 0x3F);
  for (size_t k = 2; k <= need; ++k) {
    uint8_t ck = s[i + k];
    if ((ck & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (ck & 0x3F);
  }
  return need + 1;
}

inline char16_t* putCodePoint(char16_t* d, char32_t cp) {
  if (cp < 0x10000) {
    *d++ = char16_t(cp);
  } else {
    cp -= 0x10000;
    *d++ = char16_t(0xD800 + (cp >> 10));
    *d++ = char16_t(0xDC00 + (cp & 0x3FF));
  }
  return d;
}

template <bool Lenient>
bool decodeUTF8(const uint8_t* s, size_t n, std::u16string& out) {
  size_t base = out.size();
  out.resize(base + n);  // never more UTF-16 units than bytes
  char16_t* start = out.data();
  char16_t* d = start + base;
  size_t i = 0;
  while (i < n) {
    while (i + 8 <= n && allASCII8(s + i)) {
      for (int k = 0; k < 8; ++k) d[k] = s[i + k];
      d += 8;
      i += 8;
    }
    if (i >= n) break;
    uint8_t c = s[i];
    if (c < 0x80) {
      *d++ = c;
      ++i;
      continue;
    }
    char32_t cp;
    size_t len = utf8Sequence(s, i, n, cp);
    if (len == 0) {
      if (!Lenient) {
        out.resize(base);
        return false;
      }
      *d++ = 0xFFFD;
      ++i;
      while (i < n && (s[i] & 0xC0) == 0x80) ++i;  // skip the rest of the broken sequence
      continue;
    }
    d = putCodePoint(d, cp);
    i += len;
  }
  out.resize(size_t(d - start));
  return true;
}

inline uint16_t load16(const uint8_t* p, bool swap) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return swap ? uint16_t((v >> 8) | (v << 8)) : v;
}

inline uint32_t load32(const uint8_t* p, bool swap) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return swap ? __builtin_bswap32(v) : v;
}

bool decodeUTF16(const uint8_t* s, size_t n, Order order, bool external, std::u16string& out) {
  bool swap = needsSwap(order);
  if (order == Order::Host && external) {
    // A leading BOM chooses the byte order and is consumed; without one, big-endian.
    if (n >= 2 && s[0] == 0xFE && s[1] == 0xFF) {
      swap = !kHostIsBig;
      s += 2;
      n -= 2;
    } else if (n >= 2 && s[0] == 0xFF && s[1] == 0xFE) {
      swap = kHostIsBig;
      s += 2;
      n -= 2;
    } else {
      swap = !kHostIsBig;
    }
  }
  size_t count = n / 2;  // an odd trailing byte is ignored
  size_t base = out.size();
  out.resize(base + count);
  char16_t* d = out.data() + base;
  if (!swap) {
    std::memcpy(d, s, count * 2);
  } else {
    for (size_t i = 0; i < count; ++i) d[i] = char16_t(load16(s + 2 * i, true));
  }
  return true;
}

bool decodeUTF32(const uint8_t* s, size_t n, Order order, std::u16string& out) {
  bool swap = needsSwap(order);
  if (order == Order::Host) {
    // Plain UTF-32 always looks for a BOM, whatever isExternalRepresentation says;
    // without one the data is big-endian.
    if (n >= 4 && s[0] == 0 && s[1] == 0 && s[2] == 0xFE && s[3] == 0xFF) {
      swap = !kHostIsBig;
      s += 4;
      n -= 4;
    } else if (n >= 4 && s[0] == 0xFF && s[1] == 0xFE && s[2] == 0 && s[3] == 0) {
      swap = kHostIsBig;
      s += 4;
      n -= 4;
    } else {
      swap = !kHostIsBig;
    }
  }
  size_t count = n / 4;
  size_t base = out.size();
  out.resize(base + 2 * count);
  char16_t* start = out.data();
  char16_t* d = start + base;
  for (size_t i = 0; i < count; ++i) {
    uint32_t v = load32(s + 4 * i, swap);
    if (v > 0x10FFFF || isSurrogate(v)) {
      out.resize(base);
      return false;
    }
    d = putCodePoint(d, v);
  }
  out.resize(size_t(d - start));
  return true;
}

// ---- Encoding ----

// A sink that writes bytes when it has a buffer and only counts when it has none.
struct Sink {
  uint8_t* buffer;
  size_t capacity;
  size_t written = 0;

  bool fits(size_t n) const { return !buffer || capacity - written >= n; }
  void put(uint8_t b) {
    if (buffer) buffer[written] = b;
    ++written;
  }
  void put(const uint8_t* p, size_t n) {
    if (buffer) std::memcpy(buffer + written, p, n);
    written += n;
  }
};

inline bool isCombiningMark(char16_t u) { return u >= 0x0300 && u <= 0x036F; }

int byteFor(Kind kind, char32_t u) {
  if (u < 0x80) return int(u);
  switch (kind) {
    case Kind::ASCII:
      return -1;
    case Kind::Latin1:
      return u <= 0xFF ? int(u) : -1;
    case Kind::Cp1252:
      if (u >= 0xA0 && u <= 0xFF) return int(u);
      return u <= 0xFFFF ? kCp1252Reverse.find(char16_t(u)) : -1;
    case Kind::MacRoman:
      return u <= 0xFFFF ? kMacRomanReverse.find(char16_t(u)) : -1;
    default:
      return -1;
  }
}

// Base letter + combining mark as one precomposed character, or 0.
char32_t precompose(char32_t base, char16_t mark) {
  if (isSurrogate(base)) return 0;
  utf8proc_int32_t buffer[2] = {utf8proc_int32_t(base), utf8proc_int32_t(mark)};
  utf8proc_ssize_t n = utf8proc_normalize_utf32(buffer, 2, utf8proc_option_t(UTF8PROC_COMPOSE));
  return n == 1 ? char32_t(buffer[0]) : 0;
}

EncodeResult encodeBytes(const char16_t* chars, size_t count, Kind kind, uint8_t lossByte,
                         Sink& sink) {
  size_t i = 0;
  while (i < count) {
    char16_t u = chars[i];
    bool markFollows = i + 1 < count && isCombiningMark(chars[i + 1]);
    if (u < 0x80 && !markFollows) {
      if (!sink.fits(1)) break;
      sink.put(uint8_t(u));
      ++i;
      continue;
    }
    if (markFollows) {
      // CF writes a letter and its accent as one byte where the encoding has it.
      char32_t composed = precompose(u, chars[i + 1]);
      int b = composed ? byteFor(kind, composed) : -1;
      if (b >= 0) {
        if (!sink.fits(1)) break;
        sink.put(uint8_t(b));
        i += 2;
        continue;
      }
    }
    size_t units = (isHighSurrogate(u) && i + 1 < count && isLowSurrogate(chars[i + 1])) ? 2 : 1;
    int b = units == 1 ? byteFor(kind, u) : -1;
    if (b < 0) {
      if (!lossByte) break;
      b = lossByte;
    }
    if (!sink.fits(1)) break;
    sink.put(uint8_t(b));
    i += units;
  }
  return {i, sink.written};
}

// True when the next four units are ASCII.
inline bool allASCII4(const char16_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return (w & 0xFF80FF80FF80FF80ULL) == 0;
}

EncodeResult encodeUTF8(const char16_t* chars, size_t count, uint8_t lossByte, Sink& sink) {
  size_t i = 0;
  while (i < count) {
    if (sink.buffer) {
      // ASCII runs four units at a time while the buffer has room.
      size_t room = sink.capacity - sink.written;
      while (i + 4 <= count && room >= 4 && allASCII4(chars + i)) {
        uint8_t* d = sink.buffer + sink.written;
        d[0] = uint8_t(chars[i]);
        d[1] = uint8_t(chars[i + 1]);
        d[2] = uint8_t(chars[i + 2]);
        d[3] = uint8_t(chars[i + 3]);
        sink.written += 4;
        room -= 4;
        i += 4;
      }
      if (i >= count) break;
    }
    char32_t u = chars[i];
    if (u < 0x80) {
      if (!sink.fits(1)) break;
      sink.put(uint8_t(u));
      ++i;
      continue;
    }
    size_t units = 1;
    char32_t cp = u;
    if (isHighSurrogate(u) && i + 1 < count && isLowSurrogate(chars[i + 1])) {
      cp = combine(char16_t(u), chars[i + 1]);
      units = 2;
    } else if (isSurrogate(u)) {
      if (!lossByte) break;
      cp = lossByte;
    }
    uint8_t seq[4];
    size_t len;
    if (cp < 0x80) {
      seq[0] = uint8_t(cp);
      len = 1;
    } else if (cp < 0x800) {
      seq[0] = uint8_t(0xC0 | (cp >> 6));
      seq[1] = uint8_t(0x80 | (cp & 0x3F));
      len = 2;
    } else if (cp < 0x10000) {
      seq[0] = uint8_t(0xE0 | (cp >> 12));
      seq[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
      seq[2] = uint8_t(0x80 | (cp & 0x3F));
      len = 3;
    } else {
      seq[0] = uint8_t(0xF0 | (cp >> 18));
      seq[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
      seq[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
      seq[3] = uint8_t(0x80 | (cp & 0x3F));
      len = 4;
    }
    if (!sink.fits(len)) break;
    sink.put(seq, len);
    i += units;
  }
  return {i, sink.written};
}

EncodeResult encodeUTF16(const char16_t* chars, size_t count, Order order, Sink& sink) {
  bool swap = needsSwap(order);
  size_t i = 0;
  if (sink.buffer) {
    size_t room = (sink.capacity - sink.written) / 2;
    size_t n = std::min(room, count);
    // A surrogate pair is written whole or not at all.
    if (n > 0 && n < count && isHighSurrogate(chars[n - 1]) && isLowSurrogate(chars[n])) --n;
    uint8_t* d = sink.buffer + sink.written;
    if (!swap) {
      std::memcpy(d, chars, n * 2);
    } else {
      for (size_t k = 0; k < n; ++k) {
        uint16_t v = __builtin_bswap16(uint16_t(chars[k]));
        std::memcpy(d + 2 * k, &v, 2);
      }
    }
    sink.written += n * 2;
    i = n;
  } else {
    sink.written += count * 2;
    i = count;
  }
  return {i, sink.written};
}

EncodeResult encodeUTF32(const char16_t* chars, size_t count, Order order, uint8_t lossByte,
                         Sink& sink) {
  bool swap = needsSwap(order);
  size_t i = 0;
  while (i < count) {
    char32_t u = chars[i];
    size_t units = 1;
    char32_t cp = u;
    if (isHighSurrogate(u) && i + 1 < count && isLowSurrogate(chars[i + 1])) {
      cp = combine(char16_t(u), chars[i + 1]);
      units = 2;
    } else if (isSurrogate(u)) {
      if (!lossByte) break;
      cp = lossByte;
    }
    if (!sink.fits(4)) break;
    uint32_t v = swap ? __builtin_bswap32(uint32_t(cp)) : uint32_t(cp);
    uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    sink.put(bytes, 4);
    i += units;
  }
  return {i, sink.written};
}

// A BOM in the byte order the encoding writes; false when it does not fit.
bool putBOM(Form form, Sink& sink) {
  if (form.kind == Kind::UTF8) {
    static constexpr uint8_t bom[3] = {0xEF, 0xBB, 0xBF};
    if (!sink.fits(3)) return false;
    sink.put(bom, 3);
    return true;
  }
  Sink probe = sink;
  char16_t feff = 0xFEFF;
  EncodeResult r = form.kind == Kind::UTF16 ? encodeUTF16(&feff, 1, form.order, probe)
                                            : encodeUTF32(&feff, 1, form.order, 0, probe);
  if (r.consumed != 1) return false;
  sink = probe;
  return true;
}

}  // namespace

bool isSupported(Encoding encoding) { return classify(encoding).kind != Kind::Unsupported; }

bool decode(const uint8_t* bytes, size_t length, Encoding encoding, bool external,
            std::u16string& out) {
  if (!bytes && length) return false;
  Form form = classify(encoding);
  switch (form.kind) {
    case Kind::MacRoman:
    case Kind::Latin1:
    case Kind::Cp1252:
    case Kind::ASCII:
      return decodeBytes(bytes, length, form.kind, out);
    case Kind::UTF8:
      if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        length -= 3;
      }
      return decodeUTF8<false>(bytes, length, out);
    case Kind::UTF16:
      return decodeUTF16(bytes, length, form.order, external, out);
    case Kind::UTF32:
      return decodeUTF32(bytes, length, form.order, out);
    case Kind::Unsupported:
      return false;
  }
  return false;
}

EncodeResult encode(const char16_t* chars, size_t count, Encoding encoding, uint8_t lossByte,
                    bool external, uint8_t* buffer, size_t capacity) {
  Form form = classify(encoding);
  if (form.kind == Kind::Unsupported) return {};
  Sink sink{buffer, capacity};
  // Only the plain forms carry a BOM; the BE/LE variants never do.
  bool bom = external && count > 0 &&
             (form.kind == Kind::UTF8 || ((form.kind == Kind::UTF16 || form.kind == Kind::UTF32) &&
                                          form.order == Order::Host));
  if (bom && !putBOM(form, sink)) return {};
  switch (form.kind) {
    case Kind::UTF8:
      return encodeUTF8(chars, count, lossByte, sink);
    case Kind::UTF16:
      return encodeUTF16(chars, count, form.order, sink);
    case Kind::UTF32:
      return encodeUTF32(chars, count, form.order, lossByte, sink);
    default:
      return encodeBytes(chars, count, form.kind, lossByte, sink);
  }
}

size_t maximumSize(size_t count, Encoding encoding) {
  size_t perUnit;
  switch (classify(encoding).kind) {
    case Kind::Unsupported:
      return 0;
    case Kind::UTF8:
      perUnit = 3;
      break;
    case Kind::UTF16:
      perUnit = 2;
      break;
    case Kind::UTF32:
      perUnit = 4;
      break;
    default:
      perUnit = 1;
      break;
  }
  if (count > std::numeric_limits<size_t>::max() / 8) return 0;
  return count * perUnit;
}

void appendUTF8Lenient(const char* bytes, size_t length, std::u16string& out) {
  decodeUTF8<true>(reinterpret_cast<const uint8_t*>(bytes), length, out);
}

std::string toUTF8Lenient(const char16_t* chars, size_t count) {
  std::string out;
  out.resize(count * 3);
  Sink sink{reinterpret_cast<uint8_t*>(out.data()), out.size()};
  size_t i = 0;
  while (i < count) {
    EncodeResult r = encodeUTF8(chars + i, count - i, 0, sink);
    i += r.consumed;
    if (i < count) {  // a lone surrogate
      static constexpr uint8_t replacement[3] = {0xEF, 0xBF, 0xBD};
      sink.put(replacement, 3);
      ++i;
    }
  }
  out.resize(sink.written);
  return out;
}

bool toUTF8(const char16_t* chars, size_t count, std::string& out) {
  size_t base = out.size();
  out.resize(base + count * 3);
  Sink sink{reinterpret_cast<uint8_t*>(out.data() + base), count * 3};
  EncodeResult r = encodeUTF8(chars, count, 0, sink);
  if (r.consumed != count) {
    out.resize(base);
    return false;
  }
  out.resize(base + sink.written);
  return true;
}

}  // namespace cf::codec
