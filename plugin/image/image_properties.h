// The properties of NSImageVOQ that are more than a plain AppKit accessor, and its
// plain methods about representations, names and sizes. Every function follows the
// accessor shape (image/accessor.h): an empty object gives the zero value and changes
// nothing; an NSException becomes a host exception and gives the zero value.
#pragma once

#include "frame/rb/rb_types.h"

namespace voq {

// "size": a new NSSizeVOQ with the image's size (nil for an empty object or when the
// host has no NSSizeVOQ); setting it takes the NSSizeVOQ's width and height, 0 by 0 for
// nil.
REALobject size(REALobject object, RBInteger) noexcept;
void setSize(REALobject object, RBInteger, REALobject size) noexcept;
double height(REALobject object, RBInteger) noexcept;
double width(REALobject object, RBInteger) noexcept;

// The category's pixel sizes over all representations, and their number.
RBInteger MinimumWidth(REALobject object, RBInteger) noexcept;
RBInteger MinimumHeight(REALobject object, RBInteger) noexcept;
RBInteger MaximumWidth(REALobject object, RBInteger) noexcept;
RBInteger MaximumHeight(REALobject object, RBInteger) noexcept;
RBInteger representationsCount(REALobject object, RBInteger) noexcept;

// "EXIFData": the EXIF dictionary of the first bitmap that has one, as a new host
// Dictionary; nil when there is none.
REALobject EXIFData(REALobject object, RBInteger) noexcept;

// "backgroundColor": the image's colour as an NSColorVOQ; setting it takes the
// NSColorVOQ's colour (nil: clear).
REALobject backgroundColor(REALobject object, RBInteger) noexcept;
void setBackgroundColor(REALobject object, RBInteger, REALobject color) noexcept;

void cancelIncrementalLoad(REALobject object) noexcept;
void recache(REALobject object) noexcept;
// The representation an NSImageRepVOQ holds is added to or removed from the image
// (nothing for nil); AppKit keeps its own reference.
void addRepresentation(REALobject object, REALobject rep) noexcept;
void removeRepresentation(REALobject object, REALobject rep) noexcept;

// pixelsWide / pixelsHigh of the representation at index; an index outside 0 ...
// count - 1 raises OutOfBoundsException naming the parameter "index" and the method.
RBInteger RepresentationWidth(REALobject object, RBInteger index) noexcept;
RBInteger RepresentationHeight(REALobject object, RBInteger index) noexcept;

// A host array of the representations, each in the host class of the nearest class of
// its chain (NSBitmapImageRepVOQ, ..., NSImageRepVOQ); empty, never nil, for an empty
// object (nil only when the host makes no arrays).
REALarray representations(REALobject object) noexcept;

// setName: registers the image under the name (nil unregisters); false when another
// image holds the name or the object is empty.
RBBoolean setName(REALobject object, REALstring value) noexcept;
void setSizeXY(REALobject object, double width, double height) noexcept;

}  // namespace voq
