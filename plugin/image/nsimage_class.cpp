// The NSImageVOQ host class: its record and declaration tables, and the destructor the
// host calls.
#include <iterator>

#include "frame/handle_property.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"

namespace voq {

namespace {

// Gives up the image the object holds and leaves it empty. Whatever Handle holds is
// owned by the object, also a value host code wrote there.
void NSImageDestructor(REALobject object) {
  HandleData* data = ClassData<HandleData>(object, NSImageVOQClass);
  NSExceptionGuardWithPool([&] {
    if (data->handle) data->handle->release();
  });
  data->handle = nullptr;
}

REALproperty properties[] = {
    HandleProperty(),
};

}  // namespace

REALclassDefinition NSImageVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSImageVOQ",
    .dataSize = sizeof(HandleData),
    .destructor = NSImageDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .flags = kFlagConsole,
};

}  // namespace voq
