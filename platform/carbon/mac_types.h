// The basic scalar types and records of the Carbon interfaces, sized as on the
// original platform (fixed-width integers, 16-bit Unicode units, four-character codes).
#pragma once

#include <cstdint>

#include "objc/types.h"

using UInt8 = uint8_t;
using SInt8 = int8_t;
using UInt16 = uint16_t;
using SInt16 = int16_t;
using UInt32 = uint32_t;
using SInt32 = int32_t;
using UInt64 = uint64_t;
using SInt64 = int64_t;

using Boolean = unsigned char;
using OSErr = SInt16;
using OSStatus = SInt32;
using FourCharCode = UInt32;
using OSType = FourCharCode;
using UniChar = UInt16;
using UniCharCount = unsigned long;
using TextEncoding = UInt32;
using ItemCount = unsigned long;

// Pascal strings: a length byte, then the bytes.
using Str63 = unsigned char[64];
using Str255 = unsigned char[256];
using StrFileName = Str63;
using ConstStr255Param = const unsigned char*;

constexpr OSStatus noErr = 0;

// A 64-bit unsigned value as two 32-bit halves, in the machine's byte order.
struct UnsignedWide {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  UInt32 hi;
  UInt32 lo;
#else
  UInt32 lo;
  UInt32 hi;
#endif
};

// Four-character codes as integers: 'fram' == 0x6672616D.
constexpr FourCharCode VOQFourCharCode(const char (&code)[5]) {
  return (static_cast<FourCharCode>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<FourCharCode>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<FourCharCode>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<FourCharCode>(static_cast<unsigned char>(code[3]));
}
