// The NSPICTImageRepVOQ host class: its record and declaration tables, in registration
// order. A subclass of NSImageRepVOQ without instance data of its own: objects keep
// their handle in NSImageRepVOQ's, whose constructor and destructor the host runs for
// them.
#include <iterator>

#include "appkit/ns_pict_image_rep.h"
#include "frame/plugin_classes.h"
#include "reps/rep_accessor.h"
#include "reps/rep_constructors.h"
#include "reps/vector_reps.h"

namespace voq {

namespace {

REALproperty properties[] = {
    // The picture frame, in points.
    {.name = "boundingBox",
     .type = "NSRectVOQ",
     .flags = kFlagProperty | kFlagConsole,
     .getter = proc(RectangleProperty<NSPICTImageRep, &NSPICTImageRep::boundingBox>)},
};

REALmethodDefinition methods[] = {
    {.function = proc(DataOf<NSPICTImageRep, &NSPICTImageRep::PICTRepresentation>),
     .declaration = "PICTRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(ConstructorWithData<NSPICTImageRep>),
     .declaration = "Constructor(data as Memoryblock)",
     .flags = kFlagConsole},
};

REALmethodDefinition sharedMethods[] = {
    {.function = proc(WrappedRepWithData<NSPICTImageRep, NewNSPICTImageRepVOQ>),
     .declaration = "imageRepWithData(data as Memoryblock) as NSPICTImageRepVOQ",
     .flags = kFlagConsole},
};

}  // namespace

REALclassDefinition NSPICTImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSPICTImageRepVOQ",
    .superName = "NSImageRepVOQ",
    .dataSize = 0,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = kFlagConsole,
    .sharedMethods = sharedMethods,
    .sharedMethodCount = std::size(sharedMethods),
};

}  // namespace voq
