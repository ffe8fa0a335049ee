/*
 * Implements the CFData functions over NSData and NSMutableData. Arguments are checked here, in
 * signed CFIndex terms, before they are converted to the unsigned sizes the objects take. Readers
 * answer zero or null for null data, and an edit with bad arguments changes nothing. Replacing and
 * deleting bytes share one path, CFDataReplaceBytes.
 */
#include "corefoundation/cf_data.h"

#include <cstdlib>
#include <cstring>

#include "foundation/ns_data.h"

namespace {

// The subtraction avoids the overflow that location + length could have. For 6 bytes, {4, 2}
// passes and {4, 3} fails, as only 2 remain.
bool validRange(CFDataRef data, CFRange range) {
  return data && range.location >= 0 && range.length >= 0 &&
         size_t(range.location) <= data->length() &&
         size_t(range.length) <= data->length() - size_t(range.location);
}

}  // namespace

CFTypeID CFDataGetTypeID() { return cf::kDataTypeID; }

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
  if (length < 0 || (!bytes && length > 0)) return nullptr;
  return NSData::create(bytes, size_t(length));
}

// kCFAllocatorNull leaves the bytes with the caller, who must keep them alive as long as the data.
// Any other value, null included, means they are released with free(), so they must come from
// malloc. When null is returned for bad arguments, the bytes have not been freed.
CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef, const UInt8* bytes, CFIndex length,
                                      CFAllocatorRef bytesDeallocator) {
  if (length < 0 || (!bytes && length > 0)) return nullptr;
  return NSData::createNoCopy(bytes, size_t(length),
                              bytesDeallocator == kCFAllocatorNull ? nullptr : &std::free);
}

CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef data) {
  if (!data) return nullptr;
  return static_cast<CFDataRef>(data->copy());
}

// The capacity is ignored; the data starts empty.
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex) {
  return NSMutableData::create(nullptr, 0);
}

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef data) {
  if (!data) return nullptr;
  return NSMutableData::create(data->bytes(), data->length());
}

CFIndex CFDataGetLength(CFDataRef data) { return data ? CFIndex(data->length()) : 0; }

const UInt8* CFDataGetBytePtr(CFDataRef data) {
  return data ? static_cast<const UInt8*>(data->bytes()) : nullptr;
}

UInt8* CFDataGetMutableBytePtr(CFMutableDataRef data) {
  return data ? static_cast<UInt8*>(data->mutableBytes()) : nullptr;
}

void CFDataGetBytes(CFDataRef data, CFRange range, UInt8* buffer) {
  // An empty range stops here, so memcpy is not reached with the null pointer that empty data may
  // have.
  if (!buffer || !validRange(data, range) || range.length == 0) return;
  std::memcpy(buffer, static_cast<const UInt8*>(data->bytes()) + range.location,
              size_t(range.length));
}

void CFDataSetLength(CFMutableDataRef data, CFIndex length) {
  if (data && length >= 0) data->setLength(NSUInteger(length));
}

void CFDataIncreaseLength(CFMutableDataRef data, CFIndex extraLength) {
  if (data && extraLength > 0) data->increaseLengthBy(NSUInteger(extraLength));
}

void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length) {
  if (data && bytes && length > 0) data->appendBytes_length(bytes, NSUInteger(length));
}

// Replaces the range with newLength bytes, which may be more or fewer than it held: in "abcdef",
// range {1, 2} replaced by "XYZ" gives "aXYZdef".
void CFDataReplaceBytes(CFMutableDataRef data, CFRange range, const UInt8* newBytes,
                        CFIndex newLength) {
  if (!validRange(data, range) || newLength < 0 || (!newBytes && newLength > 0)) return;
  const UInt8* old = static_cast<const UInt8*>(data->bytes());
  size_t length = data->length();
  // The result is assembled apart from the data, because resizing can move the storage that old
  // points to, and newBytes may point into it too.
  std::vector<UInt8> result(old, old + range.location);
  if (newLength) result.insert(result.end(), newBytes, newBytes + newLength);
  result.insert(result.end(), old + range.location + range.length, old + length);
  data->setLength(result.size());
  if (!result.empty()) std::memcpy(data->mutableBytes(), result.data(), result.size());
}

void CFDataDeleteBytes(CFMutableDataRef data, CFRange range) {
  CFDataReplaceBytes(data, range, nullptr, 0);
}
