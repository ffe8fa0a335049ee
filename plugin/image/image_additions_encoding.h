// The encoding methods of the plug-in's category ImageAdditionsVOQ on NSImage. They
// take and return Foundation objects only and know nothing of the host, so the
// threaded methods run them on worker threads (with a pool of their own).
//
// The methods are added to the NSImage class when the plug-in loads, so that
// respondsToSelector: answers them and objc::send reaches them; the plug-in itself
// calls the C++ functions below, named after the selectors in a namespace named after
// the category (the host methods of NSImageVOQ share some of the names). Each returns
// an autoreleased object or nil, and gives nil for a nil image, as a message to nil
// does.
#pragma once

class NSBitmapImageRep;
class NSData;
class NSImage;

namespace voq::ImageAdditionsVOQ {

// The JPEG compression factor when none is given.
inline constexpr float kDefaultJPEGCompressionFactorVOQ = 0.8f;

// A bitmap without alpha that shows the image: its first representation when that is
// such a bitmap, otherwise the image drawn over white at its size in points. An image
// without representations raises NSRangeException.
NSBitmapImageRep* opaqueBitmapImageRepVOQ(NSImage* image);

// JPEG and BMP from opaqueBitmapImageRepVOQ; PNG and GIF from the image's own TIFF
// data, alpha included. GIF gives nil for an image whose width or height is not
// greater than 0.
NSData* JPEGRepresentationVOQ(NSImage* image);
NSData* JPEGRepresentationWithCompressionFactorVOQ(NSImage* image, float factor);
NSData* PNGRepresentationVOQ(NSImage* image);
NSData* BMPRepresentationVOQ(NSImage* image);
NSData* GIFRepresentationVOQ(NSImage* image);

}  // namespace voq::ImageAdditionsVOQ
