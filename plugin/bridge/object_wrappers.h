// Host objects for AppKit and Foundation objects. The host class of an object is its
// AppKit class name followed by "VOQ" (NSImage -> NSImageVOQ, NSColor -> NSColorVOQ);
// apart from this plug-in's six classes they belong to the companion plug-in, so each
// is looked up by name when an object is made and a class the host does not know gives
// null. Every function returns one host reference for the caller, or null; none raises.
#pragma once

#include "frame/rb/rb_types.h"
#include "objc/types.h"

namespace voq {

// A wrapper of a class made under a fixed name, through the instance registry: null
// for a nil object; the host object already recorded for the object, with one more
// host reference (on a host that cannot add one, a new unrecorded wrapper instead);
// otherwise a new instance of hostClassName that retains the object and is recorded
// (null when the host does not know the class).
REALobject NewRegisteredWrapper(id object, const char* hostClassName);

inline REALobject NewNSImageVOQ(id image) { return NewRegisteredWrapper(image, "NSImageVOQ"); }
inline REALobject NewNSColorVOQ(id color) { return NewRegisteredWrapper(color, "NSColorVOQ"); }
inline REALobject NewNSColorSpaceVOQ(id space) {
  return NewRegisteredWrapper(space, "NSColorSpaceVOQ");
}
inline REALobject NewNSBitmapImageRepVOQ(id rep) {
  return NewRegisteredWrapper(rep, "NSBitmapImageRepVOQ");
}
inline REALobject NewNSPDFImageRepVOQ(id rep) {
  return NewRegisteredWrapper(rep, "NSPDFImageRepVOQ");
}

// A new wrapper of the most derived class in the object's chain that the host knows
// ("NSTextFieldCellVOQ", else "NSCellVOQ", ...), retaining the object; null for a nil
// object or class, an object that is not of requiredClass, or a chain without a known
// host class. Class names of 200 characters or more are skipped. The registry is not
// used.
REALobject NewNSObjectVOQ(id object, Class requiredClass);
// The same walk for an object of any class.
REALobject NewNSObjectVOQ(id object);

// A view: the companion's own wrapper when it makes one, otherwise the walk with NSView
// required.
REALobject NewNSViewVOQ(id view);

// The wrapper constructor of an AppKit class of the two wrapper lists, by class name:
// the fixed-name classes (NSImage, NSColor, NSFont, ...) through NewRegisteredWrapper,
// the class-chain ones (NSCell, NSView, NSImageRep, ...) through NewNSObjectVOQ with
// that class required (NSView through NewNSViewVOQ). Null for other names.
REALobject NewWrapperForClass(id object, const char* className);

}  // namespace voq
