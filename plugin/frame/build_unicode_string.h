// Host strings built from raw bytes in an encoding: the lowest piece of the string
// code, which error reporting needs for its messages. Every host string returned here
// carries one host reference for the caller.
#pragma once

#include "frame/rb/rb_types.h"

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

// A new host string from `length` bytes in `encoding`; null for null data, a length
// below 1 or above 0x7FFFFFFF, or a failure. UTF-16 and UTF-32 text comes back as
// UTF-8 (UTF-32 without a character, shorter than one value or only surrogate values,
// gives null on every host); Mac Roman, Windows Latin 1 and unknown-encoding bytes
// that are all 7-bit come back as ASCII; other byte encodings keep theirs. An exception
// on the way is raised as a host exception and gives null.
REALstring REALBuildUnicodeString(const void* data, long long length, RBEncoding encoding);

// A new UTF-8 host string from UTF-16 text in host byte order.
REALstring REALBuildUnicodeStringUTF16(const void* data, long long length);

}  // namespace voq
