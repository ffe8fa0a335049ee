#include "foundation/ns_data.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "corefoundation/cf_base.h"
#include "foundation/ns_exception.h"

VOQ_DEFINE_CF_CLASS(NSData, NSObject, cf::kDataTypeID, "bytes", "length",
                    "getBytes:length:", "getBytes:range:", "subdataWithRange:", "isEqualToData:",
                    "writeToFile:atomically:", "mutableCopy", "copy",
                    "initWithBytes:length:", "initWithBytesNoCopy:length:freeWhenDone:",
                    "initWithData:", "initWithContentsOfFile:")

VOQ_DEFINE_CLASS(NSMutableData, NSData, "mutableBytes", "appendBytes:length:", "appendData:",
                 "setLength:", "increaseLengthBy:", "replaceBytesInRange:withBytes:",
                 "resetBytesInRange:", "setData:", "initWithCapacity:", "initWithLength:")

namespace {

[[maybe_unused]] const bool registerClassMethods = [] {
  NSData::classObject()->addNativeClassMethods(
      {"data", "dataWithBytes:length:", "dataWithBytesNoCopy:length:",
       "dataWithBytesNoCopy:length:freeWhenDone:", "dataWithData:", "dataWithContentsOfFile:"});
  NSMutableData::classObject()->addNativeClassMethods({"dataWithCapacity:", "dataWithLength:"});
  return true;
}();

void checkRange(const char* method, NSRange range, size_t length) {
  if (size_t(range.location) + range.length > length)
    NSException::raise_format(NSRangeException,
                              "*** -[NSData %s]: range {%u, %u} exceeds data length %zu", method,
                              range.location, range.length, length);
}

template <class T>
T* autoreleased(T* object) {
  return object ? static_cast<T*>(object->autorelease()) : nullptr;
}

}  // namespace

// ---- NSData ----

NSData::~NSData() {
  if (deallocate_) deallocate_(const_cast<uint8_t*>(bytes_));
}

void NSData::adoptOwned(std::vector<uint8_t> bytes) {
  owned_ = std::move(bytes);
  useOwned();
}

NSData* NSData::create(const void* bytes, size_t length) {
  NSData* d = objc::make<NSData>();
  if (length)
    d->adoptOwned(std::vector<uint8_t>(static_cast<const uint8_t*>(bytes),
                                       static_cast<const uint8_t*>(bytes) + length));
  return d;
}

NSData* NSData::createNoCopy(const void* bytes, size_t length, void (*deallocate)(void*)) {
  NSData* d = objc::make<NSData>();
  d->bytes_ = static_cast<const uint8_t*>(bytes);
  d->length_ = bytes ? length : 0;
  d->deallocate_ = bytes ? deallocate : nullptr;
  return d;
}

NSData* NSData::data() { return autoreleased(create(nullptr, 0)); }

NSData* NSData::dataWithBytes_length(const void* bytes, NSUInteger length) {
  return autoreleased(alloc()->initWithBytes_length(bytes, length));
}

NSData* NSData::dataWithBytesNoCopy_length(void* bytes, NSUInteger length) {
  return dataWithBytesNoCopy_length_freeWhenDone(bytes, length, true);
}

NSData* NSData::dataWithBytesNoCopy_length_freeWhenDone(void* bytes, NSUInteger length,
                                                        bool freeWhenDone) {
  return autoreleased(
      alloc()->initWithBytesNoCopy_length_freeWhenDone(bytes, length, freeWhenDone));
}

NSData* NSData::dataWithData(NSData* other) { return autoreleased(alloc()->initWithData(other)); }

NSData* NSData::dataWithContentsOfFile(NSString* path) {
  return autoreleased(alloc()->initWithContentsOfFile(path));
}

NSData* NSData::init() { return this; }

NSData* NSData::initWithBytes_length(const void* bytes, NSUInteger length) {
  if (!bytes && length) {
    release();
    return nullptr;
  }
  if (length)
    adoptOwned(std::vector<uint8_t>(static_cast<const uint8_t*>(bytes),
                                    static_cast<const uint8_t*>(bytes) + length));
  return this;
}

NSData* NSData::initWithBytesNoCopy_length_freeWhenDone(void* bytes, NSUInteger length,
                                                        bool freeWhenDone) {
  if (!bytes && length) {
    release();
    return nullptr;
  }
  if (isKindOfClass(NSMutableData::classObject())) {
    // Mutable data must own a growable buffer: copy, and let the caller's go.
    if (length)
      adoptOwned(std::vector<uint8_t>(static_cast<uint8_t*>(bytes),
                                      static_cast<uint8_t*>(bytes) + length));
    if (freeWhenDone) std::free(bytes);
    return this;
  }
  bytes_ = static_cast<const uint8_t*>(bytes);
  length_ = bytes ? length : 0;
  deallocate_ = (freeWhenDone && bytes) ? &std::free : nullptr;
  return this;
}

NSData* NSData::initWithData(NSData* other) {
  if (!other) return this;
  return initWithBytes_length(other->bytes_, other->length_);
}

void NSData::getBytes_length(void* buffer, NSUInteger length) const {
  size_t n = length < length_ ? length : length_;
  if (buffer && n) std::memcpy(buffer, bytes_, n);
}

void NSData::getBytes_range(void* buffer, NSRange range) const {
  checkRange("getBytes:range:", range, length_);
  if (buffer && range.length) std::memcpy(buffer, bytes_ + range.location, range.length);
}

NSData* NSData::subdataWithRange(NSRange range) const {
  checkRange("subdataWithRange:", range, length_);
  return autoreleased(create(bytes_ + range.location, range.length));
}

bool NSData::isEqualToData(NSData* other) const {
  if (!other) return false;
  if (other == this) return true;
  return other->length_ == length_ &&
         (length_ == 0 || std::memcmp(other->bytes_, bytes_, length_) == 0);
}

NSMutableData* NSData::mutableCopy() const { return NSMutableData::create(bytes_, length_); }

bool NSData::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSData::classObject())) return false;
  return isEqualToData(static_cast<NSData*>(const_cast<NSObject*>(other)));
}

NSUInteger NSData::hash() const {
  // The length and at most the first 80 bytes, as CF does: cheap for big images.
  uint64_t h = 14695981039346656037ULL ^ length_;
  size_t n = length_ < 80 ? length_ : 80;
  for (size_t i = 0; i < n; ++i) {
    h ^= bytes_[i];
    h *= 1099511628211ULL;
  }
  return NSUInteger(h);
}

std::string NSData::descriptionText() const {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "<";
  out.reserve(length_ * 2 + length_ / 4 + 2);
  for (size_t i = 0; i < length_; ++i) {
    if (i && i % 4 == 0) out.push_back(' ');
    out.push_back(digits[bytes_[i] >> 4]);
    out.push_back(digits[bytes_[i] & 15]);
  }
  out.push_back('>');
  return out;
}

// ---- NSMutableData ----

NSMutableData::~NSMutableData() = default;

NSMutableData* NSMutableData::create(const void* bytes, size_t length) {
  NSMutableData* d = objc::make<NSMutableData>();
  if (length)
    d->adoptOwned(std::vector<uint8_t>(static_cast<const uint8_t*>(bytes),
                                       static_cast<const uint8_t*>(bytes) + length));
  return d;
}

NSMutableData* NSMutableData::data() { return autoreleased(create(nullptr, 0)); }

NSMutableData* NSMutableData::dataWithCapacity(NSUInteger capacity) {
  return autoreleased(alloc()->initWithCapacity(capacity));
}

NSMutableData* NSMutableData::dataWithLength(NSUInteger length) {
  return autoreleased(alloc()->initWithLength(length));
}

NSMutableData* NSMutableData::dataWithBytes_length(const void* bytes, NSUInteger length) {
  return autoreleased(static_cast<NSMutableData*>(alloc()->initWithBytes_length(bytes, length)));
}

NSMutableData* NSMutableData::dataWithData(NSData* other) {
  return autoreleased(static_cast<NSMutableData*>(alloc()->initWithData(other)));
}

NSMutableData* NSMutableData::init() { return this; }

NSMutableData* NSMutableData::initWithCapacity(NSUInteger capacity) {
  // A hint; very large hints are not reserved up front.
  owned_.reserve(capacity < (size_t(1) << 24) ? capacity : (size_t(1) << 24));
  useOwned();
  return this;
}

NSMutableData* NSMutableData::initWithLength(NSUInteger length) {
  setLength(length);
  return this;
}

void NSMutableData::appendBytes_length(const void* bytes, NSUInteger length) {
  if (!bytes || !length) return;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (p >= owned_.data() && p < owned_.data() + owned_.size()) {
    std::vector<uint8_t> copy(p, p + length);  // appending a part of itself
    owned_.insert(owned_.end(), copy.begin(), copy.end());
  } else {
    owned_.insert(owned_.end(), p, p + length);
  }
  useOwned();
}

void NSMutableData::appendData(NSData* other) {
  if (other) appendBytes_length(other->bytes(), other->length());
}

void NSMutableData::setLength(NSUInteger length) {
  owned_.resize(length);
  useOwned();
}

void NSMutableData::increaseLengthBy(NSUInteger extra) { setLength(owned_.size() + extra); }

void NSMutableData::replaceBytesInRange_withBytes(NSRange range, const void* bytes) {
  checkRange("replaceBytesInRange:withBytes:", range, owned_.size());
  if (bytes && range.length) std::memmove(owned_.data() + range.location, bytes, range.length);
}

void NSMutableData::resetBytesInRange(NSRange range) {
  checkRange("resetBytesInRange:", range, owned_.size());
  if (range.length) std::memset(owned_.data() + range.location, 0, range.length);
}

void NSMutableData::setData(NSData* other) {
  if (other == this) return;
  if (!other)
    owned_.clear();
  else
    owned_.assign(static_cast<const uint8_t*>(other->bytes()),
                  static_cast<const uint8_t*>(other->bytes()) + other->length());
  useOwned();
}

id NSMutableData::copy() { return NSData::create(bytes_, length_); }
