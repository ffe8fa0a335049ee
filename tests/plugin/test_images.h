// Images for the plug-in's tests: Core Graphics images and host objects that hold them.
// Files come from the tests' fixtures (support/fixtures.h).
#pragma once

#include <string>

#include "appkit/ns_bitmap_image_rep.h"
#include "coregraphics/cg_image.h"
#include "host/api/host.h"

namespace voqtest {

// A new opaque RGBA image of that pixel size (the caller releases it).
CGImageRef NewTestCGImage(size_t width, size_t height);

// A new bitmap of that pixel size, 8-bit calibrated RGB with alpha or without, its
// samples zero (the caller releases it).
NSBitmapImageRep* NewTestBitmap(NSInteger width, NSInteger height, bool alpha = true);

// The encoded bytes of such a bitmap, with the properties given.
std::string TestBitmapData(NSInteger width, NSInteger height, NSBitmapImageFileType type,
                           NSDictionary* properties = nullptr, bool alpha = true);

// A new "CGImageVOQ" host object holding the image (retained), as the companion makes
// them; nil when the host does not know the class.
voqhost::HostObject NewCGImageObject(voqhost::Host& host, CGImageRef image);

}  // namespace voqtest
