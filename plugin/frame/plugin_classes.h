// The six host classes of the plug-in: their class records, and the instance data the
// image and representation classes keep.
#pragma once

#include <array>

#include "frame/rb/rb_records.h"
#include "objc/types.h"

namespace voq {

extern REALclassDefinition NSImageVOQClass;
extern REALclassDefinition NSImageRepVOQClass;
extern REALclassDefinition NSPDFImageRepVOQClass;
extern REALclassDefinition NSEPSImageRepVOQClass;
extern REALclassDefinition NSPICTImageRepVOQClass;
extern REALclassDefinition NSBitmapImageRepVOQClass;

// The records in the order REALPluginMain registers them: a superclass before its
// subclasses.
inline std::array<REALclassDefinition*, 6> ClassesInRegistrationOrder() {
  return {&NSImageVOQClass,       &NSImageRepVOQClass,     &NSPDFImageRepVOQClass,
          &NSEPSImageRepVOQClass, &NSPICTImageRepVOQClass, &NSBitmapImageRepVOQClass};
}

// Instance data of NSImageVOQ and of NSImageRepVOQ (shared by its four subclasses):
// the wrapped AppKit object, owning one reference, or null for an empty object. Host
// code may read and write it directly through the Handle property.
struct HandleData {
  id handle;
};

}  // namespace voq
