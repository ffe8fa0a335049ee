// QuickDraw stand-in: offscreen graphics worlds (GWorlds) and their pixel maps.
//
// A GWorld owns its pixel memory: rows from the top of the picture down, rowBytes
// apart (a multiple of 4), in the form its depth gives:
//
//   32  x, R, G, B   (k32ARGBPixelFormat; the x byte is written as 0xFF, never read)
//   24  R, G, B      (k24RGBPixelFormat, rows padded to 4 bytes)
//   16  one big-endian 16-bit word 0xxxxxRRRRRGGGGGBBBBB (k16BE555PixelFormat)
//    8  an index into the system's 256-colour table (k8IndexedPixelFormat)
//
// Pixel maps are handles (PixMap**) into their GWorld; every function here checks that
// a GWorld or pixel map is one that is alive and gives 0 / null / false otherwise.
// LockPixels counts: each lock needs its UnlockPixels, and pixelLockBalance() tells
// how many are outstanding over the whole process (negative after an unlock of an
// unlocked map), so that callers' books can show a lock that was never given back.
//
// The functions live in namespace voq::quickdraw under their QuickDraw names. The
// plug-in reaches the pixel-map functions through the ApplicationServices framework
// bundle (quickdraw/bundle/), which exports them by their C names; the host calls
// these directly.
#pragma once

#include <cstdint>

#include "quickdraw/quickdraw_types.h"

namespace voq::quickdraw {

// A new GWorld of pixelDepth 32, 24, 16 or 8 over boundsRect (at least one pixel each
// way), its pixels white, in *offscreenGWorld. The colour table, device and flags are
// ignored (the system table, no device). kQDParamErr for a null result pointer or an
// empty rectangle, kQDCDepthErr for another depth, kQDMemFullErr when the memory
// cannot be had; *offscreenGWorld is null then.
VOQ_EXPORT QDErr NewGWorld(GWorldPtr* offscreenGWorld, short pixelDepth, const Rect* boundsRect,
                           CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags);
// Frees the GWorld and its pixels; pixel locks still held on it are forgotten (and
// counted as given back). Null and unknown pointers are ignored.
VOQ_EXPORT void DisposeGWorld(GWorldPtr offscreenGWorld);

VOQ_EXPORT PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld);
VOQ_EXPORT short GetPixDepth(PixMapHandle pm);
// true: the pixels stay where GetPixBaseAddr says until the matching UnlockPixels.
VOQ_EXPORT Boolean LockPixels(PixMapHandle pm);
VOQ_EXPORT void UnlockPixels(PixMapHandle pm);
VOQ_EXPORT Ptr GetPixBaseAddr(PixMapHandle pm);
VOQ_EXPORT long GetPixRowBytes(PixMapHandle pm);
// The current port and device of this process (null: the screen's).
VOQ_EXPORT void SetGWorld(CGrafPtr port, GDHandle gdh);
VOQ_EXPORT void GetGWorld(CGrafPtr* port, GDHandle* gdh);

// Pixel locks taken minus given back, over every pixel map of the process.
VOQ_EXPORT long pixelLockBalance();

// The system's 256-colour table as 0x00RRGGBB: the 6 x 6 x 6 cube from white (index
// 0) down without black, ramps of ten reds, greens, blues and greys, and black (255).
VOQ_EXPORT const uint32_t* systemColorTable();
// The index of the table colour nearest to 0x00RRGGBB (by squared distance; the lower
// index on a tie).
VOQ_EXPORT uint8_t nearestSystemColor(uint32_t rgb);

// Row y (from the top) of a pixel map as 0x00RRGGBB words, width pixels from the left,
// converted from and to the map's depth. False (nothing read or written) for a map
// that is not alive or a row or width outside its bounds.
VOQ_EXPORT bool readRow(PixMapHandle pm, int y, int width, uint32_t* rgb);
VOQ_EXPORT bool writeRow(PixMapHandle pm, int y, int width, const uint32_t* rgb);

}  // namespace voq::quickdraw
