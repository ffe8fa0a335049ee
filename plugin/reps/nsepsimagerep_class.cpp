// The NSEPSImageRepVOQ host class: its record and declaration tables, in registration
// order, and the methods that are its own. A subclass of NSImageRepVOQ without instance
// data of its own: objects keep their handle in NSImageRepVOQ's, whose constructor and
// destructor the host runs for them.
#include <iterator>

#include "appkit/ns_eps_image_rep.h"
#include "bridge/object_wrappers.h"
#include "frame/plugin_classes.h"
#include "reps/eps_image_rep_additions.h"
#include "reps/rep_accessor.h"
#include "reps/rep_constructors.h"
#include "reps/vector_reps.h"

namespace voq {

namespace {

// "pdfImage as NSPDFImageRepVOQ": the PDF representation the EPS representation keeps,
// as its registered wrapper; nil when it keeps none.
REALobject pdfImage(REALobject object) noexcept {
  return RepAccessorWithPool<NSEPSImageRep>(object, [](NSEPSImageRep* rep) {
    return NewNSPDFImageRepVOQ(MyNSEPSImageRepVOQ::pdfImage(rep));
  });
}

void prepareGState(REALobject object) noexcept {
  RepAccessor<NSEPSImageRep>(object, [](NSEPSImageRep* rep) { rep->prepareGState(); });
}

REALmethodDefinition methods[] = {
    {.function = proc(pdfImage),
     .declaration = "pdfImage as NSPDFImageRepVOQ",
     .flags = kFlagConsole},
    {.function = proc(RectangleObject<NSEPSImageRep, &NSEPSImageRep::boundingBox>),
     .declaration = "boundingBox as NSRectVOQ",
     .flags = kFlagConsole},
    {.function = proc(DataOf<NSEPSImageRep, &NSEPSImageRep::EPSRepresentation>),
     .declaration = "EPSRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(prepareGState), .declaration = "prepareGState", .flags = kFlagConsole},
    {.function = proc(ConstructorWithData<NSEPSImageRep>),
     .declaration = "Constructor(data as Memoryblock)",
     .flags = kFlagConsole},
};

REALmethodDefinition sharedMethods[] = {
    {.function = proc(WrappedRepWithData<NSEPSImageRep, NewNSEPSImageRepVOQ>),
     .declaration = "imageRepWithData(data as Memoryblock) as NSEPSImageRepVOQ",
     .flags = kFlagConsole},
};

}  // namespace

REALclassDefinition NSEPSImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSEPSImageRepVOQ",
    .superName = "NSImageRepVOQ",
    .dataSize = 0,
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = kFlagConsole,
    .sharedMethods = sharedMethods,
    .sharedMethodCount = std::size(sharedMethods),
};

}  // namespace voq
