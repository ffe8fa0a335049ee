#include "foundation/ns_value.h"

#include <cstdio>
#include <cstring>

VOQ_DEFINE_CLASS(NSValue, NSObject, "objCType", "getValue:", "getValue:size:", "pointValue",
                 "sizeValue", "rectValue", "rangeValue", "pointerValue", "nonretainedObjectValue",
                 "isEqualToValue:", "initWithBytes:objCType:")

namespace {

[[maybe_unused]] const bool registerClassMethods = [] {
  NSValue::classObject()->addNativeClassMethods(
      {"valueWithBytes:objCType:", "value:withObjCType:", "valueWithPoint:", "valueWithSize:",
       "valueWithRect:", "valueWithRange:", "valueWithPointer:", "valueWithNonretainedObject:"});
  return true;
}();

constexpr const char* kPointType = "{_NSPoint=ff}";
constexpr const char* kSizeType = "{_NSSize=ff}";
constexpr const char* kRectType = "{_NSRect={_NSPoint=ff}{_NSSize=ff}}";
constexpr const char* kRangeType = "{_NSRange=II}";

// Moves p past one type without needing its size (what a pointer points to may be
// opaque: "^{CGImage=}").
bool skipType(const char*& p, int depth) {
  if (depth > 32) return false;
  while (*p && std::strchr("rnNoORVA", *p)) ++p;
  char c = *p;
  if (!c) return false;
  ++p;
  switch (c) {
    case '^':
      return skipType(p, depth + 1);
    case '@':
      if (*p == '"') {
        const char* end = std::strchr(p + 1, '"');
        if (!end) return false;
        p = end + 1;
      }
      return true;
    case 'b':
      while (*p >= '0' && *p <= '9') ++p;
      return true;
    case '[':
      while (*p >= '0' && *p <= '9') ++p;
      if (!skipType(p, depth + 1) || *p != ']') return false;
      ++p;
      return true;
    case '{':
    case '(': {
      char close = c == '{' ? '}' : ')';
      while (*p && *p != '=' && *p != close) ++p;
      if (*p == '=') {
        ++p;
        while (*p && *p != close)
          if (!skipType(p, depth + 1)) return false;
      }
      if (*p != close) return false;
      ++p;
      return true;
    }
    default:
      return std::strchr("cCsSiIlLqQfdDBv*#:?", c) != nullptr;
  }
}

// One type of an encoding at p: its size and alignment; p moves past it. False for
// what has no size here. Depth bounds the recursion on hostile encodings.
bool parseType(const char*& p, size_t& size, size_t& align, int depth) {
  if (depth > 32) return false;
  while (*p && std::strchr("rnNoORVA", *p)) ++p;  // qualifiers
  char c = *p;
  if (!c) return false;
  ++p;
  switch (c) {
    case 'c':
    case 'C':
    case 'B':
      size = align = 1;
      return true;
    case 's':
    case 'S':
      size = align = 2;
      return true;
    case 'i':
    case 'I':
    case 'l':
    case 'L':
    case 'f':
      size = align = 4;
      return true;
    case 'q':
    case 'Q':
    case 'd':
      size = align = 8;
      return true;
    case 'D':
      size = align = 16;
      return true;
    case '*':
    case '#':
    case ':':
      size = align = sizeof(void*);
      return true;
    case '@':
      if (*p == '"') {  // @"ClassName"
        const char* end = std::strchr(p + 1, '"');
        if (!end) return false;
        p = end + 1;
      }
      size = align = sizeof(void*);
      return true;
    case '^':
      if (!skipType(p, depth + 1)) return false;
      size = align = sizeof(void*);
      return true;
    case '[': {
      size_t count = 0;
      while (*p >= '0' && *p <= '9') {
        count = count * 10 + size_t(*p - '0');
        if (count > (1u << 20)) return false;
        ++p;
      }
      size_t s, a;
      if (!parseType(p, s, a, depth + 1) || *p != ']') return false;
      ++p;
      size = count * s;
      align = a;
      return size > 0;
    }
    case '{':
    case '(': {
      char close = c == '{' ? '}' : ')';
      while (*p && *p != '=' && *p != close) ++p;  // the name
      if (*p != '=') return false;                 // opaque: size unknown
      ++p;
      size_t total = 0, maxAlign = 1;
      while (*p && *p != close) {
        size_t s, a;
        if (!parseType(p, s, a, depth + 1)) return false;
        if (c == '{') {
          total = (total + a - 1) / a * a + s;
        } else if (s > total) {
          total = s;
        }
        if (a > maxAlign) maxAlign = a;
      }
      if (*p != close || total == 0) return false;
      ++p;
      size = (total + maxAlign - 1) / maxAlign * maxAlign;
      align = maxAlign;
      return true;
    }
    default:
      return false;  // v, b (bit fields), ? and anything unknown
  }
}

NSValue* autoreleased(NSValue* value) {
  return value ? static_cast<NSValue*>(value->autorelease()) : nullptr;
}

}  // namespace

NSValue::~NSValue() = default;

size_t NSValue::sizeOfObjCType(const char* type) {
  if (!type) return 0;
  const char* p = type;
  size_t size = 0, align = 0;
  if (!parseType(p, size, align, 0) || *p) return 0;
  return size;
}

NSValue* NSValue::valueWithBytes_objCType(const void* value, const char* type) {
  return autoreleased(alloc()->initWithBytes_objCType(value, type));
}

NSValue* NSValue::initWithBytes_objCType(const void* value, const char* type) {
  size_t size = sizeOfObjCType(type);
  if (!value || size == 0) {
    release();
    return nullptr;
  }
  type_ = type;
  bytes_.assign(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size);
  return this;
}

NSValue* NSValue::valueWithPoint(NSPoint point) {
  return valueWithBytes_objCType(&point, kPointType);
}
NSValue* NSValue::valueWithSize(NSSize size) { return valueWithBytes_objCType(&size, kSizeType); }
NSValue* NSValue::valueWithRect(NSRect rect) { return valueWithBytes_objCType(&rect, kRectType); }
NSValue* NSValue::valueWithRange(NSRange range) {
  return valueWithBytes_objCType(&range, kRangeType);
}
NSValue* NSValue::valueWithPointer(const void* pointer) {
  return valueWithBytes_objCType(&pointer, "^v");
}
NSValue* NSValue::valueWithNonretainedObject(id object) {
  return valueWithBytes_objCType(&object, "@");
}

void NSValue::getValue(void* buffer) const {
  if (buffer && !bytes_.empty()) std::memcpy(buffer, bytes_.data(), bytes_.size());
}

void NSValue::getValue_size(void* buffer, NSUInteger size) const {
  if (!buffer) return;
  std::vector<uint8_t> whole(sizeOfObjCType(objCType()));
  getValue(whole.data());
  std::memcpy(buffer, whole.data(), size < whole.size() ? size : whole.size());
}

template <class T>
bool NSValue::read(const char* type, const char* alternative, T& out) const {
  if (bytes_.size() != sizeof(T)) return false;
  if (type_ != type && (!alternative || type_ != alternative)) return false;
  std::memcpy(&out, bytes_.data(), sizeof(T));
  return true;
}

// The Core Graphics spellings describe the same 32-bit layout.
NSPoint NSValue::pointValue() const {
  NSPoint p{};
  read(kPointType, "{CGPoint=ff}", p);
  return p;
}

NSSize NSValue::sizeValue() const {
  NSSize s{};
  read(kSizeType, "{CGSize=ff}", s);
  return s;
}

NSRect NSValue::rectValue() const {
  NSRect r{};
  read(kRectType, "{CGRect={CGPoint=ff}{CGSize=ff}}", r);
  return r;
}

NSRange NSValue::rangeValue() const {
  NSRange r{};
  read(kRangeType, nullptr, r);
  return r;
}

void* NSValue::pointerValue() const {
  void* p = nullptr;
  if (bytes_.size() == sizeof(p) && (type_[0] == '^' || type_ == "*" || type_ == "@"))
    std::memcpy(&p, bytes_.data(), sizeof(p));
  return p;
}

id NSValue::nonretainedObjectValue() const {
  id object = nullptr;
  read("@", nullptr, object);
  return object;
}

bool NSValue::isEqualToValue(NSValue* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (std::strcmp(objCType(), other->objCType()) != 0) return false;
  size_t size = sizeOfObjCType(objCType());
  std::vector<uint8_t> a(size), b(size);
  getValue(a.data());
  other->getValue(b.data());
  return a == b;
}

bool NSValue::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSValue::classObject())) return false;
  return isEqualToValue(static_cast<NSValue*>(const_cast<NSObject*>(other)));
}

NSUInteger NSValue::hash() const {
  uint64_t h = 14695981039346656037ULL;
  for (uint8_t b : bytes_) {
    h ^= b;
    h *= 1099511628211ULL;
  }
  return NSUInteger(h);
}

std::string NSValue::descriptionText() const {
  char buffer[160];
  if (type_ == kPointType) {
    NSPoint p = pointValue();
    std::snprintf(buffer, sizeof buffer, "NSPoint: {%g, %g}", double(p.x), double(p.y));
  } else if (type_ == kSizeType) {
    NSSize s = sizeValue();
    std::snprintf(buffer, sizeof buffer, "NSSize: {%g, %g}", double(s.width), double(s.height));
  } else if (type_ == kRectType) {
    NSRect r = rectValue();
    std::snprintf(buffer, sizeof buffer, "NSRect: {{%g, %g}, {%g, %g}}", double(r.origin.x),
                  double(r.origin.y), double(r.size.width), double(r.size.height));
  } else if (type_ == kRangeType) {
    NSRange r = rangeValue();
    std::snprintf(buffer, sizeof buffer, "NSRange: {%u, %u}", r.location, r.length);
  } else {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "<";
    for (size_t i = 0; i < bytes_.size(); ++i) {
      if (i && i % 4 == 0) out.push_back(' ');
      out.push_back(digits[bytes_[i] >> 4]);
      out.push_back(digits[bytes_[i] & 15]);
    }
    return out + ">";
  }
  return buffer;
}
