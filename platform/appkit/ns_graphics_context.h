// NSGraphicsContext: AppKit's drawing destination over a Core Graphics context, with a
// current context per thread and a per-thread stack for the class-side save/restore.
#pragma once

#include <vector>

#include "appkit/ns_graphics.h"
#include "coregraphics/cg_context.h"
#include "objc/object.h"

class NSBitmapImageRep;

class VOQ_EXPORT NSGraphicsContext : public NSObject {
  VOQ_DECLARE_CLASS(NSGraphicsContext)
 public:
  // This thread's current context, or nil. Not retained for the caller.
  static NSGraphicsContext* currentContext();
  // Makes context (retained; nil allowed) current on this thread.
  static void setCurrentContext(NSGraphicsContext* context);
  // An autoreleased context drawing into graphicsPort, a CGContextRef (retained by the
  // context); nil for a null port. flipped only tells views how to draw: the port's
  // transform is left as it is.
  static NSGraphicsContext* graphicsContextWithGraphicsPort_flipped(void* graphicsPort,
                                                                    BOOL initialFlippedState);
  static NSGraphicsContext* graphicsContextWithCGContext_flipped(CGContextRef context,
                                                                 BOOL initialFlippedState);
  // A context drawing into the bitmap's pixels; defined with NSBitmapImageRep, on
  // initWithGraphicsPort_flipped_owner.
  static NSGraphicsContext* graphicsContextWithBitmapImageRep(NSBitmapImageRep* bitmapRep);
  // +saveGraphicsState: pushes the current context on this thread's stack and saves its
  // graphics state. +restoreGraphicsState: pops, makes the popped context current again
  // and restores its state. (C++ cannot overload on static-ness: hence the names; the
  // selectors are also sendable with objc::sendClass.)
  static void classSaveGraphicsState();
  static void classRestoreGraphicsState();
  static BOOL currentContextDrawingToScreen();  // NO: every context here is offscreen

  NSGraphicsContext* initWithGraphicsPort_flipped(CGContextRef port, BOOL flipped);
  // The same, keeping owner (retained) alive as long as the context: the object whose
  // memory the port draws into.
  NSGraphicsContext* initWithGraphicsPort_flipped_owner(CGContextRef port, BOOL flipped,
                                                        NSObject* owner);

  // Saves the port's graphics state and this context's compositing operation and
  // antialiasing; restore brings them back. Unbalanced restores are ignored.
  void saveGraphicsState();
  void restoreGraphicsState();
  void flushGraphics();

  void* graphicsPort() const { return port_.get(); }
  CGContextRef CGContext() const { return port_.get(); }
  NSObject* owner() const { return owner_.get(); }
  BOOL isFlipped() const { return flipped_; }
  BOOL isDrawingToScreen() const { return NO; }

  // A setting of the context, not of its graphics state: restoreGraphicsState keeps it.
  NSImageInterpolation imageInterpolation() const { return interpolation_; }
  void setImageInterpolation(NSImageInterpolation interpolation);
  NSCompositingOperation compositingOperation() const { return operation_; }
  void setCompositingOperation(NSCompositingOperation operation);
  BOOL shouldAntialias() const { return antialias_; }
  void setShouldAntialias(BOOL antialias);

 protected:
  NSGraphicsContext() = default;
  ~NSGraphicsContext() override = default;

 private:
  struct SavedState {
    NSCompositingOperation operation;
    BOOL antialias;
  };
  objc::Ref<::CGContext> port_;
  objc::Ref<NSObject> owner_;
  BOOL flipped_ = NO;
  NSImageInterpolation interpolation_ = NSImageInterpolationDefault;
  NSCompositingOperation operation_ = NSCompositingOperationSourceOver;
  BOOL antialias_ = YES;
  std::vector<SavedState> saved_;
};
