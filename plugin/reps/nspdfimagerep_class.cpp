// The NSPDFImageRepVOQ host class: its record and declaration tables, in registration
// order. A subclass of NSImageRepVOQ without instance data of its own: objects keep
// their handle in NSImageRepVOQ's, whose constructor and destructor the host runs for
// them.
#include <iterator>

#include "appkit/ns_pdf_image_rep.h"
#include "bridge/object_wrappers.h"
#include "frame/plugin_classes.h"
#include "reps/rep_accessor.h"
#include "reps/rep_constructors.h"
#include "reps/vector_reps.h"

namespace voq {

namespace {

constexpr RBWord kPropertyFlags = kFlagProperty | kFlagConsole;

REALproperty properties[] = {
    {.name = "pageCount",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSPDFImageRep::pageCount>)},
    // Zero-based; a page outside the document is ignored.
    {.name = "currentPage",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSPDFImageRep::currentPage>),
     .setter = proc(RepSetter<&NSPDFImageRep::setCurrentPage>)},
    // The current page's crop box, in points.
    {.name = "bounds",
     .type = "NSRectVOQ",
     .flags = kPropertyFlags,
     .getter = proc(RectangleProperty<NSPDFImageRep, &NSPDFImageRep::bounds>)},
};

REALmethodDefinition methods[] = {
    {.function = proc(DataOf<NSPDFImageRep, &NSPDFImageRep::PDFRepresentation>),
     .declaration = "PDFRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(ConstructorWithData<NSPDFImageRep>),
     .declaration = "Constructor(data as Memoryblock)",
     .flags = kFlagConsole},
};

REALmethodDefinition sharedMethods[] = {
    {.function = proc(WrappedRepWithData<NSPDFImageRep, NewNSPDFImageRepVOQ>),
     .declaration = "imageRepWithData(data as Memoryblock) as NSPDFImageRepVOQ",
     .flags = kFlagConsole},
};

}  // namespace

REALclassDefinition NSPDFImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSPDFImageRepVOQ",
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
