// NSBitmapImageRep: a bitmap in any of AppKit's sample layouts, made from sample
// parameters, from encoded data (PNG, JPEG, GIF, BMP, TIFF) or from a CGImage, and
// encoded back to those formats with their properties.
#pragma once

#include <memory>

#include "appkit/ns_image_rep.h"
#include "coregraphics/cg_image.h"
#include "imageio/pixel_buffer.h"

class NSColor;
class NSColorSpace;
class NSMutableDictionary;

namespace voq::imageio {
class Animation;
struct DecodedImage;
struct ImageProperties;
}  // namespace voq::imageio

enum NSBitmapImageFileType : NSUInteger {
  NSBitmapImageFileTypeTIFF = 0,
  NSBitmapImageFileTypeBMP = 1,
  NSBitmapImageFileTypeGIF = 2,
  NSBitmapImageFileTypeJPEG = 3,
  NSBitmapImageFileTypePNG = 4,
  NSBitmapImageFileTypeJPEG2000 = 5,
};
constexpr NSBitmapImageFileType NSTIFFFileType = NSBitmapImageFileTypeTIFF;
constexpr NSBitmapImageFileType NSBMPFileType = NSBitmapImageFileTypeBMP;
constexpr NSBitmapImageFileType NSGIFFileType = NSBitmapImageFileTypeGIF;
constexpr NSBitmapImageFileType NSJPEGFileType = NSBitmapImageFileTypeJPEG;
constexpr NSBitmapImageFileType NSPNGFileType = NSBitmapImageFileTypePNG;
constexpr NSBitmapImageFileType NSJPEG2000FileType = NSBitmapImageFileTypeJPEG2000;

enum NSTIFFCompression : NSUInteger {
  NSTIFFCompressionNone = 1,
  NSTIFFCompressionCCITTFAX3 = 3,
  NSTIFFCompressionCCITTFAX4 = 4,
  NSTIFFCompressionLZW = 5,
  NSTIFFCompressionJPEG = 6,
  NSTIFFCompressionNEXT = 32766,
  NSTIFFCompressionPackBits = 32773,
  NSTIFFCompressionOldJPEG = 32865,
};
// Also written, under the TIFF tag's own value (no AppKit name): Adobe Deflate.
constexpr NSTIFFCompression NSTIFFCompressionAdobeDeflateVOQ = static_cast<NSTIFFCompression>(8);

enum NSBitmapFormat : NSUInteger {
  NSBitmapFormatAlphaFirst = 1 << 0,
  NSBitmapFormatAlphaNonpremultiplied = 1 << 1,
  NSBitmapFormatFloatingPointSamples = 1 << 2,
  NSBitmapFormatSixteenBitLittleEndian = 1 << 8,
  NSBitmapFormatThirtyTwoBitLittleEndian = 1 << 9,
  NSBitmapFormatSixteenBitBigEndian = 1 << 10,
  NSBitmapFormatThirtyTwoBitBigEndian = 1 << 11,
};
constexpr NSUInteger NSAlphaFirstBitmapFormat = NSBitmapFormatAlphaFirst;
constexpr NSUInteger NSAlphaNonpremultipliedBitmapFormat = NSBitmapFormatAlphaNonpremultiplied;
constexpr NSUInteger NSFloatingPointSamplesBitmapFormat = NSBitmapFormatFloatingPointSamples;

// Property keys; each string is its own name.
VOQ_EXPORT extern NSString* const NSImageCompressionMethod;
VOQ_EXPORT extern NSString* const NSImageCompressionFactor;
VOQ_EXPORT extern NSString* const NSImageDitherTransparency;
VOQ_EXPORT extern NSString* const NSImageRGBColorTable;
VOQ_EXPORT extern NSString* const NSImageInterlaced;
VOQ_EXPORT extern NSString* const NSImageColorSyncProfileData;
VOQ_EXPORT extern NSString* const NSImageFrameCount;
VOQ_EXPORT extern NSString* const NSImageCurrentFrame;
VOQ_EXPORT extern NSString* const NSImageCurrentFrameDuration;
VOQ_EXPORT extern NSString* const NSImageLoopCount;
VOQ_EXPORT extern NSString* const NSImageGamma;
VOQ_EXPORT extern NSString* const NSImageProgressive;
VOQ_EXPORT extern NSString* const NSImageEXIFData;
// Arrived in 10.5: a weak symbol, so that code that must also run where the platform
// lacks it can test its address; the build for an older system leaves it out.
VOQ_EXPORT extern NSString* const NSImageFallbackBackgroundColor __attribute__((weak));

class VOQ_EXPORT NSBitmapImageRep : public NSImageRep {
  VOQ_DECLARE_CLASS(NSBitmapImageRep)
 public:
  // planes null (or planes[0] null) makes the rep allocate zeroed samples of its
  // own; otherwise it only references the caller's memory, which must outlive it.
  // Meshed data uses planes[0]; planar data one plane per sample, alpha last.
  // bytesPerRow and bitsPerPixel 0 are computed. Nil for a combination the rep
  // cannot hold (see the .cpp for the rules).
  NSBitmapImageRep*
  initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
      unsigned char** planes, NSInteger width, NSInteger height, NSInteger bps, NSInteger spp,
      bool hasAlpha, bool isPlanar, NSString* colorSpaceName, NSInteger rowBytes,
      NSInteger pixelBits);
  NSBitmapImageRep*
  initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bitmapFormat_bytesPerRow_bitsPerPixel(
      unsigned char** planes, NSInteger width, NSInteger height, NSInteger bps, NSInteger spp,
      bool hasAlpha, bool isPlanar, NSString* colorSpaceName, NSUInteger bitmapFormat,
      NSInteger rowBytes, NSInteger pixelBits);
  // The first image of the data; nil when it cannot be decoded.
  NSBitmapImageRep* initWithData(NSData* data);
  // The image's pixels, copied; nil for a null image.
  NSBitmapImageRep* initWithCGImage(CGImageRef image);
  // The platform's own: a decoded image taken over, as initWithData makes it.
  NSBitmapImageRep* initWithDecodedImage(voq::imageio::DecodedImage&& image);

  // Autoreleased, or nil / an empty array.
  static NSBitmapImageRep* imageRepWithData(NSData* data);
  static NSArray* imageRepsWithData(NSData* data);  // each TIFF page, each GIF frame
  static bool canInitWithData(NSData* data);

  unsigned char* bitmapData() const { return planes_[0]; }
  // Fills data[0..4]; unused entries null.
  void getBitmapDataPlanes(unsigned char** data) const;
  NSInteger bytesPerRow() const { return static_cast<NSInteger>(layout_.bytesPerRow); }
  NSInteger bitsPerPixel() const { return layout_.bitsPerPixel; }
  NSInteger samplesPerPixel() const { return layout_.samplesPerPixel; }
  bool isPlanar() const { return layout_.planar; }
  NSInteger numberOfPlanes() const { return layout_.planes(); }
  NSInteger bytesPerPlane() const { return static_cast<NSInteger>(layout_.bytesPerPlane()); }
  NSBitmapFormat bitmapFormat() const;
  // The colour space of the colour-space name (not retained for the caller).
  NSColorSpace* colorSpace() const;

  // Encoding (autoreleased data, nil on failure). The rep's own properties apply,
  // overridden by those given.
  NSData* representationUsingType_properties(NSBitmapImageFileType type, NSDictionary* properties);
  static NSData* representationOfImageRepsInArray_usingType_properties(NSArray* reps,
                                                                       NSBitmapImageFileType type,
                                                                       NSDictionary* properties);
  // TIFF with the rep's stored compression (None when it has none or it cannot be
  // written for this bitmap).
  NSData* TIFFRepresentation();
  NSData* TIFFRepresentationUsingCompression_factor(NSTIFFCompression compression, float factor);
  static NSData* TIFFRepresentationOfImageRepsInArray(NSArray* reps);
  static NSData* TIFFRepresentationOfImageRepsInArray_usingCompression_factor(
      NSArray* reps, NSTIFFCompression compression, float factor);
  bool canBeCompressedUsing(NSTIFFCompression compression) const;
  static void getTIFFCompressionTypes_count(const NSTIFFCompression** list, NSInteger* count);
  static NSString* localizedNameForTIFFCompressionType(NSTIFFCompression compression);
  void getCompression_factor(NSTIFFCompression* compression, float* factor) const;
  void setCompression_factor(NSTIFFCompression compression, float factor);

  // Properties (keys above); nil when not set. Setting nil removes; setting
  // NSImageCurrentFrame on an animated GIF shows that frame.
  id valueForProperty(NSString* key) const;
  void setProperty_withValue(NSString* key, id value);

  // A new image of the current pixels, autoreleased (the caller does not own it).
  CGImageRef CGImage();
  // The same pixels under another colour space with as many components; nil otherwise.
  NSBitmapImageRep* bitmapImageRepByRetaggingWithColorSpace(NSColorSpace* space);

  // Pixel access, x from the left and y from the top; out of range gives nil / nothing.
  NSColor* colorAtX_y(NSInteger x, NSInteger y) const;
  void setColor_atX_y(NSColor* color, NSInteger x, NSInteger y);
  void getPixel_atX_y(NSUInteger* pixel, NSInteger x, NSInteger y) const;
  void setPixel_atX_y(const NSUInteger* pixel, NSInteger x, NSInteger y);

  bool draw() override;
  bool drawInRect_fromRect_operation_fraction_respectFlipped_hints(NSRect dst, NSRect src,
                                                                   NSCompositingOperation operation,
                                                                   CGFloat fraction,
                                                                   bool respectFlipped,
                                                                   NSDictionary* hints) override;
  id copy() override;

  // For the rest of the platform: the sample layout and the EXIF/TIFF orientation
  // the file gave (1 when none; never applied to the pixels).
  const voq::imageio::PixelLayout& pixelLayout() const { return layout_; }
  int fileOrientation() const { return orientation_; }
  // The samples as a pixel buffer (borrowed; planes gathered into a copy when the
  // caller's planes are not one block).
  voq::imageio::PixelBuffer pixelView() const;

 protected:
  NSBitmapImageRep() = default;
  ~NSBitmapImageRep() override;

 private:
  // Takes the decoded pixels, properties and frames; false when there are none.
  bool adoptDecoded(voq::imageio::DecodedImage&& image);
  bool adoptPixels(voq::imageio::PixelBuffer&& pixels, NSString* colorSpaceName);
  voq::imageio::ImageProperties encoderProperties(NSDictionary* overrides) const;

  voq::imageio::PixelLayout layout_;
  voq::imageio::ByteBuffer owned_;
  unsigned char* planes_[5] = {};
  NSMutableDictionary* properties_ = nullptr;  // retained; null until there is one
  std::shared_ptr<voq::imageio::Animation> animation_;
  int orientation_ = 1;
};
