/*
 * Implements the CFArray functions as a thin layer over NSArray and NSMutableArray. Each call
 * first checks its pointers, index or range, then forwards to the object; a bad argument yields
 * null, zero or kCFNotFound, or leaves the array unchanged. Retaining, releasing and comparing
 * elements go through the callbacks given at creation, with kCFTypeArrayCallBacks as the set for
 * Core Foundation objects.
 */
#include "corefoundation/cf_array.h"

#include "foundation/ns_array.h"

namespace {

const void* retainValue(CFAllocatorRef, const void* value) { return CFRetain(value); }
void releaseValue(CFAllocatorRef, const void* value) { CFRelease(value); }

// Compares the length with what remains after the location instead of adding the two, which could
// overflow. With a count of 5, {2, 3} passes, {2, 4} fails because 4 > 3, and the empty range {5,
// 0} passes.
bool validRange(CFArrayRef array, CFRange range) {
  return array && range.location >= 0 && range.length >= 0 &&
         size_t(range.location) <= array->count() &&
         size_t(range.length) <= array->count() - size_t(range.location);
}

// Identical pointers match without a callback, so null finds a stored null. An array made without
// an equal callback compares by pointer alone.
bool equalValues(CFArrayRef array, const void* a, const void* b) {
  return a == b || (array->callBacks().equal && array->callBacks().equal(a, b));
}

}  // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, &retainValue, &releaseValue, &CFCopyDescription,
                                                &CFEqual};

CFTypeID CFArrayGetTypeID() { return cf::kArrayTypeID; }

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
  if (numValues < 0 || (!values && numValues > 0)) return nullptr;
  return NSArray::create(values, size_t(numValues), callBacks);
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef array) {
  if (!array) return nullptr;
  return static_cast<CFArrayRef>(array->copy());
}

// The capacity argument is ignored; it neither reserves room nor limits growth.
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks) {
  return NSMutableArray::create(callBacks);
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex, CFArrayRef array) {
  if (!array) return nullptr;
  return array->mutableCopy();
}

CFIndex CFArrayGetCount(CFArrayRef array) { return array ? CFIndex(array->count()) : 0; }

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
  if (!array || index < 0 || size_t(index) >= array->count()) return nullptr;
  return array->values()[size_t(index)];
}

// The buffer needs room for range.length pointers. They are handed over without a retain, and a
// bad range leaves the buffer untouched.
void CFArrayGetValues(CFArrayRef array, CFRange range, const void** values) {
  if (!values || !validRange(array, range)) return;
  for (CFIndex i = 0; i < range.length; ++i)
    values[i] = array->values()[size_t(range.location + i)];
}

Boolean CFArrayContainsValue(CFArrayRef array, CFRange range, const void* value) {
  return CFArrayGetFirstIndexOfValue(array, range, value) != kCFNotFound;
}

// The result counts from the start of the array, not of the range: searching {2, 3} for a value
// stored at 4 returns 4.
CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef array, CFRange range, const void* value) {
  if (!validRange(array, range)) return kCFNotFound;
  for (CFIndex i = range.location; i < range.location + range.length; ++i)
    if (equalValues(array, array->values()[size_t(i)], value)) return i;
  return kCFNotFound;
}

void CFArrayApplyFunction(CFArrayRef array, CFRange range, CFArrayApplierFunction applier,
                          void* context) {
  if (!applier || !validRange(array, range)) return;
  // A copy, so an applier that changes the array does not pull values from under us.
  std::vector<const void*> values(array->values().begin() + range.location,
                                  array->values().begin() + range.location + range.length);
  for (const void* v : values) applier(v, context);
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
  if (array) array->insertValue(array->count(), value);
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value) {
  if (array && index >= 0 && size_t(index) <= array->count())
    array->insertValue(size_t(index), value);
}

void CFArraySetValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value) {
  // An index equal to the count is let through, since setting one past the end appends: on [a, b],
  // index 2 gives [a, b, v], while index 3 does nothing.
  if (!array || index < 0 || size_t(index) > array->count()) return;
  if (size_t(index) == array->count())
    array->insertValue(size_t(index), value);
  else
    array->setValue(size_t(index), value);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index) {
  if (array && index >= 0 && size_t(index) < array->count()) array->removeValue(size_t(index));
}

void CFArrayRemoveAllValues(CFMutableArrayRef array) {
  if (array) array->removeAll();
}

void CFArrayAppendArray(CFMutableArrayRef array, CFArrayRef other, CFRange range) {
  if (!array || !validRange(other, range)) return;
  // Copied first because other may be the array itself, whose storage can move as it grows.
  // Appending {0, 2} of [a, b] to itself gives [a, b, a, b].
  std::vector<const void*> values(other->values().begin() + range.location,
                                  other->values().begin() + range.location + range.length);
  for (const void* v : values) array->insertValue(array->count(), v);
}
