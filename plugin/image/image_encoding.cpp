#include "image/image_encoding.h"

#include "appkit/ns_image.h"
#include "bridge/rb_memory_blocks.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"
#include "frame/standard_exceptions.h"
#include "image/image_additions_encoding.h"

namespace voq {

namespace {

NSImage* imageOf(REALobject object) {
  return object ? static_cast<NSImage*>(ClassData<HandleData>(object, NSImageVOQClass)->handle)
                : nullptr;
}

// The image's data from `encode`, copied into a new memory block; nil for an empty
// object. With a pool, the temporaries of the encoding go before the method returns.
template <class Encode>
REALmemoryBlock encoded(REALobject object, bool withPool, Encode&& encode) noexcept {
  return CatchStandardExceptions([&]() -> REALmemoryBlock {
    NSImage* image = imageOf(object);
    if (!image) return nullptr;
    auto body = [&]() -> REALmemoryBlock { return NSDataRB(encode(image)); };
    return withPool ? NSExceptionGuardWithPool(body) : NSExceptionGuard(body);
  });
}

}  // namespace

REALmemoryBlock GIFRepresentationVOQ(REALobject object) noexcept {
  return encoded(object, false, ImageAdditionsVOQ::GIFRepresentationVOQ);
}

REALmemoryBlock BMPRepresentationVOQ(REALobject object) noexcept {
  return encoded(object, false, ImageAdditionsVOQ::BMPRepresentationVOQ);
}

REALmemoryBlock PNGRepresentationVOQ(REALobject object) noexcept {
  return encoded(object, false, ImageAdditionsVOQ::PNGRepresentationVOQ);
}

REALmemoryBlock JPEGRepresentationVOQ(REALobject object) noexcept {
  return encoded(object, false, ImageAdditionsVOQ::JPEGRepresentationVOQ);
}

REALmemoryBlock JPEGRepresentationWithCompressionFactorVOQ(REALobject object, double factor) noexcept {
  return encoded(object, true, [&](NSImage* image) {
    return ImageAdditionsVOQ::JPEGRepresentationWithCompressionFactorVOQ(image, static_cast<float>(factor));
  });
}

REALmemoryBlock TIFFRepresentation(REALobject object) noexcept {
  return encoded(object, false, [](NSImage* image) { return image->TIFFRepresentation(); });
}

REALmemoryBlock TIFFRepresentationUsingCompression(REALobject object, RBInteger comp,
                                                   double factor) noexcept {
  return encoded(object, true, [&](NSImage* image) {
    return image->TIFFRepresentationUsingCompression_factor(static_cast<NSTIFFCompression>(comp),
                                                            static_cast<float>(factor));
  });
}

}  // namespace voq
