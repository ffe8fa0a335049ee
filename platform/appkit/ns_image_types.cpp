// The image types this platform reads (those of the registered representation
// classes), and images from the pasteboard.
#include "appkit/ns_image.h"
#include "appkit/ns_image_rep.h"
#include "appkit/ns_pasteboard.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "objc/autorelease_pool.h"

NSArray* NSImage::imageUnfilteredFileTypes() { return NSImageRep::imageUnfilteredFileTypes(); }
NSArray* NSImage::imageFileTypes() { return NSImageRep::imageFileTypes(); }
NSArray* NSImage::imageUnfilteredTypes() { return NSImageRep::imageUnfilteredTypes(); }
NSArray* NSImage::imageTypes() { return NSImageRep::imageTypes(); }

// The representations' pasteboard types, and a file URL, whose file is read.
NSArray* NSImage::imageUnfilteredPasteboardTypes() {
  return NSImageRep::imageUnfilteredPasteboardTypes()->arrayByAddingObject(NSPasteboardTypeFileURL);
}

NSArray* NSImage::imagePasteboardTypes() {
  return NSImageRep::imagePasteboardTypes()->arrayByAddingObject(NSPasteboardTypeFileURL);
}

BOOL NSImage::canInitWithPasteboard(NSPasteboard* pasteboard) {
  if (!pasteboard) return NO;
  objc::AutoreleasePool pool;
  return pasteboard->availableTypeFromArray(imageUnfilteredPasteboardTypes()) ? YES : NO;
}

NSImage* NSImage::initWithPasteboard(NSPasteboard* pasteboard) {
  objc::AutoreleasePool pool;
  NSString* type =
      pasteboard ? pasteboard->availableTypeFromArray(NSImageRep::imageUnfilteredPasteboardTypes())
                 : nullptr;
  if (NSData* data = type ? pasteboard->dataForType(type) : nullptr) return initWithData(data);
  NSString* fileURL = pasteboard ? pasteboard->stringForType(NSPasteboardTypeFileURL) : nullptr;
  // A file-URL entry names a local file; anything else in it is not fetched.
  NSURL* url = fileURL ? NSURL::URLWithString(fileURL) : nullptr;
  if (url && url->isFileURL()) return initWithContentsOfURL(url);
  release();
  return nullptr;
}
