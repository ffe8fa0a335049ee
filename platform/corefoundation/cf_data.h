// CFData: the same object as NSData. CFDataRef is NSData*, CFMutableDataRef
// NSMutableData*. Create functions return an object the caller releases.
#pragma once

#include "corefoundation/cf_base.h"

class NSData;
class NSMutableData;
using CFDataRef = NSData*;
using CFMutableDataRef = NSMutableData*;

VOQ_EXPORT CFTypeID CFDataGetTypeID();
// Null for a negative length, or a null buffer with a length.
VOQ_EXPORT CFDataRef CFDataCreate(CFAllocatorRef alloc, const UInt8* bytes, CFIndex length);
// Uses the buffer in place; it is freed with free() when the data goes, unless the
// deallocator is kCFAllocatorNull.
VOQ_EXPORT CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef alloc, const UInt8* bytes,
                                                 CFIndex length, CFAllocatorRef bytesDeallocator);
VOQ_EXPORT CFDataRef CFDataCreateCopy(CFAllocatorRef alloc, CFDataRef data);
VOQ_EXPORT CFMutableDataRef CFDataCreateMutable(CFAllocatorRef alloc, CFIndex capacity);
VOQ_EXPORT CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef alloc, CFIndex capacity,
                                                    CFDataRef data);
VOQ_EXPORT CFIndex CFDataGetLength(CFDataRef data);
VOQ_EXPORT const UInt8* CFDataGetBytePtr(CFDataRef data);
VOQ_EXPORT UInt8* CFDataGetMutableBytePtr(CFMutableDataRef data);
VOQ_EXPORT void CFDataGetBytes(CFDataRef data, CFRange range, UInt8* buffer);
VOQ_EXPORT void CFDataSetLength(CFMutableDataRef data, CFIndex length);
VOQ_EXPORT void CFDataIncreaseLength(CFMutableDataRef data, CFIndex extraLength);
VOQ_EXPORT void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length);
VOQ_EXPORT void CFDataReplaceBytes(CFMutableDataRef data, CFRange range, const UInt8* newBytes,
                                   CFIndex newLength);
VOQ_EXPORT void CFDataDeleteBytes(CFMutableDataRef data, CFRange range);
