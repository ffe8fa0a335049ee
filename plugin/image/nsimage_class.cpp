// The NSImageVOQ host class: its record and declaration tables, in registration order,
// and its life cycle: the constructor and destructor the host calls and the
// "Constructor" without arguments.
#include <iterator>

#include "appkit/ns_image.h"
#include "frame/cocoa_init.h"
#include "frame/handle_property.h"
#include "frame/host_exceptions.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"
#include "frame/standard_exceptions.h"
#include "image/handle_ownership.h"
#include "image/image_encoding.h"
#include "image/image_factories.h"
#include "image/image_names.h"
#include "image/threaded_image_methods.h"

namespace voq {

namespace {

// Runs before any Constructor; the handle is 0.
void NSImageConstructor(REALobject) noexcept { CatchStandardExceptions(CocoaInit); }

// Gives up the image the object holds and leaves it empty, inside a local pool.
// Whatever Handle holds is owned by the object, also a value host code wrote there.
void NSImageDestructor(REALobject object) noexcept {
  DestroyHandleObject(object, NSImageVOQClass, /*withPool=*/true);
}

// "Constructor": a new empty NSImage, once per object.
void ConstructorEmpty(REALobject object) noexcept {
  CatchStandardExceptions([&] {
    HandleData* data = ClassData<HandleData>(object, NSImageVOQClass);
    if (data->handle) {
      RaiseException(kUnsupportedOperationException,
                     "Constructor called too often. Object is already initialized.");
      return;
    }
    CocoaInit();
    NSExceptionGuardWithPool([&] { AdoptHandle(object, data, NSImage::alloc()->init()); });
  });
}

REALproperty properties[] = {
    HandleProperty(),
};

REALmethodDefinition methods[] = {
    {.function = proc(GIFRepresentationVOQ_MT),
     .declaration = "GIFRepresentationMT as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(BMPRepresentationVOQ_MT),
     .declaration = "BMPRepresentationMT as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(PNGRepresentationVOQ_MT),
     .declaration = "PNGRepresentationMT as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(JPEGRepresentationWithCompressionFactorVOQ_MT),
     .declaration = "JPEGRepresentationWithCompressionFactorMT(factor as double) as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(JPEGRepresentationVOQ_MT),
     .declaration = "JPEGRepresentationMT as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(TIFFRepresentation_MT),
     .declaration = "TIFFRepresentationMT as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(TIFFRepresentationUsingCompression_MT),
     .declaration =
         "TIFFRepresentationUsingCompressionMT(comp as integer, factor as double) as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(GIFRepresentationVOQ),
     .declaration = "GIFRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(BMPRepresentationVOQ),
     .declaration = "BMPRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(PNGRepresentationVOQ),
     .declaration = "PNGRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(JPEGRepresentationVOQ),
     .declaration = "JPEGRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(JPEGRepresentationWithCompressionFactorVOQ),
     .declaration = "JPEGRepresentationWithCompressionFactor(factor as double) as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(ConstructorEmpty), .declaration = "Constructor", .flags = kFlagConsole},
    {.function = proc(TIFFRepresentation),
     .declaration = "TIFFRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(TIFFRepresentationUsingCompression),
     .declaration =
         "TIFFRepresentationUsingCompression(comp as integer, factor as double) as Memoryblock",
     .flags = kFlagConsole},
};

// Cache modes (the values cacheMode takes and gives) and the load states of AppKit.
REALconstant constants[] = {
    {.declaration = "NSImageCacheDefault=0"},
    {.declaration = "NSImageCacheAlways=1"},
    {.declaration = "NSImageCacheBySize=2"},
    {.declaration = "NSImageCacheNever=3"},
    {.declaration = "NSImageLoadStatusCompleted=0"},
    {.declaration = "NSImageLoadStatusCancelled=1"},
    {.declaration = "NSImageLoadStatusInvalidData=2"},
    {.declaration = "NSImageLoadStatusUnexpectedEOF=3"},
    {.declaration = "NSImageLoadStatusReadError=4"},
};

REALmethodDefinition factories[] = {
    {.function = proc(imageWithCGImage),
     .declaration = "imageWithCGImage(CGImage as variant, width as double = 0, height as double = "
                    "0) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithDataS),
     .declaration = "imageWithData(data as string) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithDataM),
     .declaration = "imageWithData(data as memoryblock) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithContentsOfURLFile),
     .declaration = "imageWithContentsOfFile(file as folderitem) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithContentsOfPath),
     .declaration = "imageWithContentsOfPath(path as string) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithDataSMT),
     .declaration = "imageWithDataMT(data as string) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithDataMMT),
     .declaration = "imageWithDataMT(data as memoryblock) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithContentsOfURLFileMT),
     .declaration = "imageWithContentsOfFileMT(file as folderitem) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithContentsOfPathMT),
     .declaration = "imageWithContentsOfPathMT(path as string) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithContentsOfURL),
     .declaration = "imageWithContentsOfURL(URL as string) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithContentsOfURLMT),
     .declaration = "imageWithContentsOfURLMT(URL as string) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageWithHandle),
     .declaration = "imageWithHandle(Handle as Integer) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageUnfilteredFileTypes),
     .declaration = "imageUnfilteredFileTypes as string()",
     .flags = kFlagConsole},
    {.function = proc(imageUnfilteredPasteboardTypes),
     .declaration = "imageUnfilteredPasteboardTypes as string()",
     .flags = kFlagConsole},
    {.function = proc(imageFileTypes),
     .declaration = "imageFileTypes as string()",
     .flags = kFlagConsole},
    {.function = proc(imagePasteboardTypes),
     .declaration = "imagePasteboardTypes as string()",
     .flags = kFlagConsole},
    {.function = proc(imageTypes), .declaration = "imageTypes as string()", .flags = kFlagConsole},
    {.function = proc(imageUnfilteredTypes),
     .declaration = "imageUnfilteredTypes as string()",
     .flags = kFlagConsole},
    {.function = proc(imageNamed),
     .declaration = "imageNamed(name as string) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(canInitWithPasteboard),
     .declaration = "canInitWithPasteboard as boolean",
     .flags = kFlagConsole},
};

// The factories, then the 60 image-name getters.
auto sharedMethods = WithImageNameGetters(factories);

}  // namespace

REALclassDefinition NSImageVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSImageVOQ",
    .dataSize = sizeof(HandleData),
    .constructor = NSImageConstructor,
    .destructor = NSImageDestructor,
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
