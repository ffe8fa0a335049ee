/*
 * Replaces the image inside an existing host object with one made from a file, a URL string, a
 * memory block, a size, the pasteboard or an icon. Each method gives ReinitialiseImage a lambda
 * returning an NSImage with one reference, or null. The old image is already released when the
 * lambda runs, so a failure cannot bring it back.
 */
#include "image/image_init.h"

#include "appkit/ns_image.h"
#include "appkit/ns_pasteboard.h"
#include "bridge/rb_files.h"
#include "bridge/rb_memory_blocks.h"
#include "bridge/rb_strings.h"
#include "carbon/icons.h"
#include "corefoundation/cf_url.h"
#include "foundation/ns_data.h"
#include "image/image_reinit.h"

namespace voq {

namespace {

// The alloc/init forms: nil when there is no argument.
template <class Argument, class Init>
NSImage* newImageWith(Argument* argument, Init init) {
  // alloc is reached only with an argument, so a null one leaves no half-made image behind. The
  // init method comes as a member pointer, which lets the URL and data forms share this test.
  return argument ? (NSImage::alloc()->*init)(argument) : nullptr;
}

}  // namespace

RBBoolean initWithContentsOfURLfolderitem(REALobject object, REALfolderItem file) noexcept {
  return ReinitialiseImage(
      object, [&] { return newImageWith(NewNSURLfile(file), &NSImage::initWithContentsOfURL); });
}

RBBoolean initWithContentsOfURLstring(REALobject object, REALstring url) noexcept {
  return ReinitialiseImage(object, [&]() -> NSImage* {
    CFStringRef text = RBString2CFString(url);
    if (!text) return nullptr;
    CFURLRef address = CFURLCreateWithString(kCFAllocatorDefault, text, nullptr);
    CFRelease(text);
    // Text that does not parse as a URL gives null here; leaving now keeps null away from
    // CFAutorelease.
    if (!address) return nullptr;
    CFAutorelease(address);
    return NSImage::alloc()->initWithContentsOfURL(address);
  });
}

RBBoolean initWithData(REALobject object, REALmemoryBlock data) noexcept {
  return ReinitialiseImage(object,
                           [&] { return newImageWith(NewNSData(data), &NSImage::initWithData); });
}

RBBoolean initWithDataIgnoringOrientation(REALobject object, REALmemoryBlock data) noexcept {
  return ReinitialiseImage(object, [&] {
    return newImageWith(NewNSData(data), &NSImage::initWithDataIgnoringOrientation);
  });
}

RBBoolean initWithSize(REALobject object, double width, double height) noexcept {
  return ReinitialiseImage(object, [&] {
    // Where CGFloat is a double the casts change nothing; where it is a float the values are
    // rounded.
    return NSImage::alloc()->initWithSize(
        NSMakeSize(static_cast<CGFloat>(width), static_cast<CGFloat>(height)));
  });
}

RBBoolean initWithPasteboard(REALobject object) noexcept {
  return ReinitialiseImage(object, [] {
    return NSImage::alloc()->initWithPasteboard(NSPasteboard::generalPasteboard());
  });
}

RBBoolean initWithIconRef(REALobject object, RBInteger iconHandle) noexcept {
  return ReinitialiseImage(object, [&] {
    // Nothing here releases the icon, so a reference the caller holds stays the caller's.
    return NSImage::alloc()->initWithIconRef(reinterpret_cast<IconRef>(iconHandle));
  });
}

// Without a result, a failed construction shows only as an object that holds no image.
void ConstructorData(REALobject object, REALmemoryBlock data) noexcept {
  initWithData(object, data);
}

void ConstructorSize(REALobject object, double width, double height) noexcept {
  initWithSize(object, width, height);
}

void ConstructorFolderItem(REALobject object, REALfolderItem file) noexcept {
  initWithContentsOfURLfolderitem(object, file);
}

}  // namespace voq
