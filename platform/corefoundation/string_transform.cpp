#include "corefoundation/string_transform.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "corefoundation/string_codec.h"

namespace cf::text {
namespace {

inline bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Reads one code point at s[i], advancing i; a lone surrogate is returned as itself.
inline char32_t next(const char16_t* s, size_t n, size_t& i) {
  char16_t u = s[i++];
  if (isHigh(u) && i < n && isLow(s[i])) {
    char16_t low = s[i++];
    return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
  }
  return u;
}

inline void put(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  }
}

bool allBelow(const std::u16string& s, char16_t limit) {
  for (char16_t u : s)
    if (u >= limit) return false;
  return true;
}

struct FreeDeleter {
  void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

// Normalises one run of text without lone surrogates.
void normalizeRun(const char16_t* s, size_t n, utf8proc_option_t options, std::u16string& out) {
  std::string utf8;
  if (!codec::toUTF8(s, n, utf8)) {  // cannot happen for a run without lone surrogates
    out.append(s, n);
    return;
  }
  utf8proc_uint8_t* result = nullptr;
  utf8proc_ssize_t len = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                                      utf8proc_ssize_t(utf8.size()), &result, options);
  std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owner(result);
  if (len < 0) {
    out.append(s, n);
    return;
  }
  codec::appendUTF8Lenient(reinterpret_cast<const char*>(result), size_t(len), out);
}

}  // namespace

void normalize(std::u16string& s, CFStringNormalizationForm form) {
  if (allBelow(s, 0x80)) return;  // ASCII is the same in every form
  int options = UTF8PROC_STABLE;
  switch (form) {
    case kCFStringNormalizationFormD:
      options |= UTF8PROC_DECOMPOSE;
      break;
    case kCFStringNormalizationFormKD:
      options |= UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT;
      break;
    case kCFStringNormalizationFormC:
      options |= UTF8PROC_COMPOSE;
      break;
    case kCFStringNormalizationFormKC:
      options |= UTF8PROC_COMPOSE | UTF8PROC_COMPAT;
      break;
    default:
      return;
  }
  std::u16string out;
  out.reserve(s.size() + s.size() / 4);
  size_t start = 0, i = 0;
  while (i < s.size()) {
    char16_t u = s[i];
    bool pair = isHigh(u) && i + 1 < s.size() && isLow(s[i + 1]);
    if (pair) {
      i += 2;
    } else if (isHigh(u) || isLow(u)) {
      if (i > start) normalizeRun(s.data() + start, i - start, utf8proc_option_t(options), out);
      out.push_back(u);
      start = ++i;
    } else {
      ++i;
    }
  }
  if (i > start) normalizeRun(s.data() + start, i - start, utf8proc_option_t(options), out);
  s.swap(out);
}

void lowercase(std::u16string& s) {
  bool ascii = allBelow(s, 0x80);
  if (ascii) {
    for (char16_t& u : s)
      if (u >= 'A' && u <= 'Z') u = char16_t(u + 32);
    return;
  }
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();)
    put(out, char32_t(utf8proc_tolower(utf8proc_int32_t(next(s.data(), s.size(), i)))));
  s.swap(out);
}

void uppercase(std::u16string& s) {
  if (allBelow(s, 0x80)) {
    for (char16_t& u : s)
      if (u >= 'a' && u <= 'z') u = char16_t(u - 32);
    return;
  }
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();)
    put(out, char32_t(utf8proc_toupper(utf8proc_int32_t(next(s.data(), s.size(), i)))));
  s.swap(out);
}

namespace {

// The code points a comparison looks at, after the options' transformations.
std::u32string comparisonKey(const char16_t* s, size_t n, CFStringCompareFlags options) {
  std::u16string text(s, n);
  if (options & kCFCompareNonliteral) normalize(text, kCFStringNormalizationFormD);
  std::u32string key;
  key.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = next(text.data(), text.size(), i);
    if (options & kCFCompareCaseInsensitive)
      cp = char32_t(utf8proc_tolower(utf8proc_toupper(utf8proc_int32_t(cp))));
    key.push_back(cp);
  }
  return key;
}

inline bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool allASCII(const char16_t* s, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (s[k] >= 0x80) return false;
  return true;
}

inline char16_t asciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

CFComparisonResult sign(long v) {
  return v < 0 ? kCFCompareLessThan : (v > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo);
}

CFComparisonResult compareKeys(const std::u32string& a, const std::u32string& b, bool numeric) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (numeric && isDigit(a[i]) && isDigit(b[j])) {
      // Compare the digit runs by value: skip leading zeros, then the longer run is
      // larger, then digit by digit.
      size_t ai = i, bj = j;
      while (ai < a.size() && a[ai] == '0') ++ai;
      while (bj < b.size() && b[bj] == '0') ++bj;
      size_t ae = ai, be = bj;
      while (ae < a.size() && isDigit(a[ae])) ++ae;
      while (be < b.size() && isDigit(b[be])) ++be;
      if (ae - ai != be - bj) return sign(long(ae - ai) - long(be - bj));
      for (; ai < ae; ++ai, ++bj)
        if (a[ai] != b[bj]) return sign(long(a[ai]) - long(b[bj]));
      i = ae;
      j = be;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j] ? kCFCompareLessThan : kCFCompareGreaterThan;
    ++i;
    ++j;
  }
  if (i < a.size()) return kCFCompareGreaterThan;
  if (j < b.size()) return kCFCompareLessThan;
  return kCFCompareEqualTo;
}

}  // namespace

CFComparisonResult compare(const char16_t* a, size_t aLength, const char16_t* b, size_t bLength,
                           CFStringCompareFlags options) {
  constexpr CFStringCompareFlags transforming =
      kCFCompareCaseInsensitive | kCFCompareNonliteral | kCFCompareNumerically;
  if (!(options & transforming)) {
    size_t n = aLength < bLength ? aLength : bLength;
    for (size_t k = 0; k < n; ++k)
      if (a[k] != b[k]) return a[k] < b[k] ? kCFCompareLessThan : kCFCompareGreaterThan;
    return sign(long(aLength) - long(bLength));
  }
  if (!(options & kCFCompareNumerically) && allASCII(a, aLength) && allASCII(b, bLength)) {
    // ASCII has no decompositions and folds by itself: no keys to build.
    bool fold = options & kCFCompareCaseInsensitive;
    size_t n = aLength < bLength ? aLength : bLength;
    for (size_t k = 0; k < n; ++k) {
      char16_t x = fold ? asciiLower(a[k]) : a[k], y = fold ? asciiLower(b[k]) : b[k];
      if (x != y) return x < y ? kCFCompareLessThan : kCFCompareGreaterThan;
    }
    return sign(long(aLength) - long(bLength));
  }
  return compareKeys(comparisonKey(a, aLength, options), comparisonKey(b, bLength, options),
                     options & kCFCompareNumerically);
}

CFIndex find(const std::u16string& haystack, const std::u16string& needle,
             CFStringCompareFlags options, CFIndex* length) {
  size_t n = needle.size(), h = haystack.size();
  if (length) *length = 0;
  if (n == 0 || n > h) return kCFNotFound;
  CFStringCompareFlags cmp = options & kCFCompareCaseInsensitive;
  auto matchesAt = [&](size_t pos) {
    return compare(haystack.data() + pos, n, needle.data(), n, cmp) == kCFCompareEqualTo;
  };
  bool backwards = options & kCFCompareBackwards;
  bool anchored = options & kCFCompareAnchored;
  if (!cmp && !anchored) {
    size_t pos = backwards ? haystack.rfind(needle) : haystack.find(needle);
    if (pos == std::u16string::npos) return kCFNotFound;
    if (length) *length = CFIndex(n);
    return CFIndex(pos);
  }
  if (anchored) {
    size_t pos = backwards ? h - n : 0;
    if (!matchesAt(pos)) return kCFNotFound;
    if (length) *length = CFIndex(n);
    return CFIndex(pos);
  }
  for (size_t k = 0; k + n <= h; ++k) {
    size_t pos = backwards ? h - n - k : k;
    if (matchesAt(pos)) {
      if (length) *length = CFIndex(n);
      return CFIndex(pos);
    }
  }
  return kCFNotFound;
}

}  // namespace cf::text
