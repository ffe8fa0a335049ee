#include "image/image_encoding.h"

#include "appkit/ns_image.h"
#include "bridge/rb_memory_blocks.h"
#include "image/accessor.h"
#include "image/image_additions_encoding.h"

namespace voq {

namespace {

// The image's data from `encode`, copied into a new memory block.
template <class Encode>
REALmemoryBlock encoded(REALobject object, Encode&& encode) noexcept {
  return ImageAccessor(object, [&](NSImage* image) { return NSDataRB(encode(image)); });
}

// The same with a local pool, so the temporaries of the encoding go before the method
// returns.
template <class Encode>
REALmemoryBlock encodedInPool(REALobject object, Encode&& encode) noexcept {
  return ImageAccessorWithPool(object, [&](NSImage* image) { return NSDataRB(encode(image)); });
}

}  // namespace

REALmemoryBlock GIFRepresentationVOQ(REALobject object) noexcept {
  return encoded(object, ImageAdditionsVOQ::GIFRepresentationVOQ);
}

REALmemoryBlock BMPRepresentationVOQ(REALobject object) noexcept {
  return encoded(object, ImageAdditionsVOQ::BMPRepresentationVOQ);
}

REALmemoryBlock PNGRepresentationVOQ(REALobject object) noexcept {
  return encoded(object, ImageAdditionsVOQ::PNGRepresentationVOQ);
}

REALmemoryBlock JPEGRepresentationVOQ(REALobject object) noexcept {
  return encoded(object, ImageAdditionsVOQ::JPEGRepresentationVOQ);
}

REALmemoryBlock JPEGRepresentationWithCompressionFactorVOQ(REALobject object,
                                                           double factor) noexcept {
  return encodedInPool(object, [&](NSImage* image) {
    return ImageAdditionsVOQ::JPEGRepresentationWithCompressionFactorVOQ(
        image, static_cast<float>(factor));
  });
}

REALmemoryBlock TIFFRepresentation(REALobject object) noexcept {
  return encoded(object, [](NSImage* image) { return image->TIFFRepresentation(); });
}

REALmemoryBlock TIFFRepresentationUsingCompression(REALobject object, RBInteger comp,
                                                   double factor) noexcept {
  return encodedInPool(object, [&](NSImage* image) {
    return image->TIFFRepresentationUsingCompression_factor(static_cast<NSTIFFCompression>(comp),
                                                            static_cast<float>(factor));
  });
}

}  // namespace voq
