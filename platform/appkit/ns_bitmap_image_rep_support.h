// Helpers shared by the NSBitmapImageRep sources: colour-space names and the
// translation between the rep's property dictionary and the codecs' properties.
#pragma once

#include <optional>

#include "imageio/codec.h"

class NSDictionary;
class NSMutableDictionary;
class NSString;

namespace voq::appkit {

// The colour model of a colour-space name AppKit bitmaps use; nullopt for others.
std::optional<imageio::ColorModel> modelForColorSpaceName(NSString* name);
// The name a decoded bitmap of the model gets.
NSString* colorSpaceNameForModel(imageio::ColorModel model);

// What a decoder found, as property keys and values, added to dict.
void addDecodedProperties(const imageio::ImageProperties& p, NSMutableDictionary* dict);
// The encoder settings that dict (property keys) asks for, over base.
void applyPropertyDictionary(NSDictionary* dict, imageio::ImageProperties* base);

}  // namespace voq::appkit
