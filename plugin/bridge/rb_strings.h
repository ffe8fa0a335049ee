// Host strings and Core Foundation strings, both ways, and host strings built from raw
// bytes in an encoding. Every host string returned here carries one host reference for
// the caller (a plug-in function hands it to host code as its result; internal users
// give it back with REALUnlockString, or hold it in a voq::HostString).
#pragma once

#include "corefoundation/cf_string.h"
#include "frame/rb/rb_types.h"

class NSArray;
class NSString;

namespace voq {

// Encodings the string code tests for.
inline constexpr RBEncoding kEncodingMacRoman = 0x0;
inline constexpr RBEncoding kEncodingUTF16 = 0x100;
inline constexpr RBEncoding kEncodingISOLatin1 = 0x201;
inline constexpr RBEncoding kEncodingWindowsLatin1 = 0x500;
inline constexpr RBEncoding kEncodingASCII = 0x600;
inline constexpr RBEncoding kEncodingUTF8 = 0x08000100;
inline constexpr RBEncoding kEncodingUTF32 = 0x0C000100;
inline constexpr RBEncoding kTextEncodingUnknown = 0xFFFF;

// A new CFString with the text of the host string, in the encoding the host attaches
// to it; null for null or for bytes not valid in that encoding. The caller releases it.
CFStringRef RBString2CFString(REALstring text);

// RBString2CFString, autoreleased: the caller does not release it. Null for null.
NSString* NewNSString(REALstring text);

// A new UTF-8 host string with the text; null for a null or empty string, or when the
// text cannot be converted. Every character is kept, U+0000 included.
REALstring CFString2RBString(CFStringRef text);
REALstring NSStringRB(NSString* text);

// A new host string from `length` bytes in `encoding`; null for null data, a length
// below 1 or above 0x7FFFFFFF, or a failure. UTF-16 and UTF-32 text comes back as
// UTF-8; Mac Roman, Windows Latin 1 and unknown-encoding bytes that are all 7-bit come
// back as ASCII; other byte encodings keep theirs. An exception on the way is raised
// as a host exception and gives null.
REALstring REALBuildUnicodeString(const void* data, long long length, RBEncoding encoding);

// A new UTF-8 host string from UTF-16 text in host byte order.
REALstring REALBuildUnicodeStringUTF16(const void* data, long long length);

// Appends one host string per element of `list` to the host string array, in order.
// Elements that are not strings are inserted as nil strings.
void FillStringArray(REALarrayString* array, NSArray* list);

}  // namespace voq
