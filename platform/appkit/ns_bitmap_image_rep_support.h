// Helpers shared by the NSBitmapImageRep sources: colour-space names, the Core
// Graphics view of a bitmap's layout, and the translation between the rep's property
// dictionary and the codecs' properties.
#pragma once

#include <optional>

#include "coregraphics/cg_bitmap_info.h"
#include "coregraphics/cg_color_space.h"
#include "foundation/ns_geometry.h"
#include "imageio/codec.h"

class NSDictionary;
class NSMutableDictionary;
class NSString;

namespace voq::appkit {

// The colour model of a colour-space name AppKit bitmaps use; nullopt for others.
std::optional<imageio::ColorModel> modelForColorSpaceName(NSString* name);
// The name a decoded bitmap of the model gets.
NSString* colorSpaceNameForModel(imageio::ColorModel model);
// True for the device colour-space names (NSDeviceRGBColorSpace, ...).
bool isDeviceColorSpaceName(NSString* name);

// The bitmap info Core Graphics reads a meshed layout with; nullopt when it has no name
// for the layout (planar, or padding besides alpha).
std::optional<CGBitmapInfo> bitmapInfoForLayout(const imageio::PixelLayout& layout);
// The space a bitmap's CGImage or context uses (the caller releases it): the device
// spaces for the device colour-space names, the generic ones otherwise.
CGColorSpaceRef createColorSpaceForBitmap(imageio::ColorModel model, NSString* colorSpaceName);

// The size in points of w x h pixels at the decoded resolution (72 dpi when it has none).
NSSize pointSizeAtResolution(uint32_t w, uint32_t h, const imageio::ImageProperties& p);

// What a decoder found, as property keys and values, added to dict.
void addDecodedProperties(const imageio::ImageProperties& p, NSMutableDictionary* dict);
// The encoder settings that dict (property keys) asks for, over base.
void applyPropertyDictionary(NSDictionary* dict, imageio::ImageProperties* base);

}  // namespace voq::appkit
