// The NSImageRepVOQ host class, superclass of the four representation classes: its
// record and declaration tables, in registration order, the constructor and destructor
// the host calls (for the subclasses too), and the members every representation has.
#include <iterator>

#include "appkit/ns_image_rep.h"
#include "bridge/geometry_wrappers.h"
#include "bridge/rb_memory_blocks.h"
#include "frame/cocoa_init.h"
#include "frame/handle_property.h"
#include "frame/plugin_classes.h"
#include "frame/standard_exceptions.h"
#include "image/cgfloat.h"
#include "image/handle_ownership.h"
#include "reps/rep_accessor.h"

namespace voq {

namespace {

// Runs for this class and its four subclasses before anything else; the handle is 0.
void NSImageRepConstructor(REALobject) noexcept { CatchStandardExceptions(CocoaInit); }

// Gives up the representation the object holds and leaves it empty, without a local
// pool.
void NSImageRepDestructor(REALobject object) noexcept {
  DestroyHandleObject(object, NSImageRepVOQClass, /*withPool=*/false);
}

// The temporary name goes into the caller's pool.
void setColorSpaceName(REALobject object, RBInteger, REALstring name) noexcept {
  RepAccessor<NSImageRep>(object,
                          [&](NSImageRep* rep) { rep->setColorSpaceName(NameOrNil(name)); });
}

double height(REALobject object, RBInteger) noexcept {
  return RepAccessor<NSImageRep>(object,
                                 [](NSImageRep* rep) { return double(rep->size().height); });
}

double width(REALobject object, RBInteger) noexcept {
  return RepAccessor<NSImageRep>(object, [](NSImageRep* rep) { return double(rep->size().width); });
}

// A new NSSizeVOQ, 0 by 0 for an empty object; nil only when the host has no such class.
REALobject size(REALobject object, RBInteger) noexcept {
  return RepAccessorOrEmpty<NSImageRep>(
      object, [](NSImageRep* rep) { return NewNSSizeVOQ(rep ? rep->size() : NSZeroSize); });
}

// A nil size object is 0 by 0.
void setSize(REALobject object, RBInteger, REALobject size) noexcept {
  RepAccessor<NSImageRep>(object, [&](NSImageRep* rep) { rep->setSize(GetNSSize(size)); });
}

void setSizeXY(REALobject object, double width, double height) noexcept {
  RepAccessor<NSImageRep>(object, [&](NSImageRep* rep) {
    rep->setSize(NSMakeSize(NarrowToCGFloat(width), NarrowToCGFloat(height)));
  });
}

// "Constructor": the subclasses' constructors and factories fill the handle, never this.
void Constructor(REALobject) noexcept {}

// Whether a registered representation class reads the data (nil for a nil block).
RBBoolean canInitWithData(REALmemoryBlock data) noexcept {
  return CatchStandardExceptions([&] {
    return NSExceptionGuardWithPool(
        [&]() -> RBBoolean { return NSImageRep::canInitWithData(NewNSData(data)) ? 1 : 0; });
  });
}

constexpr RBWord kPropertyFlags = kFlagProperty | kFlagConsole;

REALproperty properties[] = {
    HandleProperty(),
    {.name = "bitsPerSample",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSImageRep::bitsPerSample>),
     .setter = proc(RepSetter<&NSImageRep::setBitsPerSample>)},
    {.name = "pixelsWide",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSImageRep::pixelsWide>),
     .setter = proc(RepSetter<&NSImageRep::setPixelsWide>)},
    {.name = "pixelsHigh",
     .type = "Integer",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSImageRep::pixelsHigh>),
     .setter = proc(RepSetter<&NSImageRep::setPixelsHigh>)},
    {.name = "colorSpaceName",
     .type = "String",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSImageRep::colorSpaceName>),
     .setter = proc(setColorSpaceName)},
    {.name = "hasAlpha",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSImageRep::hasAlpha>),
     .setter = proc(RepSetter<&NSImageRep::setAlpha>)},
    {.name = "isOpaque",
     .type = "Boolean",
     .flags = kPropertyFlags,
     .getter = proc(RepGetter<&NSImageRep::isOpaque>),
     .setter = proc(RepSetter<&NSImageRep::setOpaque>)},
    {.name = "height", .type = "Double", .flags = kPropertyFlags, .getter = proc(height)},
    {.name = "width", .type = "Double", .flags = kPropertyFlags, .getter = proc(width)},
    {.name = "size",
     .type = "NSSizeVOQ",
     .flags = kPropertyFlags,
     .getter = proc(size),
     .setter = proc(setSize)},
};

REALmethodDefinition methods[] = {
    {.function = proc(setSizeXY),
     .declaration = "setSize(width as double, height as double)",
     .flags = kFlagConsole},
    {.function = proc(Constructor),
     .declaration = "Constructor",
     .flags = kFlagDefaultConstructor | kFlagConsole},
};

REALconstant constants[] = {{.declaration = "NSImageRepMatchesDevice = 0"}};

REALmethodDefinition sharedMethods[] = {
    {.function = proc(canInitWithData),
     .declaration = "canInitWithData(data as memoryblock) as Boolean",
     .flags = kFlagConsole},
};

}  // namespace

REALclassDefinition NSImageRepVOQClass = {
    .version = kPreparedRecordVersion,
    .name = "NSImageRepVOQ",
    .dataSize = sizeof(HandleData),
    .constructor = NSImageRepConstructor,
    .destructor = NSImageRepDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .constants = constants,
    .constantCount = std::size(constants),
    .flags = kFlagConsole,
    .sharedMethods = sharedMethods,
    .sharedMethodCount = std::size(sharedMethods),
};

}  // namespace voq
