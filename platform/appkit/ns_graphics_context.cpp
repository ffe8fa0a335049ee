#include "appkit/ns_graphics_context.h"

#include "objc/autorelease_pool.h"
#include "objc/class.h"

namespace {

struct ThreadContexts {
  objc::Ref<NSGraphicsContext> current;
  std::vector<objc::Ref<NSGraphicsContext>> stack;
};

ThreadContexts& contexts() {
  thread_local ThreadContexts t;
  return t;
}

// The class methods as run-time methods too, for callers that send them by name.
id currentContextIMP(Class, SEL) { return NSGraphicsContext::currentContext(); }
void setCurrentContextIMP(Class, SEL, id context) {
  NSGraphicsContext::setCurrentContext(
      context && context->isKindOfClass(NSGraphicsContext::classObject())
          ? static_cast<NSGraphicsContext*>(context)
          : nullptr);
}
id withPortIMP(Class, SEL, void* port, BOOL flipped) {
  return NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(port, flipped);
}
void saveIMP(Class, SEL) { NSGraphicsContext::classSaveGraphicsState(); }
void restoreIMP(Class, SEL) { NSGraphicsContext::classRestoreGraphicsState(); }
BOOL drawingToScreenIMP(Class, SEL) { return NSGraphicsContext::currentContextDrawingToScreen(); }

}  // namespace

Class NSGraphicsContext::classObject() {
  static Class cls = [] {
    Class c = objc::registerClass("NSGraphicsContext", NSObject::classObject());
    c->addNativeMethods({"initWithGraphicsPort:flipped:", "saveGraphicsState",
                         "restoreGraphicsState", "flushGraphics", "graphicsPort", "CGContext",
                         "isFlipped", "isDrawingToScreen", "imageInterpolation",
                         "setImageInterpolation:", "compositingOperation",
                         "setCompositingOperation:", "shouldAntialias", "setShouldAntialias:"});
    c->addNativeClassMethods({"graphicsContextWithCGContext:flipped:"});
    c->addClassMethod("currentContext", reinterpret_cast<IMP>(currentContextIMP));
    c->addClassMethod("setCurrentContext:", reinterpret_cast<IMP>(setCurrentContextIMP));
    c->addClassMethod("graphicsContextWithGraphicsPort:flipped:",
                      reinterpret_cast<IMP>(withPortIMP));
    c->addClassMethod("saveGraphicsState", reinterpret_cast<IMP>(saveIMP));
    c->addClassMethod("restoreGraphicsState", reinterpret_cast<IMP>(restoreIMP));
    c->addClassMethod("currentContextDrawingToScreen", reinterpret_cast<IMP>(drawingToScreenIMP));
    return c;
  }();
  return cls;
}
[[maybe_unused]] static const Class voqClassAtLoad_NSGraphicsContext =
    NSGraphicsContext::classObject();

NSGraphicsContext* NSGraphicsContext::currentContext() { return contexts().current.get(); }

void NSGraphicsContext::setCurrentContext(NSGraphicsContext* context) {
  contexts().current = objc::Ref<NSGraphicsContext>::retain(context);
}

NSGraphicsContext* NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(
    void* graphicsPort, BOOL initialFlippedState) {
  return graphicsContextWithCGContext_flipped(static_cast<CGContextRef>(graphicsPort),
                                              initialFlippedState);
}

NSGraphicsContext* NSGraphicsContext::graphicsContextWithCGContext_flipped(
    CGContextRef context, BOOL initialFlippedState) {
  NSGraphicsContext* gc = alloc()->initWithGraphicsPort_flipped(context, initialFlippedState);
  if (gc) gc->autorelease();
  return gc;
}

void NSGraphicsContext::classSaveGraphicsState() {
  ThreadContexts& t = contexts();
  t.stack.push_back(t.current);
  if (t.current) t.current->saveGraphicsState();
}

void NSGraphicsContext::classRestoreGraphicsState() {
  ThreadContexts& t = contexts();
  if (t.stack.empty()) return;
  objc::Ref<NSGraphicsContext> context = std::move(t.stack.back());
  t.stack.pop_back();
  t.current = context;
  if (context) context->restoreGraphicsState();
}

BOOL NSGraphicsContext::currentContextDrawingToScreen() { return NO; }

NSGraphicsContext* NSGraphicsContext::initWithGraphicsPort_flipped(CGContextRef port,
                                                                   BOOL flipped) {
  return initWithGraphicsPort_flipped_owner(port, flipped, nullptr);
}

NSGraphicsContext* NSGraphicsContext::initWithGraphicsPort_flipped_owner(CGContextRef port,
                                                                         BOOL flipped,
                                                                         NSObject* owner) {
  if (!port) {
    release();
    return nullptr;
  }
  port_ = objc::Ref<::CGContext>::retain(port);
  owner_ = objc::Ref<NSObject>::retain(owner);
  flipped_ = flipped ? YES : NO;
  interpolation_ = NSImageInterpolation(CGContextGetInterpolationQuality(port));
  return this;
}

void NSGraphicsContext::saveGraphicsState() {
  CGContextSaveGState(port_.get());
  saved_.push_back({operation_, antialias_});
}

void NSGraphicsContext::restoreGraphicsState() {
  if (saved_.empty()) return;
  CGContextRestoreGState(port_.get());
  operation_ = saved_.back().operation;
  antialias_ = saved_.back().antialias;
  saved_.pop_back();
  // The port's state came back with its old quality; the context's setting stays.
  CGContextSetInterpolationQuality(port_.get(),
                                   NSImageInterpolationToCGInterpolationQuality(interpolation_));
}

void NSGraphicsContext::flushGraphics() { CGContextFlush(port_.get()); }

void NSGraphicsContext::setImageInterpolation(NSImageInterpolation interpolation) {
  interpolation_ =
      interpolation > NSImageInterpolationMedium ? NSImageInterpolationDefault : interpolation;
  CGContextSetInterpolationQuality(port_.get(),
                                   NSImageInterpolationToCGInterpolationQuality(interpolation_));
}

void NSGraphicsContext::setCompositingOperation(NSCompositingOperation operation) {
  operation_ = operation;
  CGContextSetBlendMode(port_.get(), NSCompositingOperationToCGBlendMode(operation));
}

void NSGraphicsContext::setShouldAntialias(BOOL antialias) {
  antialias_ = antialias ? YES : NO;
  CGContextSetShouldAntialias(port_.get(), antialias_);
}
