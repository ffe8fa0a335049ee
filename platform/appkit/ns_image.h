// NSImage: an image in points made of one or more representations (bitmaps at one or
// more resolutions, or reps that draw themselves), drawn through the current
// NSGraphicsContext with AppKit's compositing operations.
//
// Size: points. A bitmap of N pixels at 72 dpi is N points wide; until a size is set
// (or while it is zero) the image takes the size of its first representation. Every
// representation is stretched over the image's whole bounds when drawn.
//
// Drawing picks the representation whose pixel size best fits the destination in
// device pixels (the smallest that is at least as large, else the largest; ties go to
// the earlier one), and draws it with the context's image interpolation, the
// operation and the fraction (opacity). A flipped image draws upside down.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_graphics.h"
#include "coregraphics/cg_image.h"
#include "foundation/ns_geometry.h"
#include "objc/object.h"

class NSArray;
class NSColor;
class NSData;
class NSDictionary;
class NSGraphicsContext;
class NSImageRep;
class NSPasteboard;
class NSString;
class NSURL;
class OpaqueIconRef;

namespace voq::appkit {
class DeferredJpeg;
}  // namespace voq::appkit
using IconRef = OpaqueIconRef*;

enum NSImageCacheMode : NSUInteger {
  NSImageCacheDefault = 0,
  NSImageCacheAlways = 1,
  NSImageCacheBySize = 2,
  NSImageCacheNever = 3,
};

// Raised by lockFocus when the image cannot be drawn into (a zero size, no memory).
VOQ_EXPORT extern NSString* const NSImageCacheException;

class VOQ_EXPORT NSImage : public NSObject {
  VOQ_DECLARE_CLASS(NSImage)
 public:
  // Initialisers give the receiver back, or release it and give null.
  NSImage* init();
  // No representations; a zero size is allowed but must be set before drawing into it.
  NSImage* initWithSize(NSSize size);
  // Every image of the data (each TIFF page; a GIF with its frames) becomes a
  // representation; an EXIF orientation is applied to the pixels. Null when nothing in
  // the data can be decoded.
  NSImage* initWithData(NSData* data);
  // The same, the pixels kept as stored whatever the EXIF orientation says.
  NSImage* initWithDataIgnoringOrientation(NSData* data);
  NSImage* initWithContentsOfFile(NSString* path);
  // File URLs; other schemes give null for now.
  NSImage* initWithContentsOfURL(NSURL* url);
  // One bitmap representation of the CGImage's pixels; a zero size means the pixel size.
  NSImage* initWithCGImage_size(CGImageRef image, NSSize size);
  // The system icon drawn at 32 x 32 points, with bitmaps of 32 to 256 pixels.
  NSImage* initWithIconRef(IconRef icon);
  // Image data of a type in imageUnfilteredPasteboardTypes, or a file URL.
  NSImage* initWithPasteboard(NSPasteboard* pasteboard);
  static BOOL canInitWithPasteboard(NSPasteboard* pasteboard);

  // The image registered under name (setName), or the system image of a system image
  // name (NSImageNameComputer, ...) that the platform can draw, which keeps that name
  // while it lives; null otherwise. Not retained for the caller: a new system image is
  // autoreleased.
  static NSImage* imageNamed(NSString* name);
  // The name, or null. Not retained for the caller.
  NSString* name() const { return name_; }
  // Registers the image under name, dropping its previous name; null unregisters it.
  // NO when another image holds the name.
  BOOL setName(NSString* name);

  NSSize size() const;
  void setSize(NSSize size);

  // Autoreleased array of the representations, in order.
  NSArray* representations() const;
  void addRepresentation(NSImageRep* rep);  // retained; nil and repeats are ignored
  void addRepresentations(NSArray* reps);
  void removeRepresentation(NSImageRep* rep);
  // Not retained for the caller; null when the image has no representation.
  NSImageRep* bestRepresentationForRect_context_hints(NSRect rect, NSGraphicsContext* context,
                                                      NSDictionary* hints) const;

  // YES when a representation can draw, or, without representations, when the size
  // allows drawing into the image.
  BOOL isValid() const;

  BOOL isFlipped() const { return flipped_; }
  void setFlipped(BOOL flipped) { flipped_ = flipped; }

  // Settings kept for callers; drawing here has no cache to tune.
  NSImageCacheMode cacheMode() const { return cacheMode_; }
  void setCacheMode(NSImageCacheMode mode) { cacheMode_ = mode; }
  BOOL isTemplate() const { return template_; }
  void setTemplate(BOOL isTemplate) { template_ = isTemplate; }
  BOOL cacheDepthMatchesImageDepth() const { return cacheDepthMatchesImageDepth_; }
  void setCacheDepthMatchesImageDepth(BOOL flag) { cacheDepthMatchesImageDepth_ = flag; }
  BOOL usesEPSOnResolutionMismatch() const { return usesEPSOnResolutionMismatch_; }
  void setUsesEPSOnResolutionMismatch(BOOL flag) { usesEPSOnResolutionMismatch_ = flag; }
  BOOL prefersColorMatch() const { return prefersColorMatch_; }
  void setPrefersColorMatch(BOOL flag) { prefersColorMatch_ = flag; }
  BOOL isCachedSeparately() const { return cachedSeparately_; }
  void setCachedSeparately(BOOL flag) { cachedSeparately_ = flag; }
  BOOL isDataRetained() const { return dataRetained_; }
  void setDataRetained(BOOL flag) { dataRetained_ = flag; }
  BOOL matchesOnMultipleResolution() const { return matchesOnMultipleResolution_; }
  void setMatchesOnMultipleResolution(BOOL flag) { matchesOnMultipleResolution_ = flag; }
  BOOL scalesWhenResized() const { return scalesWhenResized_; }
  void setScalesWhenResized(BOOL flag) { scalesWhenResized_ = flag; }
  // Clear by default; fills the image when focus is locked on it. Not retained for the
  // caller; setting nil brings clear back.
  NSColor* backgroundColor() const;
  void setBackgroundColor(NSColor* color);
  NSString* accessibilityDescription() const { return accessibilityDescription_; }
  void setAccessibilityDescription(NSString* description);

  // Nothing is cached or loaded in the background here: both have nothing to do.
  void recache() {}
  void cancelIncrementalLoad() {}

  // TIFF data (autoreleased) of every representation, bitmaps as they are and other
  // representations rendered; null when there is none or encoding fails.
  NSData* TIFFRepresentation() const;
  NSData* TIFFRepresentationUsingCompression_factor(NSTIFFCompression compression,
                                                    float factor) const;

  // Makes an offscreen bitmap of the image (its content drawn in) the current graphics
  // context of this thread; unlockFocus makes that bitmap the image's only
  // representation and brings the previous context back. Raises NSImageCacheException
  // for an image of zero size. Calls may nest; each lockFocus needs its unlockFocus.
  void lockFocus();
  // The same with the context flipped (origin at the top left), the image unchanged.
  void lockFocusFlipped(BOOL flipped);
  void unlockFocus();

  // Draws the part fromRect (image coordinates; NSZeroRect for the whole image; clipped
  // to the image) scaled into rect of the current context.
  void drawInRect_fromRect_operation_fraction(NSRect rect, NSRect fromRect,
                                              NSCompositingOperation op, CGFloat fraction) const;
  // The whole image into rect with source over.
  void drawInRect(NSRect rect) const;
  // The part fromRect at its size in points, its lower left corner at point.
  void drawAtPoint_fromRect_operation_fraction(NSPoint point, NSRect fromRect,
                                               NSCompositingOperation op, CGFloat fraction) const;
  // The older compositing calls: the whole image at its size in points, upright, at
  // point taken to the context's base coordinates; scaling and rotation of the current
  // transform do not apply.
  void compositeToPoint_operation(NSPoint point, NSCompositingOperation op) const;
  void compositeToPoint_operation_fraction(NSPoint point, NSCompositingOperation op,
                                           CGFloat fraction) const;
  void dissolveToPoint_fraction(NSPoint point, CGFloat fraction) const;

  // A CGImage of the representation that fits proposedRect (the image's bounds when
  // null) best, valid while the current autorelease pool lives; null without one.
  CGImageRef CGImageForProposedRect_context_hints(NSRect* proposedRect, NSGraphicsContext* context,
                                                  NSDictionary* hints) const;

  // A new image (one reference for the caller) with copies of the representations and
  // the same size and settings; the name stays with the receiver.
  id copy() override;

  // Autoreleased arrays of strings: file extensions and HFS types, uniform type
  // identifiers, and pasteboard types of the images this platform reads.
  static NSArray* imageFileTypes();
  static NSArray* imageUnfilteredFileTypes();
  static NSArray* imageTypes();
  static NSArray* imageUnfilteredTypes();
  static NSArray* imagePasteboardTypes();
  static NSArray* imageUnfilteredPasteboardTypes();

  std::string descriptionText() const override;

 protected:
  NSImage();
  ~NSImage() override;

 private:
  struct Focus;

  NSImage* initWithDecodedData(NSData* data, bool applyOrientation);
  bool addDecodedRepresentations(NSData* data, bool applyOrientation) const;
  // Makes the representations of a deferred JPEG, once; every use of reps_ but the
  // reduced drawing comes here first.
  void decodeDeferred() const;
  bool awaitsDecoding() const {
    return deferred_ && !deferredDecoded_.load(std::memory_order_acquire);
  }
  // Draws the part source (image coordinates, already clipped) into destination of
  // context with the operation and fraction. asStored draws the pixels the way the
  // representation holds them, as if the image were not flipped.
  void drawPart(NSGraphicsContext* context, NSRect destination, NSRect source,
                NSCompositingOperation op, CGFloat fraction, bool asStored = false) const;
  // The deferred JPEG decoded at a reduced size for drawing src into dst (in context's
  // device space), or null when the drawing needs the full decode.
  objc::Ref<NSBitmapImageRep> reducedDecoding(NSGraphicsContext* context, NSRect dst,
                                              NSRect src) const;
  void compositeInBaseSpace(NSPoint point, NSCompositingOperation op, CGFloat fraction) const;

  NSSize size_{};
  mutable std::vector<objc::Ref<NSImageRep>> reps_;
  // Set by the initialiser only (and shared by copies made before the decoding).
  std::shared_ptr<voq::appkit::DeferredJpeg> deferred_;
  mutable std::once_flag deferredOnce_;
  mutable std::atomic<bool> deferredDecoded_{false};
  bool deferredOrientation_ = false;  // applyOrientation of the deferred decoding
  NSString* name_ = nullptr;          // one reference held
  objc::Ref<NSColor> backgroundColor_;
  NSString* accessibilityDescription_ = nullptr;  // one reference held
  std::vector<Focus> focus_;
  NSImageCacheMode cacheMode_ = NSImageCacheDefault;
  BOOL flipped_ = NO;
  BOOL template_ = NO;
  BOOL cacheDepthMatchesImageDepth_ = NO;
  BOOL usesEPSOnResolutionMismatch_ = NO;
  BOOL prefersColorMatch_ = YES;
  BOOL cachedSeparately_ = NO;
  BOOL dataRetained_ = NO;
  BOOL matchesOnMultipleResolution_ = YES;
  BOOL scalesWhenResized_ = NO;
};
