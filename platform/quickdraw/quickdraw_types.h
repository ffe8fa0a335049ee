// QuickDraw's records and constants: pixel maps, graphics ports, pixel formats, the
// result codes of NewGWorld. The functions are in quickdraw/quickdraw.h.
#pragma once

#include "carbon/mac_types.h"

using Ptr = char*;

struct Rect {
  short top, left, bottom, right;
};

struct ColorTable;
using CTabHandle = ColorTable**;

constexpr OSType k8IndexedPixelFormat = 0x00000008;
constexpr OSType k16BE555PixelFormat = 0x00000010;
constexpr OSType k24RGBPixelFormat = 0x00000018;
constexpr OSType k32ARGBPixelFormat = 0x00000020;

constexpr short kPixelTypeIndexed = 0;
constexpr short kPixelTypeRGBDirect = 16;

struct PixMap {
  Ptr baseAddr;
  SInt32 rowBytes;  // the full distance between rows (no flag bits)
  Rect bounds;
  short pixelType;  // kPixelTypeIndexed or kPixelTypeRGBDirect
  short pixelSize;  // bits per pixel: 32, 24, 16 or 8
  short cmpCount;
  short cmpSize;
  OSType pixelFormat;
  CTabHandle pmTable;  // null: the system table
};
using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;

struct OpaqueGrafPtr;
using GrafPtr = OpaqueGrafPtr*;
using CGrafPtr = GrafPtr;
using GWorldPtr = CGrafPtr;
struct OpaqueGDHandle;
using GDHandle = OpaqueGDHandle*;

using GWorldFlags = UInt32;
using QDErr = short;

constexpr QDErr kQDNoErr = 0;
constexpr QDErr kQDParamErr = -50;     // paramErr
constexpr QDErr kQDMemFullErr = -108;  // memFullErr
constexpr QDErr kQDCDepthErr = -157;   // cDepthErr: a depth QuickDraw does not offer
