// The NSBitmapImageRepVOQ host class: its record only, a subclass of NSImageRepVOQ with
// no properties, methods or constants of its own yet. Objects keep their handle in the
// instance data of NSImageRepVOQ, whose constructor and destructor the host runs for
// them.
#include "frame/plugin_classes.h"

namespace voq {

REALclassDefinition NSBitmapImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSBitmapImageRepVOQ",
    .superName = "NSImageRepVOQ",
    .dataSize = 0,
    .flags = kFlagConsole,
};

}  // namespace voq
