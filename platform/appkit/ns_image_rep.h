// NSImageRep: one representation of an image (a bitmap, a PDF page, ...): its size in
// points, its pixel dimensions and sample description, drawing, and the registry of
// representation classes that picks the class for some data.
#pragma once

#include <vector>

#include "appkit/ns_graphics.h"
#include "coregraphics/cg_geometry.h"
#include "foundation/ns_geometry.h"
#include "objc/object.h"

class NSArray;
class NSData;
class NSDictionary;
class NSString;

constexpr NSInteger NSImageRepMatchesDevice = 0;

class VOQ_EXPORT NSImageRep : public NSObject {
  VOQ_DECLARE_CLASS(NSImageRep)
 public:
  NSImageRep* init();

  // The size in points; with the pixel dimensions it gives the resolution.
  NSSize size() const { return size_; }
  void setSize(NSSize size) { size_ = size; }
  NSInteger pixelsWide() const { return pixelsWide_; }
  void setPixelsWide(NSInteger n) { pixelsWide_ = n; }
  NSInteger pixelsHigh() const { return pixelsHigh_; }
  void setPixelsHigh(NSInteger n) { pixelsHigh_ = n; }
  NSInteger bitsPerSample() const { return bitsPerSample_; }
  void setBitsPerSample(NSInteger n) { bitsPerSample_ = n; }
  // Not retained for the caller; setting copies the name (nil allowed).
  NSString* colorSpaceName() const;
  void setColorSpaceName(NSString* name);
  bool hasAlpha() const { return hasAlpha_; }
  void setAlpha(bool alpha) { hasAlpha_ = alpha; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }

  // Drawing into the current graphics context; false when there is none or the
  // representation cannot draw. draw() draws at the origin at the rep's size; the
  // others place (and scale) it in user space.
  virtual bool draw();
  bool drawAtPoint(NSPoint point);
  bool drawInRect(NSRect rect);
  // The general form: fromRect in the rep's own points (NSZeroRect: all of it),
  // composited with operation at fraction (0..1). respectFlipped draws upright in a
  // flipped context. hints are accepted and ignored.
  virtual bool drawInRect_fromRect_operation_fraction_respectFlipped_hints(
      NSRect dst, NSRect src, NSCompositingOperation operation, CGFloat fraction,
      bool respectFlipped, NSDictionary* hints);

  // -copy: a new representation of the same content (autorelease it yourself: +1).
  id copy() override;

  // Registry. Each registered class answers for its own data and file types; the
  // base class asks them in registration order.
  struct ClassEntry {
    Class cls;
    bool (*canInitWithData)(NSData* data);
    // Autoreleased reps for the data (empty array when none).
    NSArray* (*imageRepsWithData)(NSData* data);
    // Null-terminated lists: file extensions ("png"), uniform type identifiers
    // ("public.png") and pasteboard types ("NeXT TIFF v4.0 pasteboard type").
    const char* const* fileTypes;
    const char* const* types;
    const char* const* pasteboardTypes;
  };
  static void registerImageRepClass(const ClassEntry& entry);
  static void unregisterImageRepClass(Class cls);
  // Class objects are not objects of the object model here, so this is a C++ list.
  static std::vector<Class> registeredImageRepClasses();
  static Class imageRepClassForData(NSData* data);        // nil when none accepts it
  static Class imageRepClassForFileType(NSString* type);  // by extension
  static bool canInitWithData(NSData* data);
  // The first representation made from the data (autoreleased), or nil.
  static NSImageRep* imageRepWithData(NSData* data);
  static NSArray* imageRepsWithData(NSData* data);  // autoreleased, possibly empty
  // What the registered classes read, as autoreleased arrays of NSStrings: file
  // extensions, type identifiers, pasteboard types. No filter services exist here, so
  // the filtered lists equal the unfiltered ones.
  static NSArray* imageUnfilteredFileTypes();
  static NSArray* imageFileTypes();
  static NSArray* imageUnfilteredTypes();
  static NSArray* imageTypes();
  static NSArray* imageUnfilteredPasteboardTypes();
  static NSArray* imagePasteboardTypes();
  static bool canInitWithPasteboard(id pasteboard);

  std::string descriptionText() const override;

 protected:
  NSImageRep() = default;
  ~NSImageRep() override;
  // Copies the description fields of another rep (for copy()).
  void copyDescriptionFrom(const NSImageRep& other);

 private:
  NSSize size_{};
  NSInteger pixelsWide_ = 0, pixelsHigh_ = 0, bitsPerSample_ = 0;
  NSString* colorSpaceName_ = nullptr;  // retained
  bool hasAlpha_ = false, opaque_ = true;
};
