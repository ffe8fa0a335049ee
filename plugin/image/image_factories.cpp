#include "image/image_factories.h"

#include "appkit/ns_image.h"
#include "bridge/cf_object_wrappers.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_data.h"
#include "bridge/rb_files.h"
#include "bridge/rb_memory_blocks.h"
#include "bridge/rb_strings.h"
#include "corefoundation/cf_url.h"
#include "coregraphics/cg_image.h"
#include "foundation/ns_data.h"
#include "foundation/ns_url.h"
#include "frame/cocoa_init.h"
#include "frame/host_exceptions.h"
#include "frame/nsexception_guard.h"
#include "frame/standard_exceptions.h"
#include "image/cgfloat.h"

namespace voq {

namespace {

// The frame of the loading factories: CocoaInit, then, inside the guard with a local
// pool, the image `load` makes (one reference, or null) wrapped; the wrapper keeps the
// only reference the plug-in holds.
template <class Load>
REALobject LoadImage(Load&& load) {
  CocoaInit();
  return NSExceptionGuardWithPool([&]() -> REALobject {
    objc::Ref<NSImage> image = objc::Ref<NSImage>::adopt(load());
    return NewNSImageVOQ(image.get());
  });
}

// A loading factory whose one argument must not be nil: "NilObjectException" with
// `nilMessage` for a nil one, otherwise LoadImage.
template <class Argument, class Load>
REALobject LoadImageFrom(Argument argument, const char* nilMessage, Load&& load) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    if (!argument) {
      RaiseException(kNilObjectException, nilMessage);
      return nullptr;
    }
    return LoadImage(load);
  });
}

}  // namespace

REALobject imageWithCGImage(REALobject cgImage, double width, double height) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    if (!cgImage) {
      RaiseException(kNilObjectException, "Image is nil");
      return nullptr;
    }
    CocoaInit();
    return NSExceptionGuardWithPool([&]() -> REALobject {
      if (!IsCGImageVOQ(cgImage)) {
        RaiseException(kIllegalCastException, "CGImage must be a CGImageVOQ!");
        return nullptr;
      }
      CGImageRef image = GetCGImageRef(cgImage);
      if (!image) {
        RaiseException(kNilObjectException, "Image is nil");
        return nullptr;
      }
      if (!(width > 0)) width = static_cast<double>(CGImageGetWidth(image));
      if (!(height > 0)) height = static_cast<double>(CGImageGetHeight(image));
      NSSize size = NSMakeSize(NarrowToCGFloat(width), NarrowToCGFloat(height));
      objc::Ref<NSImage> made =
          objc::Ref<NSImage>::adopt(NSImage::alloc()->initWithCGImage_size(image, size));
      return NewNSImageVOQ(made.get());
    });
  });
}

REALobject imageWithDataS(REALstring data) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    // The host hands code's "" over as nil.
    if (!data) {
      RaiseException(kNilObjectException, "String is empty");
      return nullptr;
    }
    // The string stays locked until the image is made and wrapped.
    rbData bytes(data);
    return LoadImage([&] {
      return NSImage::alloc()->initWithData(
          NSData::dataWithBytes_length(bytes.bytes, bytes.length));
    });
  });
}

REALobject imageWithDataM(REALmemoryBlock data) noexcept {
  return LoadImageFrom(data, "Memoryblock is nil",
                       [&] { return NSImage::alloc()->initWithData(NewNSData(data)); });
}

REALobject imageWithContentsOfURLFile(REALfolderItem file) noexcept {
  return LoadImageFrom(file, "folderitem is nil",
                       [&] { return NSImage::alloc()->initWithContentsOfURL(NewNSURLfile(file)); });
}

REALobject imageWithContentsOfPath(REALstring path) noexcept {
  return LoadImageFrom(path, "Path is empty",
                       [&] { return NSImage::alloc()->initWithContentsOfFile(NewNSString(path)); });
}

REALobject imageWithContentsOfURL(REALstring url) noexcept {
  return LoadImageFrom(url, "URL is empty", [&] {
    CFStringRef text = RBString2CFString(url);
    CFURLRef address = text ? CFURLCreateWithString(kCFAllocatorDefault, text, nullptr) : nullptr;
    if (text) CFRelease(text);
    if (address) CFAutorelease(address);
    return NSImage::alloc()->initWithContentsOfURL(address);
  });
}

REALobject imageWithHandle(RBInteger handle) noexcept {
  return CatchStandardExceptions([&]() -> REALobject {
    if (!handle) {
      RaiseException(kNilObjectException, "Handle is zero");
      return nullptr;
    }
    CocoaInit();
    return NSExceptionGuardWithPool(
        [&] { return NewNSImageVOQ(reinterpret_cast<NSImage*>(handle)); });
  });
}

}  // namespace voq
