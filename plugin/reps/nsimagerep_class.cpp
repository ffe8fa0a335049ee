// The NSImageRepVOQ host class, superclass of the four representation classes: its
// record with its one property, Handle, and the constructor and destructor the host
// calls (for the subclasses too).
#include <iterator>

#include "frame/cocoa_init.h"
#include "frame/handle_property.h"
#include "frame/plugin_classes.h"
#include "frame/standard_exceptions.h"
#include "image/handle_ownership.h"

namespace voq {

namespace {

// Runs for this class and its four subclasses before anything else; the handle is 0.
void NSImageRepConstructor(REALobject) noexcept { CatchStandardExceptions(CocoaInit); }

// Gives up the representation the object holds and leaves it empty, without a local
// pool.
void NSImageRepDestructor(REALobject object) noexcept {
  DestroyHandleObject(object, NSImageRepVOQClass, /*withPool=*/false);
}

REALproperty properties[] = {
    HandleProperty(),
};

}  // namespace

REALclassDefinition NSImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSImageRepVOQ",
    .dataSize = sizeof(HandleData),
    .constructor = NSImageRepConstructor,
    .destructor = NSImageRepDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .flags = kFlagConsole,
};

}  // namespace voq
