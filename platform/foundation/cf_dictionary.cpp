/*
 * Implements the CFDictionary functions over NSDictionary and NSMutableDictionary. The callback
 * sets defined first decide how keys and values are retained, compared and hashed. Queries by key
 * go through lookup(), while queries by value walk the entries. The add, set and replace calls
 * differ only in the lookup they make before setValue(). A null dictionary reads as empty and
 * ignores changes.
 */
#include "corefoundation/cf_dictionary.h"

#include "corefoundation/cf_string.h"
#include "foundation/ns_dictionary.h"

namespace {

const void* retainValue(CFAllocatorRef, const void* value) { return CFRetain(value); }
void releaseValue(CFAllocatorRef, const void* value) { CFRelease(value); }
// Used as a key's retain callback: the dictionary holds its own copy of the string, so changing a
// mutable string after insertion does not alter the key. releaseValue balances the copy.
const void* copyString(CFAllocatorRef, const void* value) {
  return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(const_cast<void*>(value)));
}

}  // namespace

// CFEqual and CFHash belong together: keys that compare equal must also hash alike, or a lookup
// would miss them.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {
    0, &retainValue, &releaseValue, &CFCopyDescription, &CFEqual, &CFHash};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {
    0, &copyString, &releaseValue, &CFCopyDescription, &CFEqual, &CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, &retainValue, &releaseValue,
                                                                    &CFCopyDescription, &CFEqual};

CFTypeID CFDictionaryGetTypeID() { return cf::kDictionaryTypeID; }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  // Null arrays are accepted only for a count of zero, which makes an empty dictionary.
  if (numValues < 0 || (numValues > 0 && (!keys || !values))) return nullptr;
  return NSDictionary::create(keys, values, size_t(numValues), keyCallBacks, valueCallBacks);
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef dict) {
  if (!dict) return nullptr;
  return static_cast<CFDictionaryRef>(dict->copy());
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
  return NSMutableDictionary::create(keyCallBacks, valueCallBacks);
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex,
                                                     CFDictionaryRef dict) {
  if (!dict) return nullptr;
  return dict->mutableCopy();
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dict) { return dict ? CFIndex(dict->count()) : 0; }

// Keys are unique, so the count is 0 or 1.
CFIndex CFDictionaryGetCountOfKey(CFDictionaryRef dict, const void* key) {
  return CFDictionaryContainsKey(dict, key) ? 1 : 0;
}

// Walks every entry, so the cost grows with the dictionary; CFDictionaryContainsValue pays it too.
// Without an equal callback, only identical pointers count.
CFIndex CFDictionaryGetCountOfValue(CFDictionaryRef dict, const void* value) {
  if (!dict) return 0;
  CFIndex n = 0;
  CFDictionaryEqualCallBack equal = dict->valueCallBacks().equal;
  for (auto& [k, v] : dict->entries())
    if (v == value || (equal && equal(v, value))) ++n;
  return n;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dict, const void* key) {
  return dict && dict->lookup(key, nullptr);
}

Boolean CFDictionaryContainsValue(CFDictionaryRef dict, const void* value) {
  return CFDictionaryGetCountOfValue(dict, value) > 0;
}

// Null can mean an absent key or a stored null value; CFDictionaryGetValueIfPresent tells them
// apart.
const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key) {
  const void* value = nullptr;
  return dict && dict->lookup(key, &value) ? value : nullptr;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dict, const void* key, const void** value) {
  return dict && dict->lookup(key, value);
}

// Either array may be null to skip it; the others need room for CFDictionaryGetCount entries.
// keys[i] and values[i] come from the same entry, and nothing is retained for the caller.
void CFDictionaryGetKeysAndValues(CFDictionaryRef dict, const void** keys, const void** values) {
  if (!dict) return;
  size_t i = 0;
  for (auto& [k, v] : dict->entries()) {
    if (keys) keys[i] = k;
    if (values) values[i] = v;
    ++i;
  }
}

void CFDictionaryApplyFunction(CFDictionaryRef dict, CFDictionaryApplierFunction applier,
                               void* context) {
  if (!dict || !applier) return;
  // A snapshot: an applier that changes the dictionary does not break the walk.
  for (auto& [k, v] : dict->entries()) applier(k, v, context);
}

// Keeps an existing value. Starting from {a: 1}, adding a = 2 leaves 1, setting a = 2 gives 2, and
// replacing b = 3 does nothing because b is absent.
void CFDictionaryAddValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
  if (dict && !dict->lookup(key, nullptr)) dict->setValue(key, value);
}

void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
  if (dict) dict->setValue(key, value);
}

void CFDictionaryReplaceValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
  if (dict && dict->lookup(key, nullptr)) dict->setValue(key, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dict, const void* key) {
  if (dict) dict->removeValue(key);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dict) {
  if (dict) dict->removeAllValues();
}
