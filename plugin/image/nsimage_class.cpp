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
#include "image/accessor.h"
#include "image/handle_ownership.h"
#include "image/image_encoding.h"
#include "image/image_factories.h"
#include "image/image_init.h"
#include "image/image_names.h"
#include "image/image_picture_export.h"
#include "image/image_picture_init.h"
#include "image/image_properties.h"
#include "image/image_reinit.h"
#include "image/image_transform.h"
#include "image/threaded_image_methods.h"

namespace voq {

// Gives up the image the object holds and leaves it empty, inside a local pool.
// Whatever Handle holds is owned by the object, also a value host code wrote there.
void NSImageDestructor(REALobject object) noexcept {
  DestroyHandleObject(object, NSImageVOQClass, /*withPool=*/true);
}

namespace {

// Runs before any Constructor; the handle is 0.
void NSImageConstructor(REALobject) noexcept { CatchStandardExceptions(CocoaInit); }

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

constexpr RBWord kPropertyFlags = kFlagProperty | kFlagConsole;

REALproperty properties[] = {
    HandleProperty(),
    {.name = "cacheMode",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::cacheMode>),
     .setter = proc(ImageSetter<&NSImage::setCacheMode>)},
    {.name = "isTemplate",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::isTemplate>),
     .setter = proc(ImageSetter<&NSImage::setTemplate>)},
    {.name = "size",
     .type = "NSSizeVOQ",
     .flags = kPropertyFlags,
     .getter = proc(size),
     .setter = proc(setSize)},
    {.name = "height", .type = "Double", .flags = kPropertyFlags, .getter = proc(height)},
    {.name = "width", .type = "Double", .flags = kPropertyFlags, .getter = proc(width)},
    {.name = "isFlipped",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::isFlipped>),
     .setter = proc(ImageSetter<&NSImage::setFlipped>)},
    {.name = "isValid",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::isValid>)},
    {.name = "Name",
     .type = "String",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::name>)},
    {.name = "MinimumPixelWidth",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(MinimumWidth)},
    {.name = "MinimumPixelHeight",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(MinimumHeight)},
    {.name = "MaximumPixelWidth",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(MaximumWidth)},
    {.name = "MaximumPixelHeight",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(MaximumHeight)},
    {.name = "RepresentationsCount",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(representationsCount)},
    {.name = "cacheDepthMatchesImageDepth",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::cacheDepthMatchesImageDepth>),
     .setter = proc(ImageSetter<&NSImage::setCacheDepthMatchesImageDepth>)},
    {.name = "usesEPSOnResolutionMismatch",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::usesEPSOnResolutionMismatch>),
     .setter = proc(ImageSetter<&NSImage::setUsesEPSOnResolutionMismatch>)},
    {.name = "prefersColorMatch",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::prefersColorMatch>),
     .setter = proc(ImageSetter<&NSImage::setPrefersColorMatch>)},
    {.name = "accessibilityDescription",
     .type = "String",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::accessibilityDescription>),
     .setter = proc(ImageSetter<&NSImage::setAccessibilityDescription>)},
    {.name = "EXIFData", .type = "Dictionary", .flags = kPropertyFlags, .getter = proc(EXIFData)},
    {.name = "backgroundColor",
     .type = "NSColorVOQ",
     .flags = kPropertyFlags,
     .getter = proc(backgroundColor),
     .setter = proc(setBackgroundColor)},
    {.name = "isCachedSeparately",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::isCachedSeparately>),
     .setter = proc(ImageSetter<&NSImage::setCachedSeparately>)},
    {.name = "isDataRetained",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::isDataRetained>),
     .setter = proc(ImageSetter<&NSImage::setDataRetained>)},
    {.name = "matchesOnMultipleResolution",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::matchesOnMultipleResolution>),
     .setter = proc(ImageSetter<&NSImage::setMatchesOnMultipleResolution>)},
    {.name = "scalesWhenResized",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(ImageGetter<&NSImage::scalesWhenResized>),
     .setter = proc(ImageSetter<&NSImage::setScalesWhenResized>)},
};

REALmethodDefinition methods[] = {
    {.function = proc(cancelIncrementalLoad),
     .declaration = "cancelIncrementalLoad",
     .flags = kFlagConsole},
    {.function = proc(recache), .declaration = "recache", .flags = kFlagConsole},
    {.function = proc(addRepresentation),
     .declaration = "addRepresentation(img as NSImageRepVOQ)",
     .flags = kFlagConsole},
    {.function = proc(removeRepresentation),
     .declaration = "removeRepresentation(img as NSImageRepVOQ)",
     .flags = kFlagConsole},
    {.function = proc(CopyPictureRectAlpha),
     .declaration = "CopyPictureWithAlphaRect(x as integer, y as integer, w as integer, h as "
                    "integer) as picture",
     .flags = kFlagDeferredConsole},
    {.function = proc(CopyPictureAlpha),
     .declaration = "CopyPictureWithAlpha as picture",
     .flags = kFlagDeferredConsole},
    {.function = proc(CopyPictureRect),
     .declaration = "CopyPictureRect(x as integer, y as integer, w as integer, h as integer, "
                    "CGColorSpace as Variant = nil, BackgroundColor as NSColorVOQ = nil) as "
                    "picture",
     .flags = kFlagDeferredConsole},
    {.function = proc(CopyPicture),
     .declaration = "CopyPicture(CGColorSpace as Variant = nil, BackgroundColor as NSColorVOQ = "
                    "nil) as picture",
     .flags = kFlagDeferredConsole},
    {.function = proc(CopyPictureMask),
     .declaration = "CopyMask as picture",
     .flags = kFlagDeferredConsole},
    {.function = proc(CopyPictureWithMask),
     .declaration = "CopyPictureWithMask(CGColorSpace as Variant = nil) as picture",
     .flags = kFlagDeferredConsole},
    {.function = proc(imageByScalingToSize1),
     .declaration = "imageByScalingToSize(width as double, height as double) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageByFadingToFraction),
     .declaration = "imageByFadingToFraction(fraction as double) as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageByScalingToSize2),
     .declaration = "imageByScalingToSize(width as double, height as double, fraction as double) "
                    "as NSImageVOQ",
     .flags = kFlagConsole},
    {.function = proc(imageByScalingToSize3),
     .declaration = "imageByScalingToSize(width as double, height as double, fraction as double, "
                    "flip as boolean, proportionally as boolean) as NSImageVOQ",
     .flags = kFlagConsole},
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
    {.function = proc(ConstructorPicture),
     .declaration = "Constructor(image as Picture, mask as picture = nil)",
     .flags = kFlagDeferredConsole},
    {.function = proc(ConstructorData),
     .declaration = "Constructor(data as memoryblock)",
     .flags = kFlagConsole},
    {.function = proc(ConstructorSize),
     .declaration = "Constructor(width as double, height as double)",
     .flags = kFlagConsole},
    {.function = proc(ConstructorEmpty), .declaration = "Constructor", .flags = kFlagConsole},
    {.function = proc(ConstructorFolderItem),
     .declaration = "Constructor(file as folderitem)",
     .flags = kFlagConsole},
    {.function = proc(RepresentationHeight),
     .declaration = "RepresentationHeight(index as integer) as integer",
     .flags = kFlagConsole},
    {.function = proc(RepresentationWidth),
     .declaration = "RepresentationWidth(index as integer) as integer",
     .flags = kFlagConsole},
    {.function = proc(representations),
     .declaration = "representations as NSImageRepVOQ()",
     .flags = kFlagConsole},
    {.function = proc(TIFFRepresentation),
     .declaration = "TIFFRepresentation as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(TIFFRepresentationUsingCompression),
     .declaration =
         "TIFFRepresentationUsingCompression(comp as integer, factor as double) as Memoryblock",
     .flags = kFlagConsole},
    {.function = proc(setName),
     .declaration = "setName(value as String) as Boolean",
     .flags = kFlagConsole},
    {.function = proc(setSizeXY),
     .declaration = "setSize(width as double, height as double)",
     .flags = kFlagConsole},
    {.function = proc(initWithContentsOfURLfolderitem),
     .declaration = "initWithContentsOfURL(file as folderitem) as boolean",
     .flags = kFlagConsole},
    {.function = proc(initWithContentsOfURLstring),
     .declaration = "initWithContentsOfURL(url as string) as boolean",
     .flags = kFlagConsole},
    {.function = proc(initWithData),
     .declaration = "initWithData(data as memoryblock) as boolean",
     .flags = kFlagConsole},
    {.function = proc(initWithDataIgnoringOrientation),
     .declaration = "initWithDataIgnoringOrientation(data as memoryblock) as boolean",
     .flags = kFlagConsole},
    {.function = proc(initWithPicture),
     .declaration = "initWithPicture(img as picture, mask as picture = nil) as boolean",
     .flags = kFlagDeferredConsole},
    {.function = proc(initWithSize),
     .declaration = "initWithSize(width as double, height as double) as boolean",
     .flags = kFlagConsole},
    {.function = proc(initWithPasteboard),
     .declaration = "initWithPasteboard as boolean",
     .flags = kFlagConsole},
    {.function = proc(initWithIconRef),
     .declaration = "initWithIconRef(IconHandle as integer) as boolean",
     .flags = kFlagConsole},
    {.function = proc(DrawIntoCGContextAtPoint),
     .declaration = "DrawIntoCGContextAtPoint(cgcontext as integer, x as double, y as double, sx "
                    "as double, sy as double, SourceW as double, SourceH as double, operation as "
                    "integer, fraction as double) as boolean",
     .flags = kFlagConsole},
    {.function = proc(DrawIntoCGContextAtRect),
     .declaration = "DrawIntoCGContextAtRect(cgcontext as integer, x as double, y as double, w as "
                    "double, h as double, SourceX as double, SourceY as double, SourceW as double, "
                    "SourceH as double, operation as integer, fraction as double) as boolean",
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
