// The NSImageRepVOQ host class, superclass of the four representation classes: its
// record and declaration tables, and the destructor the host calls.
#include <iterator>

#include "frame/handle_property.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"

namespace voq {

namespace {

// Gives up the representation the object holds and leaves it empty.
void NSImageRepDestructor(REALobject object) {
  HandleData* data = ClassData<HandleData>(object, NSImageRepVOQClass);
  NSExceptionGuard([&] {
    if (data->handle) data->handle->release();
    data->handle = nullptr;
  });
}

REALproperty properties[] = {
    HandleProperty(),
};

}  // namespace

REALclassDefinition NSImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSImageRepVOQ",
    .dataSize = sizeof(HandleData),
    .destructor = NSImageRepDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .flags = kFlagConsole,
};

}  // namespace voq
