#include "foundation/string_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "corefoundation/string_codec.h"
#include "foundation/ns_string.h"

namespace foundation {
namespace {

enum class Length { None, HH, H, L, LL, BigL, Z, T, J };

struct Directive {
  std::string flags;
  int width = -1;
  int precision = -1;
  bool leftAlign = false;
  Length length = Length::None;
  char conversion = 0;
};

// Widths and precisions beyond this are clamped; nobody formats megabytes of padding.
constexpr int kMaxField = 1 << 16;

void pad(std::u16string& out, const std::u16string& text, const Directive& directive) {
  size_t width = directive.width > 0 ? size_t(directive.width) : 0;
  size_t fill = width > text.size() ? width - text.size() : 0;
  if (!directive.leftAlign) out.append(fill, u' ');
  out.append(text);
  if (directive.leftAlign) out.append(fill, u' ');
}

// Runs snprintf with a rebuilt single-conversion format and appends the ASCII result.
template <class T>
void printC(std::u16string& out, const Directive& directive, const char* lengthModifier, T value) {
  std::string format = "%" + directive.flags;
  if (directive.width >= 0) format += std::to_string(directive.width);
  if (directive.precision >= 0) format += "." + std::to_string(directive.precision);
  format += lengthModifier;
  format += directive.conversion;
  char small[128];
  int n = std::snprintf(small, sizeof small, format.c_str(), value);
  if (n < 0) return;
  if (size_t(n) < sizeof small) {
    out.append(small, small + n);
    return;
  }
  std::string big(size_t(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format.c_str(), value);
  out.append(big.begin(), big.begin() + n);
}

long long signedArg(Length length, va_list* args) {
  switch (length) {
    case Length::HH:
      return static_cast<signed char>(va_arg(*args, int));
    case Length::H:
      return static_cast<short>(va_arg(*args, int));
    case Length::L:
      return va_arg(*args, long);
    case Length::LL:
      return va_arg(*args, long long);
    case Length::Z:
      return static_cast<long long>(va_arg(*args, ptrdiff_t));  // ssize_t
    case Length::T:
      return va_arg(*args, ptrdiff_t);
    case Length::J:
      return va_arg(*args, intmax_t);
    default:
      return va_arg(*args, int);
  }
}

unsigned long long unsignedArg(Length length, va_list* args) {
  switch (length) {
    case Length::HH:
      return static_cast<unsigned char>(va_arg(*args, unsigned));
    case Length::H:
      return static_cast<unsigned short>(va_arg(*args, unsigned));
    case Length::L:
      return va_arg(*args, unsigned long);
    case Length::LL:
      return va_arg(*args, unsigned long long);
    case Length::Z:
      return va_arg(*args, size_t);
    case Length::T:
      return static_cast<unsigned long long>(va_arg(*args, ptrdiff_t));
    case Length::J:
      return va_arg(*args, uintmax_t);
    default:
      return va_arg(*args, unsigned);
  }
}

std::u16string describe(id object) {
  if (!object) return u"(null)";
  if (object->isKindOfClass(NSString::classObject()))
    return static_cast<NSString*>(object)->characters();
  std::string text = object->descriptionText();
  std::u16string out;
  cf::codec::appendUTF8Lenient(text.data(), text.size(), out);
  return out;
}

// Applies the precision (a maximum length in UTF-16 units) of %@ and %S.
std::u16string truncated(std::u16string text, const Directive& directive) {
  if (directive.precision >= 0 && text.size() > size_t(directive.precision))
    text.resize(size_t(directive.precision));
  return text;
}

// Reads a decimal number at format[i]; clamps it to kMaxField.
int readNumber(const char16_t* format, size_t length, size_t& i) {
  long value = 0;
  while (i < length && format[i] >= u'0' && format[i] <= u'9') {
    value = value * 10 + (format[i] - u'0');
    if (value > kMaxField) value = kMaxField;
    ++i;
  }
  return int(value);
}

// Formats one conversion whose directive has been read; false for a conversion this
// formatter does not know (the caller then copies it as text and stops).
bool convert(std::u16string& out, Directive& directive, va_list* args) {
  switch (directive.conversion) {
    case 'D':
      directive.conversion = 'd';
      directive.length = Length::L;
      [[fallthrough]];
    case 'd':
    case 'i':
      printC(out, directive, "ll", signedArg(directive.length, args));
      return true;
    case 'U':
      directive.conversion = 'u';
      directive.length = Length::L;
      [[fallthrough]];
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      printC(out, directive, "ll", unsignedArg(directive.length, args));
      return true;
    case 'O':
      directive.conversion = 'o';
      directive.length = Length::L;
      printC(out, directive, "ll", unsignedArg(directive.length, args));
      return true;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (directive.length == Length::BigL)
        printC(out, directive, "L", va_arg(*args, long double));
      else
        printC(out, directive, "", va_arg(*args, double));
      return true;
    case 'c': {
      int c = va_arg(*args, int);
      std::u16string text;
      if (directive.length == Length::L) {
        char32_t cp = char32_t(c);
        if (cp < 0x10000)
          text.push_back(char16_t(cp));
        else if (cp <= 0x10FFFF) {
          text.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
          text.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
      } else {
        text.push_back(char16_t(static_cast<unsigned char>(c)));
      }
      pad(out, text, directive);
      return true;
    }
    case 'C': {
      std::u16string text(1, char16_t(static_cast<unichar>(va_arg(*args, int))));
      pad(out, text, directive);
      return true;
    }
    case 's': {
      std::u16string text;
      if (directive.length == Length::L) {  // wchar_t text: UTF-32 here
        const wchar_t* w = va_arg(*args, const wchar_t*);
        if (!w) text = u"(null)";
        for (size_t k = 0;
             w && w[k] && (directive.precision < 0 || k < size_t(directive.precision)); ++k) {
          char32_t cp = char32_t(w[k]);
          if (cp >= 0x10000 && cp <= 0x10FFFF) {
            text.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            text.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
          } else {
            text.push_back(cp < 0x10000 ? char16_t(cp) : char16_t(0xFFFD));
          }
        }
        pad(out, text, directive);
        return true;
      }
      const char* s = va_arg(*args, const char*);
      if (!s) {
        text = u"(null)";
      } else {
        size_t n =
            directive.precision >= 0 ? strnlen(s, size_t(directive.precision)) : std::strlen(s);
        cf::codec::appendUTF8Lenient(s, n, text);
      }
      pad(out, text, directive);
      return true;
    }
    case 'S': {
      const unichar* s = va_arg(*args, const unichar*);
      std::u16string text;
      if (!s) {
        text = u"(null)";
      } else {
        for (size_t k = 0; s[k] && (directive.precision < 0 || k < size_t(directive.precision));
             ++k)
          text.push_back(char16_t(s[k]));
      }
      pad(out, text, directive);
      return true;
    }
    case '@':
      pad(out, truncated(describe(va_arg(*args, id)), directive), directive);
      return true;
    case 'p': {
      char buffer[32];
      std::snprintf(
          buffer, sizeof buffer, "0x%llx",
          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(*args, void*))));
      pad(out, std::u16string(buffer, buffer + std::strlen(buffer)), directive);
      return true;
    }
    case 'n':
      (void)va_arg(*args, void*);
      return true;
    default:
      return false;
  }
}

}  // namespace

void appendFormatted(std::u16string& out, const char16_t* format, size_t length, va_list args) {
  va_list ap;
  va_copy(ap, args);
  size_t i = 0;
  while (i < length) {
    size_t literal = i;
    while (i < length && format[i] != u'%') ++i;
    out.append(format + literal, i - literal);
    if (i >= length) break;
    size_t start = i++;  // at '%'
    if (i < length && format[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    Directive directive;
    while (i < length) {
      char16_t f = format[i];
      if (f == u'-' || f == u'+' || f == u' ' || f == u'#' || f == u'0' || f == u'\'') {
        if (f == u'-') directive.leftAlign = true;
        directive.flags.push_back(char(f));
        ++i;
      } else {
        break;
      }
    }
    bool positional = false;
    if (i < length && format[i] == u'*') {
      int w = va_arg(ap, int);
      if (w < 0) {
        directive.leftAlign = true;
        directive.flags.push_back('-');
        w = w == INT32_MIN ? kMaxField : -w;
      }
      directive.width = w > kMaxField ? kMaxField : w;
      ++i;
    } else if (i < length && format[i] >= u'1' && format[i] <= u'9') {
      directive.width = readNumber(format, length, i);
      positional = i < length && format[i] == u'$';
    }
    if (!positional && i < length && format[i] == u'.') {
      ++i;
      if (i < length && format[i] == u'*') {
        int p = va_arg(ap, int);
        directive.precision = p < 0 ? -1 : (p > kMaxField ? kMaxField : p);
        ++i;
      } else {
        directive.precision = readNumber(format, length, i);
      }
    }
    if (!positional) {
      if (i < length) {
        switch (format[i]) {
          case u'h':
            ++i;
            directive.length = Length::H;
            if (i < length && format[i] == u'h') {
              ++i;
              directive.length = Length::HH;
            }
            break;
          case u'l':
            ++i;
            directive.length = Length::L;
            if (i < length && format[i] == u'l') {
              ++i;
              directive.length = Length::LL;
            }
            break;
          case u'q':
            ++i;
            directive.length = Length::LL;
            break;
          case u'L':
            ++i;
            directive.length = Length::BigL;
            break;
          case u'z':
            ++i;
            directive.length = Length::Z;
            break;
          case u't':
            ++i;
            directive.length = Length::T;
            break;
          case u'j':
            ++i;
            directive.length = Length::J;
            break;
          default:
            break;
        }
      }
      if (i < length && format[i] < 0x80) {
        directive.conversion = char(format[i]);
        ++i;
        if (convert(out, directive, &ap)) continue;
      }
    }
    // Unknown or positional conversion: the rest of the format is copied as it stands,
    // since the arguments can no longer be read safely.
    out.append(format + start, length - start);
    break;
  }
  va_end(ap);
}

}  // namespace foundation
