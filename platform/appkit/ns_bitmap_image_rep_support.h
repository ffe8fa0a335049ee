// Helpers shared by the NSBitmapImageRep sources: colour-space names and the
// translation between the rep's property dictionary and the codecs' properties.
#pragma once

#include <optional>

#include "appkit/codecs/codec.h"

class NSDictionary;
class NSMutableDictionary;
class NSString;

namespace voq::appkit {

// The colour model of a colour-space name AppKit bitmaps use; nullopt for others.
std::optional<codecs::ColorModel> modelForColorSpaceName(NSString* name);
// The name a decoded bitmap of the model gets.
NSString* colorSpaceNameForModel(codecs::ColorModel model);

// What a decoder found, as property keys and values, added to dict.
void addDecodedProperties(const codecs::ImageProperties& p, codecs::FileType type,
                          NSMutableDictionary* dict);
// The encoder settings that dict (property keys) asks for, over base.
void applyPropertyDictionary(NSDictionary* dict, codecs::ImageProperties* base);

}  // namespace voq::appkit
