// The NSBitmapImageRepVOQ host class: its record and declaration tables, in
// registration order. A subclass of NSImageRepVOQ without instance data of its own:
// objects keep their handle in NSImageRepVOQ's, whose constructor and destructor the
// host runs for them.
#include <iterator>

#include "appkit/ns_bitmap_image_rep.h"
#include "frame/plugin_classes.h"
#include "image/string_constant_getters.h"
#include "reps/bitmap_constructors.h"
#include "reps/bitmap_encoding.h"
#include "reps/bitmap_factories.h"
#include "reps/bitmap_properties.h"
#include "reps/bitmap_property_keys.h"
#include "reps/rep_accessor.h"

namespace voq {

namespace {

// Shared by the property rows below; the method rows carry kFlagConsole without kFlagProperty.
constexpr RBWord kPropertyFlags = kFlagProperty | kFlagConsole;

// No row has a setter, so the host can only read these; the writable properties, such as
// bitsPerSample and pixelsWide, come from the superclass table. The plain rows need no function of
// their own: RepGetter<&NSBitmapImageRep::bitsPerPixel> instantiates HandleGetter with
// NSImageRepVOQClass, which is where the handle is stored, and gives zero for an empty object. The
// last three go to functions in voq::bitmap because their results need more than a forwarded call.
// Such a getter takes the object and one RBInteger, which the host passes for every property.
REALproperty properties[] = {
    {.name = "bitsPerPixel",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSBitmapImageRep::bitsPerPixel>)},
    {.name = "bytesPerRow",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSBitmapImageRep::bytesPerRow>)},
    {.name = "bytesPerPlane",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSBitmapImageRep::bytesPerPlane>)},
    {.name = "samplesPerPixel",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSBitmapImageRep::samplesPerPixel>)},
    {.name = "isPlanar",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSBitmapImageRep::isPlanar>)},
    {.name = "numberOfPlanes",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSBitmapImageRep::numberOfPlanes>)},
    {.name = "bitmapFormat",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSBitmapImageRep::bitmapFormat>)},
    {.name = "colorSpace",
     .type = "NSColorSpaceVOQ",
     .flags = kPropertyFlags,
     .getter = proc(bitmap::colorSpace)},
    {.name = "bitmapData",
     .type = "Ptr",
     .flags = kPropertyFlags,
     .getter = proc(bitmap::bitmapData)},
    {.name = "CGImage",
     .type = "variant",
     .flags = kPropertyFlags,
     .getter = proc(bitmap::CGImage)},
};

// Each function takes the object first and then the declared parameters in order. proc accepts
// functions of differing signatures, so a declaration and its C++ function have to be changed
// together. The host tells rows of one name apart by their parameters: three Constructors stand
// beside the parameterless one of the superclass, and TIFFRepresentation appears twice, which is
// why the form with a dictionary is TIFFRepresentation2 in C++. valueForProperty is the only row
// with a setter: assigning to it calls setProperty with the object, the key and then the assigned
// value.
REALmethodDefinition methods[] = {
    {.function = proc(bitmap::ConstructorPicture),
     .declaration = "Constructor(pic as Picture)",
     .flags = kFlagDeferredConsole},
    {.function = proc(bitmap::initWithBitmapDataPlanes),
     .declaration = "Constructor(pixelsWide as integer, pixelsHigh as integer, bitsPerSample as "
                    "integer, samplesPerPixel as integer, hasAlpha as boolean, colorSpaceName as "
                    "string, bytesPerRow as integer, bitsPerPixel as integer)",
     .flags = kFlagConsole},
    {.function = proc(bitmap::initWithData),
     .declaration = "Constructor(data as Memoryblock)",
     .flags = kFlagConsole},
    {.function = proc(bitmap::canBeCompressedUsing),
     .declaration = "canBeCompressedUsing(compression as integer) as Boolean",
     .flags = kFlagConsole},
    {.function = proc(bitmap::bitmapImageRepByRetaggingWithColorSpace),
     .declaration = "bitmapImageRepByRetaggingWithColorSpace(newSpace as NSColorSpaceVOQ) as "
                    "NSBitmapImageRepVOQ",
     .flags = kFlagConsole},
    {.function = proc(bitmap::TIFFRepresentation),
     .declaration = "TIFFRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(bitmap::valueForProperty),
     .setter = proc(bitmap::setProperty),
     .declaration = "valueForProperty(key as string) as Variant",
     .flags = kFlagConsole},
    {.function = proc(bitmap::PNGRepresentation),
     .declaration = "PNGRepresentation(properties as dictionary = nil) as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(bitmap::GIFRepresentation),
     .declaration = "GIFRepresentation(properties as dictionary = nil) as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(bitmap::BMPRepresentation),
     .declaration = "BMPRepresentation(properties as dictionary = nil) as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(bitmap::JPEGRepresentation),
     .declaration = "JPEGRepresentation(properties as dictionary = nil) as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(bitmap::TIFFRepresentation2),
     .declaration = "TIFFRepresentation(properties as dictionary = nil) as Memoryblock",
     .flags = kFlagConsole},
};

// TIFF compressions, file types, load states and bitmap formats, as AppKit numbers them.
REALconstant constants[] = {
    {.declaration = "NSTIFFCompressionNone = 1"},
    {.declaration = "NSTIFFCompressionCCITTFAX3 = 3"},
    {.declaration = "NSTIFFCompressionCCITTFAX4 = 4"},
    {.declaration = "NSTIFFCompressionLZW = 5"},
    {.declaration = "NSTIFFCompressionJPEG = 6"},
    {.declaration = "NSTIFFCompressionNEXT = 32766"},
    {.declaration = "NSTIFFCompressionPackBits = 32773"},
    {.declaration = "NSTIFFCompressionOldJPEG = 32865"},
    {.declaration = "NSTIFFFileType = 0"},
    {.declaration = "NSBMPFileType = 1"},
    {.declaration = "NSGIFFileType = 2"},
    {.declaration = "NSJPEGFileType = 3"},
    {.declaration = "NSPNGFileType = 4"},
    {.declaration = "NSJPEG2000FileType = 5"},
    {.declaration = "NSImageRepLoadStatusUnknownType = -1"},
    {.declaration = "NSImageRepLoadStatusReadingHeader = -2"},
    {.declaration = "NSImageRepLoadStatusWillNeedAllData = -3"},
    {.declaration = "NSImageRepLoadStatusInvalidData = -4"},
    {.declaration = "NSImageRepLoadStatusUnexpectedEOF = -5"},
    {.declaration = "NSImageRepLoadStatusCompleted = -6"},
    {.declaration = "NSAlphaFirstBitmapFormat = 1"},
    {.declaration = "NSAlphaNonpremultipliedBitmapFormat = 2"},
    {.declaration = "NSFloatingPointSamplesBitmapFormat = 4"},
};

// Shared methods are called without an object, and the ones here return a new host object instead
// of filling an existing one. The last two differ in their argument: a CGImage held in a variant,
// or its handle as an Integer, for which the host name imageRepWithCGImageRef leads to
// imageRepWithCGImageHandle. With the 14 key getters appended, the host sees 17 shared methods,
// these three first.
REALmethodDefinition factories[] = {
    {.function = proc(bitmap::imageRepWithData),
     .declaration = "imageRepWithData(data as Memoryblock) as NSBitmapImageRepVOQ",
     .flags = kFlagConsole},
    {.function = proc(bitmap::imageRepWithCGImage),
     .declaration = "imageRepWithCGImage(CGImage as variant) as NSBitmapImageRepVOQ",
     .flags = kFlagConsole},
    {.function = proc(bitmap::imageRepWithCGImageHandle),
     .declaration = "imageRepWithCGImageRef(CGImageHandle as Integer) as NSBitmapImageRepVOQ",
     .flags = kFlagConsole},
};

// The factories, then the 14 property-key getters.
auto sharedMethods = FollowedBy(factories, bitmap::PropertyKeyGetters());

}  // namespace

// dataSize stays 0 because the accessors find the handle through NSImageRepVOQClass, so storage
// added here would not be seen by them. The constructor and destructor fields are left null for
// the same reason: setup and release belong to the superclass record. The counts are taken from
// the tables, so a new row needs no change here. The record keeps pointers to the tables, not
// copies, so these need static lifetime, and it stands after sharedMethods so that data() and
// size() are read from an initialised object.
REALclassDefinition NSBitmapImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSBitmapImageRepVOQ",
    .superName = "NSImageRepVOQ",
    .dataSize = 0,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .constants = constants,
    .constantCount = std::size(constants),
    .flags = kFlagConsole,
    .sharedMethods = sharedMethods.data(),
    .sharedMethodCount = sharedMethods.size(),
};

}  // namespace voq
