// CFDictionary: the same object as NSDictionary. CFDictionaryRef is NSDictionary*,
// CFMutableDictionaryRef NSMutableDictionary*. Keys and values are handled through the
// callbacks given at creation. Null callbacks mean raw pointers: compared and hashed
// by address, never retained or released (registries of non-CF pointers rely on it).
// kCFTypeDictionaryKeyCallBacks / ValueCallBacks retain, release and compare with
// CFEqual and CFHash; kCFCopyStringDictionaryKeyCallBacks copies keys instead.
#pragma once

#include "corefoundation/cf_base.h"

class NSDictionary;
class NSMutableDictionary;
using CFDictionaryRef = NSDictionary*;
using CFMutableDictionaryRef = NSMutableDictionary*;

using CFDictionaryRetainCallBack = const void* (*)(CFAllocatorRef allocator, const void* value);
using CFDictionaryReleaseCallBack = void (*)(CFAllocatorRef allocator, const void* value);
using CFDictionaryCopyDescriptionCallBack = CFStringRef (*)(const void* value);
using CFDictionaryEqualCallBack = Boolean (*)(const void* value1, const void* value2);
using CFDictionaryHashCallBack = CFHashCode (*)(const void* value);
using CFDictionaryApplierFunction = void (*)(const void* key, const void* value, void* context);

struct CFDictionaryKeyCallBacks {
  CFIndex version = 0;
  CFDictionaryRetainCallBack retain = nullptr;
  CFDictionaryReleaseCallBack release = nullptr;
  CFDictionaryCopyDescriptionCallBack copyDescription = nullptr;
  CFDictionaryEqualCallBack equal = nullptr;
  CFDictionaryHashCallBack hash = nullptr;
};

struct CFDictionaryValueCallBacks {
  CFIndex version = 0;
  CFDictionaryRetainCallBack retain = nullptr;
  CFDictionaryReleaseCallBack release = nullptr;
  CFDictionaryCopyDescriptionCallBack copyDescription = nullptr;
  CFDictionaryEqualCallBack equal = nullptr;
};

VOQ_EXPORT extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
VOQ_EXPORT extern const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks;
VOQ_EXPORT extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

VOQ_EXPORT CFTypeID CFDictionaryGetTypeID();
VOQ_EXPORT CFDictionaryRef CFDictionaryCreate(CFAllocatorRef alloc, const void** keys,
                                              const void** values, CFIndex numValues,
                                              const CFDictionaryKeyCallBacks* keyCallBacks,
                                              const CFDictionaryValueCallBacks* valueCallBacks);
VOQ_EXPORT CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef alloc, CFDictionaryRef dict);
VOQ_EXPORT CFMutableDictionaryRef CFDictionaryCreateMutable(
    CFAllocatorRef alloc, CFIndex capacity, const CFDictionaryKeyCallBacks* keyCallBacks,
    const CFDictionaryValueCallBacks* valueCallBacks);
VOQ_EXPORT CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef alloc,
                                                                CFIndex capacity,
                                                                CFDictionaryRef dict);
VOQ_EXPORT CFIndex CFDictionaryGetCount(CFDictionaryRef dict);
VOQ_EXPORT CFIndex CFDictionaryGetCountOfKey(CFDictionaryRef dict, const void* key);
VOQ_EXPORT CFIndex CFDictionaryGetCountOfValue(CFDictionaryRef dict, const void* value);
VOQ_EXPORT Boolean CFDictionaryContainsKey(CFDictionaryRef dict, const void* key);
VOQ_EXPORT Boolean CFDictionaryContainsValue(CFDictionaryRef dict, const void* value);
// Null when absent (and for a null value stored under raw callbacks: use IfPresent).
VOQ_EXPORT const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key);
VOQ_EXPORT Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dict, const void* key,
                                                 const void** value);
// Fills keys and values (either may be null) in the same order, GetCount entries each.
VOQ_EXPORT void CFDictionaryGetKeysAndValues(CFDictionaryRef dict, const void** keys,
                                             const void** values);
VOQ_EXPORT void CFDictionaryApplyFunction(CFDictionaryRef dict, CFDictionaryApplierFunction applier,
                                          void* context);
VOQ_EXPORT void CFDictionaryAddValue(CFMutableDictionaryRef dict, const void* key,
                                     const void* value);
VOQ_EXPORT void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key,
                                     const void* value);
VOQ_EXPORT void CFDictionaryReplaceValue(CFMutableDictionaryRef dict, const void* key,
                                         const void* value);
VOQ_EXPORT void CFDictionaryRemoveValue(CFMutableDictionaryRef dict, const void* key);
VOQ_EXPORT void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dict);
