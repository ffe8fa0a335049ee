// The NSPDFImageRepVOQ host class: its record and declaration tables. Objects keep
// their handle in the instance data of NSImageRepVOQ, whose constructor and destructor
// the host runs for them.
#include "frame/plugin_classes.h"

namespace voq {

REALclassDefinition NSPDFImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSPDFImageRepVOQ",
    .superName = "NSImageRepVOQ",
    .dataSize = 0,
    .flags = kFlagConsole,
};

}  // namespace voq
