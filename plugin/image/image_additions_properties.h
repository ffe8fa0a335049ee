// The methods of the plug-in's category ImageAdditionsVOQ on NSImage that look across
// an image's representations: its EXIF data, how many representations it has, and
// their smallest and largest pixel sizes. Added to the NSImage class when the plug-in
// loads, like the encoding methods (image/image_additions_encoding.h); each gives
// zero or nil for a nil image. The representations are read as an autoreleased
// array: callers need a pool.
#pragma once

#include "objc/types.h"

class NSDictionary;
class NSImage;

namespace voq::ImageAdditionsVOQ {

// The EXIF dictionary of the first bitmap representation that has one; nil when none
// has (or there are no representations). Not retained for the caller.
NSDictionary* EXIFData(NSImage* image);

NSInteger representationsCount(NSImage* image);

// The largest pixelsWide / pixelsHigh of the representations (0 without any).
NSInteger MaximumWidth(NSImage* image);
NSInteger MaximumHeight(NSImage* image);

// The smallest, where a representation of no pixel size (0, a vector representation)
// starts the search over: widths 100, 0, 50 give 50; 100, 50, 0 give 0.
NSInteger MinimumWidth(NSImage* image);
NSInteger MinimumHeight(NSImage* image);

}  // namespace voq::ImageAdditionsVOQ
