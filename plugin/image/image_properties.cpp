/*
 * Reads and changes the size, colour, name and representations of the NSImage behind a host
 * object. Each function hands a lambda to an ImageAccessor form, which supplies the image; getters
 * wrap the value inside the lambda and setters unwrap their host argument there. Pixel figures
 * over all representations go through categoryValue, those of a single one through
 * representationPixels, which checks the index. `representations` creates its result before it
 * touches the image, so that an empty object still yields an array.
 */
#include "image/image_properties.h"

#include "appkit/ns_color.h"
#include "appkit/ns_image.h"
#include "appkit/ns_image_rep.h"
#include "bridge/geometry_wrappers.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_dictionaries.h"
#include "bridge/rb_strings.h"
#include "foundation/ns_array.h"
#include "frame/host_exceptions.h"
#include "frame/rb/host_refs.h"
#include "frame/wrapper_data.h"
#include "image/accessor.h"
#include "image/image_additions_properties.h"

namespace voq {

namespace {

// The representation an NSImageRepVOQ (or a subclass) holds; nil for nil.
NSImageRep* RepresentationOf(REALobject rep) {
  return HandleOf<NSImageRep>(rep, NSImageRepVOQClass);
}

using PixelCount = NSInteger (NSImageRep::*)() const;

// Serves width and height alike: the caller picks the NSImageRep getter by member pointer, and the
// method name is used only for the exception.
RBInteger representationPixels(REALobject object, RBInteger index, PixelCount pixels,
                               const char* methodName) {
  return ImageAccessorWithPool(object, [&](NSImage* image) -> RBInteger {
    NSArray* reps = image->representations();
    const auto count = static_cast<RBInteger>(reps ? reps->count() : 0);
    // A missing list counts as 0 entries, so every index is refused. With two representations 0
    // and 1 pass and 2 raises. Negative values must be caught before the conversion to NSUInteger
    // below, which would make -1 a huge index.
    if (index < 0 || index >= count) {
      RaiseOutOfBoundsException(index, 0, count, "index", methodName);
      return 0;
    }
    // Zero can be a true answer here: AppKit gives NSImageRepMatchesDevice, which is 0, for a
    // representation without fixed pixels. Only the exception tells a bad index apart.
    return (static_cast<NSImageRep*>(reps->objectAtIndex(NSUInteger(index)))->*pixels)();
  });
}

// The category function is a template argument, so the lambda captures nothing and each property
// gets its own instantiation.
template <NSInteger (*Category)(NSImage*)>
RBInteger categoryValue(REALobject object) {
  return ImageAccessor(object, [](NSImage* image) -> RBInteger { return Category(image); });
}

}  // namespace

// The unnamed RBInteger is not used by the property getters and setters here.
REALobject size(REALobject object, RBInteger) noexcept {
  return ImageAccessor(object, [](NSImage* image) { return NewNSSizeVOQ(image->size()); });
}

void setSize(REALobject object, RBInteger, REALobject size) noexcept {
  ImageAccessor(object, [&](NSImage* image) { image->setSize(GetNSSize(size)); });
}

// NSImage measures its size in points, not pixels: a bitmap 200 pixels wide stored at 144 dpi
// normally has a width of 100, while RepresentationWidth gives 200.
double height(REALobject object, RBInteger) noexcept {
  return ImageAccessor(object, [](NSImage* image) { return double(image->size().height); });
}

double width(REALobject object, RBInteger) noexcept {
  return ImageAccessor(object, [](NSImage* image) { return double(image->size().width); });
}

RBInteger MinimumWidth(REALobject object, RBInteger) noexcept {
  return categoryValue<&ImageAdditionsVOQ::MinimumWidth>(object);
}
RBInteger MinimumHeight(REALobject object, RBInteger) noexcept {
  return categoryValue<&ImageAdditionsVOQ::MinimumHeight>(object);
}
RBInteger MaximumWidth(REALobject object, RBInteger) noexcept {
  return categoryValue<&ImageAdditionsVOQ::MaximumWidth>(object);
}
RBInteger MaximumHeight(REALobject object, RBInteger) noexcept {
  return categoryValue<&ImageAdditionsVOQ::MaximumHeight>(object);
}
RBInteger representationsCount(REALobject object, RBInteger) noexcept {
  return categoryValue<&ImageAdditionsVOQ::representationsCount>(object);
}

REALobject EXIFData(REALobject object, RBInteger) noexcept {
  return ImageAccessor(
      object, [](NSImage* image) { return NSDictionaryRB(ImageAdditionsVOQ::EXIFData(image)); });
}

REALobject backgroundColor(REALobject object, RBInteger) noexcept {
  return ImageAccessor(object,
                       [](NSImage* image) { return NewNSColorVOQ(image->backgroundColor()); });
}

void setBackgroundColor(REALobject object, RBInteger, REALobject color) noexcept {
  ImageAccessor(object, [&](NSImage* image) {
    image->setBackgroundColor(static_cast<NSColor*>(WrappedObject(color)));
  });
}

void cancelIncrementalLoad(REALobject object) noexcept {
  ImageAccessor(object, [](NSImage* image) { image->cancelIncrementalLoad(); });
}

// Drops AppKit's cached drawings of the image, so that the next drawing starts from the
// representations again.
void recache(REALobject object) noexcept {
  ImageAccessor(object, [](NSImage* image) { image->recache(); });
}

void addRepresentation(REALobject object, REALobject rep) noexcept {
  ImageAccessor(object, [&](NSImage* image) { image->addRepresentation(RepresentationOf(rep)); });
}

void removeRepresentation(REALobject object, REALobject rep) noexcept {
  ImageAccessor(object,
                [&](NSImage* image) { image->removeRepresentation(RepresentationOf(rep)); });
}

RBInteger RepresentationWidth(REALobject object, RBInteger index) noexcept {
  return representationPixels(object, index, &NSImageRep::pixelsWide, "RepresentationWidth");
}

RBInteger RepresentationHeight(REALobject object, RBInteger index) noexcept {
  return representationPixels(object, index, &NSImageRep::pixelsHigh, "RepresentationHeight");
}

REALarray representations(REALobject object) noexcept {
  return CatchStandardExceptions([&]() -> REALarray {
    // Made first: the result on every path.
    ObjectRef held(REALCreateArray(4, -1));
    // `list` is a borrowed, typed view; `held` keeps owning the array until the release at the
    // end.
    auto* list = static_cast<REALarray>(held.get());
    if (!list) return nullptr;
    // The lambda only fills the array. If an NSException ends the walk early, the elements
    // inserted so far are still returned.
    ImageAccessorWithPool(object, [&](NSImage* image) {
      NSArray* reps = image->representations();
      if (!reps) return;
      REALObjectArrayInsertProc insert = REALGetObjectArrayInsertProc(list);
      NSEnumerator* walk = reps->objectEnumerator();
      RBInteger index = 0;
      while (id rep = walk->nextObject()) {
        // The ObjectRef gives up the creation reference at the end of each turn, so an element
        // lives on through the array and does not leak. NSImageRep is passed as the base class for
        // choosing the host class.
        ObjectRef wrapper(NewNSObjectVOQ(rep, NSImageRep::classObject()));
        if (insert) insert(list, index, wrapper.get());
        ++index;
      }
    });
    // Passes the reference to the caller; without the release, `held` would drop the array as the
    // function returns.
    return static_cast<REALarray>(held.release());
  });
}

RBBoolean setName(REALobject object, REALstring value) noexcept {
  return ImageAccessor(object, [&](NSImage* image) -> RBBoolean {
    return image->setName(NewNSString(value)) ? 1 : 0;
  });
}

// Does what setSize does without needing an NSSizeVOQ. Only the size in points changes; the pixels
// of the representations stay as they are.
void setSizeXY(REALobject object, double width, double height) noexcept {
  ImageAccessor(object, [&](NSImage* image) {
    image->setSize(NSMakeSize(static_cast<CGFloat>(width), static_cast<CGFloat>(height)));
  });
}

}  // namespace voq
