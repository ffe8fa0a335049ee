// What the PDF, EPS and PICT classes share: their rectangles as NSRectVOQ objects, their
// data handed back, and their shared imageRepWithData. Instantiated in each class's
// file, on that class's AppKit type.
#pragma once

#include "bridge/geometry_wrappers.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_memory_blocks.h"
#include "foundation/ns_data.h"
#include "frame/nsexception_guard.h"
#include "frame/standard_exceptions.h"
#include "reps/rep_accessor.h"

namespace voq {

// The rectangle as a new NSRectVOQ: four zeros for an empty object; nil only when the
// host has no such class (without the companion).
template <class Rep, NSRect (Rep::*Rectangle)() const>
REALobject RectangleObject(REALobject object) noexcept {
  return RepAccessorOrEmpty<Rep>(
      object, [](Rep* rep) { return NewNSRectVOQ(rep ? (rep->*Rectangle)() : NSZeroRect); });
}

// The rectangle as a property (the host passes the property's parameter too).
template <class Rep, NSRect (Rep::*Rectangle)() const>
REALobject RectangleProperty(REALobject object, RBInteger) noexcept {
  return RectangleObject<Rep, Rectangle>(object);
}

// The data the representation was made from, copied into a new memory block; nil when
// empty.
template <class Rep, NSData* (Rep::*Data)() const>
REALmemoryBlock DataOf(REALobject object) noexcept {
  return RepAccessor<Rep>(object, [](Rep* rep) { return NSDataRB((rep->*Data)()); });
}

// Host objects for EPS and PICT representations, made here as the bridge makes those of
// PDF representations: through the instance registry, so that one representation
// always comes back as the same host object (with one more host reference).
inline REALobject NewNSEPSImageRepVOQ(id rep) {
  return NewRegisteredWrapper(rep, "NSEPSImageRepVOQ");
}
inline REALobject NewNSPICTImageRepVOQ(id rep) {
  return NewRegisteredWrapper(rep, "NSPICTImageRepVOQ");
}

// The shared "imageRepWithData(data as Memoryblock)": Rep's representation of the data,
// wrapped by Wrap (one host reference for the caller); nil for data Rep cannot read and
// for a nil block.
template <class Rep, REALobject (*Wrap)(id)>
REALobject WrappedRepWithData(REALmemoryBlock data) noexcept {
  return CatchStandardExceptions([&] {
    return NSExceptionGuardWithPool([&] { return Wrap(Rep::imageRepWithData(NewNSData(data))); });
  });
}

}  // namespace voq
