// CFString: the same object as NSString (UTF-16 inside). CFStringRef is NSString*,
// CFMutableStringRef NSMutableString*. Functions named Create or Copy return a string
// the caller releases; Get functions do not transfer ownership. Invalid input (bytes
// not valid in their encoding, unsupported encodings, negative lengths) gives null.
#pragma once

#include "corefoundation/cf_base.h"

class NSString;
class NSMutableString;
class NSData;
using CFStringRef = NSString*;
using CFMutableStringRef = NSMutableString*;
using CFDataRef = NSData*;
using CFStringEncoding = UInt32;

constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
constexpr CFStringEncoding kCFStringEncodingWindowsLatin1 = 0x0500;
constexpr CFStringEncoding kCFStringEncodingISOLatin1 = 0x0201;
constexpr CFStringEncoding kCFStringEncodingNextStepLatin = 0x0B01;
constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
constexpr CFStringEncoding kCFStringEncodingUnicode = 0x0100;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
constexpr CFStringEncoding kCFStringEncodingNonLossyASCII = 0x0BFF;
constexpr CFStringEncoding kCFStringEncodingUTF16 = 0x0100;
constexpr CFStringEncoding kCFStringEncodingUTF16BE = 0x10000100;
constexpr CFStringEncoding kCFStringEncodingUTF16LE = 0x14000100;
constexpr CFStringEncoding kCFStringEncodingUTF32 = 0x0C000100;
constexpr CFStringEncoding kCFStringEncodingUTF32BE = 0x18000100;
constexpr CFStringEncoding kCFStringEncodingUTF32LE = 0x1C000100;
constexpr CFStringEncoding kCFStringEncodingInvalidId = 0xFFFFFFFFu;

using CFStringCompareFlags = CFOptionFlags;
constexpr CFStringCompareFlags kCFCompareCaseInsensitive = 1;
constexpr CFStringCompareFlags kCFCompareBackwards = 4;
constexpr CFStringCompareFlags kCFCompareAnchored = 8;
constexpr CFStringCompareFlags kCFCompareNonliteral = 16;
constexpr CFStringCompareFlags kCFCompareLocalized = 32;
constexpr CFStringCompareFlags kCFCompareNumerically = 64;

enum CFStringNormalizationForm : CFIndex {
  kCFStringNormalizationFormD = 0,
  kCFStringNormalizationFormKD = 1,
  kCFStringNormalizationFormC = 2,
  kCFStringNormalizationFormKC = 3,
};

// CFSTR("text"): an immortal constant string, one object per distinct text for the
// whole process. The text is read as UTF-8 (Mac Roman if it is not valid UTF-8).
VOQ_EXPORT CFStringRef CFStringMakeConstantString(const char* cStr);
#define CFSTR(cStr)                                                                        \
  ([]() -> CFStringRef {                                                                   \
    static const CFStringRef voqConstantString = ::CFStringMakeConstantString("" cStr ""); \
    return voqConstantString;                                                              \
  }())

VOQ_EXPORT CFTypeID CFStringGetTypeID();

// Creation.
VOQ_EXPORT CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes,
                                               CFIndex numBytes, CFStringEncoding encoding,
                                               Boolean isExternalRepresentation);
VOQ_EXPORT CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars,
                                                    CFIndex numChars);
VOQ_EXPORT CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                                 CFStringEncoding encoding);
VOQ_EXPORT CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef str);
VOQ_EXPORT CFStringRef CFStringCreateWithSubstring(CFAllocatorRef alloc, CFStringRef str,
                                                   CFRange range);
// printf conversions plus %@ (an object's description); see NSString stringWithFormat.
VOQ_EXPORT CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, const void* formatOptions,
                                                CFStringRef format, ...);
// The bytes of the string in an encoding, with a BOM where the encoding has one.
VOQ_EXPORT CFDataRef CFStringCreateExternalRepresentation(CFAllocatorRef alloc, CFStringRef str,
                                                          CFStringEncoding encoding,
                                                          UInt8 lossByte);
VOQ_EXPORT CFStringRef CFStringCreateFromExternalRepresentation(CFAllocatorRef alloc,
                                                                CFDataRef data,
                                                                CFStringEncoding encoding);

// Mutable strings; maxLength 0 means unlimited (larger values are not enforced).
VOQ_EXPORT CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
VOQ_EXPORT CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength,
                                                        CFStringRef str);
VOQ_EXPORT void CFStringAppend(CFMutableStringRef str, CFStringRef appended);
VOQ_EXPORT void CFStringAppendCharacters(CFMutableStringRef str, const UniChar* chars,
                                         CFIndex numChars);
VOQ_EXPORT void CFStringAppendCString(CFMutableStringRef str, const char* cStr,
                                      CFStringEncoding encoding);
VOQ_EXPORT void CFStringNormalize(CFMutableStringRef str, CFStringNormalizationForm form);
VOQ_EXPORT void CFStringLowercase(CFMutableStringRef str, const void* locale);
VOQ_EXPORT void CFStringUppercase(CFMutableStringRef str, const void* locale);

// Access.
VOQ_EXPORT CFIndex CFStringGetLength(CFStringRef str);
VOQ_EXPORT UniChar CFStringGetCharacterAtIndex(CFStringRef str, CFIndex index);
VOQ_EXPORT void CFStringGetCharacters(CFStringRef str, CFRange range, UniChar* buffer);
// Copies the whole string with a terminating NUL; false when it does not fit or a
// character has no representation in the encoding.
VOQ_EXPORT Boolean CFStringGetCString(CFStringRef str, char* buffer, CFIndex bufferSize,
                                      CFStringEncoding encoding);
// A pointer to the string as a C string when one is at hand without conversion (the
// constant strings, for ASCII-compatible encodings); null otherwise, as CF allows.
VOQ_EXPORT const char* CFStringGetCStringPtr(CFStringRef str, CFStringEncoding encoding);
VOQ_EXPORT const UniChar* CFStringGetCharactersPtr(CFStringRef str);  // always null
// Converts range into buffer (maxBufLen bytes; null buffer: measure only). Returns the
// number of UTF-16 units converted; usedBufLen gets the bytes written or needed.
VOQ_EXPORT CFIndex CFStringGetBytes(CFStringRef str, CFRange range, CFStringEncoding encoding,
                                    UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                                    CFIndex maxBufLen, CFIndex* usedBufLen);
VOQ_EXPORT CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
VOQ_EXPORT CFIndex CFStringGetMaximumSizeOfFileSystemRepresentation(CFStringRef str);
VOQ_EXPORT Boolean CFStringGetFileSystemRepresentation(CFStringRef str, char* buffer,
                                                       CFIndex maxBufLen);

// Comparison.
VOQ_EXPORT CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b,
                                              CFStringCompareFlags options);
VOQ_EXPORT CFComparisonResult CFStringCompareWithOptions(CFStringRef a, CFStringRef b,
                                                         CFRange rangeToCompare,
                                                         CFStringCompareFlags options);
VOQ_EXPORT Boolean CFStringHasPrefix(CFStringRef str, CFStringRef prefix);
VOQ_EXPORT Boolean CFStringHasSuffix(CFStringRef str, CFStringRef suffix);
VOQ_EXPORT CFRange CFStringFind(CFStringRef str, CFStringRef toFind, CFStringCompareFlags options);

// Encodings.
VOQ_EXPORT Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding);
VOQ_EXPORT CFStringEncoding CFStringGetSystemEncoding();  // Mac Roman
VOQ_EXPORT CFStringEncoding CFStringGetFastestEncoding(CFStringRef str);
VOQ_EXPORT CFStringEncoding CFStringGetSmallestEncoding(CFStringRef str);
VOQ_EXPORT unsigned long CFStringConvertEncodingToNSStringEncoding(CFStringEncoding encoding);
VOQ_EXPORT CFStringEncoding CFStringConvertNSStringEncodingToEncoding(unsigned long encoding);
VOQ_EXPORT CFStringRef CFStringGetNameOfEncoding(CFStringEncoding encoding);
