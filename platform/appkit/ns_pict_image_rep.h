// NSPICTImageRep: a QuickDraw picture, measured by its picture frame and handed back
// unchanged. It draws the picture's bitmaps (and QuickTime JPEG or PNG images); its
// vector drawing is not rendered.
#pragma once

#include <memory>

#include "appkit/ns_image_rep.h"
#include "foundation/ns_data.h"

class VOQ_EXPORT NSPICTImageRep : public NSImageRep {
  VOQ_DECLARE_CLASS(NSPICTImageRep)
 public:
  // Nil unless the data is a version 1 or 2 picture, with or without the 512-byte file
  // preamble, and not data of another image format (whose signature wins).
  NSPICTImageRep* initWithData(NSData* data);
  static NSPICTImageRep* imageRepWithData(NSData* data);  // autoreleased, or nil
  static bool canInitWithData(NSData* data);

  // The data the rep was made from (not retained for the caller).
  NSData* PICTRepresentation() const { return data_.get(); }
  // The picture frame: origin (left, top), size (right - left, bottom - top), in points.
  NSRect boundingBox() const { return boundingBox_; }

  bool draw() override;
  bool drawInRect_fromRect_operation_fraction_respectFlipped_hints(NSRect dst, NSRect src,
                                                                   NSCompositingOperation operation,
                                                                   CGFloat fraction,
                                                                   bool respectFlipped,
                                                                   NSDictionary* hints) override;
  id copy() override;

 protected:
  NSPICTImageRep() = default;
  ~NSPICTImageRep() override;

 private:
  struct Picture;
  objc::Ref<NSData> data_;
  NSRect boundingBox_{};
  // The header and, once first drawn, the decoded images; shared with copies.
  std::shared_ptr<Picture> picture_;
};
