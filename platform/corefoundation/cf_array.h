// CFArray: the same object as NSArray. CFArrayRef is NSArray*, CFMutableArrayRef
// NSMutableArray*. Values are handled through the callbacks given at creation:
// kCFTypeArrayCallBacks retains, releases and compares with CFEqual; null callbacks
// store raw pointers, compared by address and never retained.
#pragma once

#include "corefoundation/cf_base.h"

class NSArray;
class NSMutableArray;
using CFArrayRef = NSArray*;
using CFMutableArrayRef = NSMutableArray*;

using CFArrayRetainCallBack = const void* (*)(CFAllocatorRef allocator, const void* value);
using CFArrayReleaseCallBack = void (*)(CFAllocatorRef allocator, const void* value);
using CFArrayCopyDescriptionCallBack = CFStringRef (*)(const void* value);
using CFArrayEqualCallBack = Boolean (*)(const void* value1, const void* value2);
using CFArrayApplierFunction = void (*)(const void* value, void* context);

struct CFArrayCallBacks {
  CFIndex version = 0;
  CFArrayRetainCallBack retain = nullptr;
  CFArrayReleaseCallBack release = nullptr;
  CFArrayCopyDescriptionCallBack copyDescription = nullptr;
  CFArrayEqualCallBack equal = nullptr;
};

VOQ_EXPORT extern const CFArrayCallBacks kCFTypeArrayCallBacks;

VOQ_EXPORT CFTypeID CFArrayGetTypeID();
VOQ_EXPORT CFArrayRef CFArrayCreate(CFAllocatorRef alloc, const void** values, CFIndex numValues,
                                    const CFArrayCallBacks* callBacks);
VOQ_EXPORT CFArrayRef CFArrayCreateCopy(CFAllocatorRef alloc, CFArrayRef array);
VOQ_EXPORT CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                                  const CFArrayCallBacks* callBacks);
VOQ_EXPORT CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef alloc, CFIndex capacity,
                                                      CFArrayRef array);
VOQ_EXPORT CFIndex CFArrayGetCount(CFArrayRef array);
// Null for an index outside the array.
VOQ_EXPORT const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
VOQ_EXPORT void CFArrayGetValues(CFArrayRef array, CFRange range, const void** values);
VOQ_EXPORT Boolean CFArrayContainsValue(CFArrayRef array, CFRange range, const void* value);
VOQ_EXPORT CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef array, CFRange range, const void* value);
VOQ_EXPORT void CFArrayApplyFunction(CFArrayRef array, CFRange range,
                                     CFArrayApplierFunction applier, void* context);
VOQ_EXPORT void CFArrayAppendValue(CFMutableArrayRef array, const void* value);
VOQ_EXPORT void CFArrayInsertValueAtIndex(CFMutableArrayRef array, CFIndex index,
                                          const void* value);
VOQ_EXPORT void CFArraySetValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value);
VOQ_EXPORT void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index);
VOQ_EXPORT void CFArrayRemoveAllValues(CFMutableArrayRef array);
VOQ_EXPORT void CFArrayAppendArray(CFMutableArrayRef array, CFArrayRef other, CFRange range);
