// Bitmap contexts: a CGContext over pixel memory, the caller's or its own.
#pragma once

#include "coregraphics/cg_context.h"

// A new context (the caller releases it) over data, or over its own zeroed memory when
// data is null. bytesPerRow 0 means the smallest that fits (rounded up to 16 bytes for
// the context's own memory). Formats: 8 bits per component and 32 bits per pixel RGB
// with kCGImageAlphaPremultipliedFirst/Last or kCGImageAlphaNoneSkipFirst/Last in the
// default, 32-bit big or 32-bit little byte order; 8-bit grey with kCGImageAlphaNone;
// 8-bit kCGImageAlphaOnly (a null or grey space). Null for anything else.
VOQ_EXPORT CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height,
                                              size_t bitsPerComponent, size_t bytesPerRow,
                                              CGColorSpaceRef space, uint32_t bitmapInfo);
// The same, calling releaseCallback(releaseInfo, data) when the context goes.
VOQ_EXPORT CGContextRef CGBitmapContextCreateWithData(
    void* data, size_t width, size_t height, size_t bitsPerComponent, size_t bytesPerRow,
    CGColorSpaceRef space, uint32_t bitmapInfo, CGBitmapContextReleaseDataCallback releaseCallback,
    void* releaseInfo);

// Accessors give 0 / null for a null context; returned objects are not retained.
VOQ_EXPORT void* CGBitmapContextGetData(CGContextRef context);
VOQ_EXPORT size_t CGBitmapContextGetWidth(CGContextRef context);
VOQ_EXPORT size_t CGBitmapContextGetHeight(CGContextRef context);
VOQ_EXPORT size_t CGBitmapContextGetBitsPerComponent(CGContextRef context);
VOQ_EXPORT size_t CGBitmapContextGetBitsPerPixel(CGContextRef context);
VOQ_EXPORT size_t CGBitmapContextGetBytesPerRow(CGContextRef context);
VOQ_EXPORT CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef context);
VOQ_EXPORT CGImageAlphaInfo CGBitmapContextGetAlphaInfo(CGContextRef context);
VOQ_EXPORT CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef context);
// A new image holding a copy of the context's pixels now: later drawing into the
// context does not change it.
VOQ_EXPORT CGImageRef CGBitmapContextCreateImage(CGContextRef context);
