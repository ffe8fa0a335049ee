/*
 * Pairs each key's declaration text with the address of its AppKit constant and passes the table
 * as a template argument, so the getters are generated from it.
 */
#include "reps/bitmap_property_keys.h"

#include "appkit/ns_bitmap_image_rep.h"
#include "image/string_constant_getters.h"

namespace voq::bitmap {

namespace {

// VOQ_PROPERTY_KEY(NSImageGamma) gives { "NSImageGamma as string", &NSImageGamma }. Storing the
// address, not the value, lets a weakly linked constant be absent.
#define VOQ_PROPERTY_KEY(name) \
  { #name " as string", &name }

// NSImageFallbackBackgroundColor is linked weakly: a system without it gives "".
const StringConstant kPropertyKeys[] = {
    VOQ_PROPERTY_KEY(NSImageCompressionMethod),
    VOQ_PROPERTY_KEY(NSImageCompressionFactor),
    VOQ_PROPERTY_KEY(NSImageDitherTransparency),
    VOQ_PROPERTY_KEY(NSImageRGBColorTable),
    VOQ_PROPERTY_KEY(NSImageInterlaced),
    VOQ_PROPERTY_KEY(NSImageColorSyncProfileData),
    VOQ_PROPERTY_KEY(NSImageFrameCount),
    VOQ_PROPERTY_KEY(NSImageCurrentFrame),
    VOQ_PROPERTY_KEY(NSImageCurrentFrameDuration),
    VOQ_PROPERTY_KEY(NSImageLoopCount),
    VOQ_PROPERTY_KEY(NSImageGamma),
    VOQ_PROPERTY_KEY(NSImageProgressive),
    VOQ_PROPERTY_KEY(NSImageEXIFData),
    VOQ_PROPERTY_KEY(NSImageFallbackBackgroundColor),
};

#undef VOQ_PROPERTY_KEY

// The header fixes the size of the returned array, so a key added here needs kPropertyKeyCount
// raised too.
static_assert(std::size(kPropertyKeys) == kPropertyKeyCount);

}  // namespace

const std::array<REALmethodDefinition, kPropertyKeyCount>& PropertyKeyGetters() {
  return StringConstantGetters<kPropertyKeys>();
}

}  // namespace voq::bitmap
