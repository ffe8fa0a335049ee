// The image types this platform reads, and images from the pasteboard.
#include <initializer_list>

#include "appkit/ns_image.h"
#include "appkit/ns_pasteboard.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "objc/autorelease_pool.h"

namespace {

NSArray* strings(std::initializer_list<const char*> texts) {
  NSMutableArray* array = NSMutableArray::arrayWithCapacity(texts.size());
  for (const char* text : texts) array->addObject(NSString::stringWithUTF8String(text));
  return array;
}

// Pasteboard types holding image data, in the order initWithPasteboard prefers them.
NSArray* dataPasteboardTypes() {
  return NSArray::arrayWithObjects({NSPasteboardTypeTIFF, NSTIFFPboardType, NSPasteboardTypePNG,
                                    NSString::stringWithUTF8String("public.jpeg"),
                                    NSString::stringWithUTF8String("com.compuserve.gif"),
                                    NSString::stringWithUTF8String("com.microsoft.bmp")});
}

}  // namespace

// Extensions and HFS file types of TIFF, PNG, GIF, JPEG and BMP: the formats the
// bitmap representation decodes.
NSArray* NSImage::imageUnfilteredFileTypes() {
  return strings({"tiff", "tif", "png", "gif", "jpg", "jpeg", "jpe", "jfif", "bmp", "dib",
                  "'TIFF'", "'PNGf'", "'GIFf'", "'JPEG'", "'BMP '", "'BMPf'"});
}

// No filter services here: the filtered lists are the unfiltered ones.
NSArray* NSImage::imageFileTypes() { return imageUnfilteredFileTypes(); }

NSArray* NSImage::imageUnfilteredTypes() {
  return strings({"public.tiff", "public.png", "com.compuserve.gif", "public.jpeg",
                  "com.microsoft.bmp"});
}

NSArray* NSImage::imageTypes() { return imageUnfilteredTypes(); }

NSArray* NSImage::imageUnfilteredPasteboardTypes() {
  NSMutableArray* types = dataPasteboardTypes()->mutableCopy();
  types->addObject(NSPasteboardTypeFileURL);
  return static_cast<NSArray*>(types->autorelease());
}

NSArray* NSImage::imagePasteboardTypes() { return imageUnfilteredPasteboardTypes(); }

BOOL NSImage::canInitWithPasteboard(NSPasteboard* pasteboard) {
  if (!pasteboard) return NO;
  objc::AutoreleasePool pool;
  return pasteboard->availableTypeFromArray(imageUnfilteredPasteboardTypes()) ? YES : NO;
}

NSImage* NSImage::initWithPasteboard(NSPasteboard* pasteboard) {
  objc::AutoreleasePool pool;
  NSString* type = pasteboard ? pasteboard->availableTypeFromArray(dataPasteboardTypes()) : nullptr;
  if (NSData* data = type ? pasteboard->dataForType(type) : nullptr) return initWithData(data);
  NSString* fileURL = pasteboard ? pasteboard->stringForType(NSPasteboardTypeFileURL) : nullptr;
  if (NSURL* url = fileURL ? NSURL::URLWithString(fileURL) : nullptr)
    return initWithContentsOfURL(url);
  release();
  return nullptr;
}
