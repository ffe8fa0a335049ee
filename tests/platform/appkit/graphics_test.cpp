// AppKit's drawing pieces: NSGraphicsContext (current per thread, the two save/restore
// stacks, interpolation), NSColor and NSColorSpace, NSRectFill.
#include <thread>

#include "appkit/ns_color.h"
#include "appkit/ns_color_space.h"
#include "appkit/ns_graphics.h"
#include "appkit/ns_graphics_context.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_string.h"
#include "objc/message.h"
#include "platform/coregraphics/cg_test_support.h"

using namespace cgtest;

namespace {

// The current context belongs to the thread, not to a test, so a test that leaves one set would
// hand it to the next test run on the same thread.
class AppKitGraphicsTest : public BooksTest {
 protected:
  void TearDown() override {
    // The current context is retained while it is current, and it holds its port in turn. It is
    // dropped before the base class finishes, so that neither is still alive at that point on its
    // account.
    NSGraphicsContext::setCurrentContext(nullptr);
    BooksTest::TearDown();
  }
};

TEST_F(AppKitGraphicsTest, ContextsWrapAPortAndAreCurrentPerThread) {
  // Declared outside the pool's scope so that its retain count can still be read once the pool has
  // drained. The test's own hold is 1 of the counts below.
  auto port = rgbaContext(4, 4);
  {
    objc::AutoreleasePool pool;
    EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);
    EXPECT_EQ(NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(nullptr, NO), nullptr);
    NSGraphicsContext* gc =
        NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(port.get(), YES);
    ASSERT_TRUE(gc);
    EXPECT_EQ(gc->graphicsPort(), port.get());
    EXPECT_EQ(gc->CGContext(), port.get());
    EXPECT_TRUE(gc->isFlipped());
    EXPECT_FALSE(gc->isDrawingToScreen());
    EXPECT_EQ(port->retainCount(), 2u);  // the context holds the port
    NSGraphicsContext::setCurrentContext(gc);
    EXPECT_EQ(NSGraphicsContext::currentContext(), gc);
    // The same getter reached by selector name through the runtime. It has to agree with the
    // direct C++ call.
    EXPECT_EQ(objc::sendClass<id>(NSGraphicsContext::classObject(), "currentContext"), gc);
    // Preset to gc, so the null expected below can only come from the thread having run and found
    // no context of its own. The join also ends the thread before the variable is read.
    NSGraphicsContext* seenElsewhere = gc;
    std::thread([&] { seenElsewhere = NSGraphicsContext::currentContext(); }).join();
    EXPECT_EQ(seenElsewhere, nullptr);
  }
  // The pool is gone; the current context keeps it alive until replaced.
  EXPECT_EQ(port->retainCount(), 2u);
  // With the pool gone, being current was the last hold on the context. Replacing it frees the
  // context, which gives up its port: the count falls from 2 to 1.
  NSGraphicsContext::setCurrentContext(nullptr);
  EXPECT_EQ(port->retainCount(), 1u);
}

TEST_F(AppKitGraphicsTest, ClassSaveAndRestoreBringBackTheCurrentContext) {
  auto port = rgbaContext(2, 2);
  objc::AutoreleasePool pool;
  NSGraphicsContext* gc =
      NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(port.get(), NO);
  // Saved while nothing was current: restoring makes nothing current again.
  NSGraphicsContext::classSaveGraphicsState();
  NSGraphicsContext::setCurrentContext(gc);
  // Red is set after a save made with nothing current, so the matching restore has no state of
  // this port to bring back. Red therefore stays, and the second half relies on it.
  CGContextSetRGBFillColor(port.get(), 1, 0, 0, 1);
  // The selector has no "class" prefix. The prefix exists only in C++, where the instance method
  // restoreGraphicsState already has the plain name.
  objc::sendClass<void>(NSGraphicsContext::classObject(), "restoreGraphicsState");
  EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);

  NSGraphicsContext::setCurrentContext(gc);
  NSGraphicsContext::classSaveGraphicsState();  // saves gc's state too
  CGContextSetRGBFillColor(port.get(), 0, 0, 1, 1);
  // Clearing the current context between save and restore shows that the restore works on the
  // context that was saved, not on the one current at the time. It makes gc current again and
  // takes its fill from blue back to red.
  NSGraphicsContext::setCurrentContext(nullptr);
  NSGraphicsContext::classRestoreGraphicsState();
  EXPECT_EQ(NSGraphicsContext::currentContext(), gc);
  EXPECT_EQ(port->state().fill, (std::array<float, 4>{1, 0, 0, 1}));
  NSGraphicsContext::classRestoreGraphicsState();  // unbalanced: nothing happens
  EXPECT_EQ(NSGraphicsContext::currentContext(), gc);
}

TEST_F(AppKitGraphicsTest, InterpolationIsASettingOfTheContextNotOfItsState) {
  auto port = rgbaContext(2, 2);
  objc::AutoreleasePool pool;
  NSGraphicsContext* gc = NSGraphicsContext::graphicsContextWithCGContext_flipped(port.get(), NO);
  EXPECT_EQ(gc->imageInterpolation(), NSImageInterpolationDefault);
  struct Case {
    NSImageInterpolation ns;
    CGInterpolationQuality cg;
  } cases[] = {{NSImageInterpolationNone, kCGInterpolationNone},
               {NSImageInterpolationLow, kCGInterpolationLow},
               {NSImageInterpolationMedium, kCGInterpolationMedium},
               {NSImageInterpolationHigh, kCGInterpolationHigh},
               {NSImageInterpolationDefault, kCGInterpolationDefault}};
  // The value is read back from both the wrapper and the port, since a setting kept only in the
  // wrapper would not affect drawing. Default is last in the table, so the state saved after the
  // loop holds Default.
  for (const Case& c : cases) {
    gc->setImageInterpolation(c.ns);
    EXPECT_EQ(gc->imageInterpolation(), c.ns);
    EXPECT_EQ(CGContextGetInterpolationQuality(port.get()), c.cg);
  }
  gc->saveGraphicsState();
  // Both settings change inside the save, but only one is undone. The blend mode goes from XOR
  // back to Normal, while the interpolation stays High although Default was in force at the save.
  // Wrapper and port have to agree on both after the restore.
  gc->setImageInterpolation(NSImageInterpolationHigh);
  gc->setCompositingOperation(NSCompositingOperationXOR);
  EXPECT_EQ(port->state().blendMode, kCGBlendModeXOR);
  gc->restoreGraphicsState();
  EXPECT_EQ(gc->imageInterpolation(), NSImageInterpolationHigh);
  EXPECT_EQ(CGContextGetInterpolationQuality(port.get()), kCGInterpolationHigh);
  EXPECT_EQ(gc->compositingOperation(), NSCompositingOperationSourceOver);
  EXPECT_EQ(port->state().blendMode, kCGBlendModeNormal);
  gc->restoreGraphicsState();  // unbalanced: ignored
  gc->flushGraphics();
}

// Operations without a blend mode of their own fall back to Normal, which is source-over. That
// covers Highlight and numbers outside the mapped range. NSUInteger(-1) wraps to the largest
// unsigned value, so the mapping has to cope with values far above the named ones as well as just
// past them.
TEST_F(AppKitGraphicsTest, OperationsMapToBlendModes) {
  struct Case {
    NSUInteger op;
    CGBlendMode mode;
  } cases[] = {{NSCompositeClear, kCGBlendModeClear},
               {NSCompositeCopy, kCGBlendModeCopy},
               {NSCompositeSourceOver, kCGBlendModeNormal},
               {NSCompositeSourceIn, kCGBlendModeSourceIn},
               {NSCompositeSourceOut, kCGBlendModeSourceOut},
               {NSCompositeSourceAtop, kCGBlendModeSourceAtop},
               {NSCompositeDestinationOver, kCGBlendModeDestinationOver},
               {NSCompositeDestinationIn, kCGBlendModeDestinationIn},
               {NSCompositeDestinationOut, kCGBlendModeDestinationOut},
               {NSCompositeDestinationAtop, kCGBlendModeDestinationAtop},
               {NSCompositeXOR, kCGBlendModeXOR},
               {NSCompositePlusDarker, kCGBlendModePlusDarker},
               {NSCompositeHighlight, kCGBlendModeNormal},
               {NSCompositePlusLighter, kCGBlendModePlusLighter},
               {NSCompositingOperationMultiply, kCGBlendModeMultiply},
               {NSCompositingOperationLuminosity, kCGBlendModeLuminosity},
               {29, kCGBlendModeNormal},
               {NSUInteger(-1), kCGBlendModeNormal}};
  for (const Case& c : cases) EXPECT_EQ(NSCompositingOperationToCGBlendMode(c.op), c.mode) << c.op;
}

TEST_F(AppKitGraphicsTest, RectFillCopiesTheColourAndOtherOperationsComposite) {
  auto port = rgbaContext(4, 1);
  NSRectFill(NSMakeRect(0, 0, 4, 1));  // no current context: nothing happens
  EXPECT_EQ(rgbaAt(port.get(), 0, 0), (RGBA{0, 0, 0, 0}));
  objc::AutoreleasePool pool;
  NSGraphicsContext::setCurrentContext(
      NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(port.get(), NO));
  NSColor::redColor()->set();
  NSRectFill(NSMakeRect(0, 0, 4, 1));
  // Alpha 0.5 is stored as 128 of 255, and pixels are premultiplied, so this blue becomes 0, 0,
  // 128, 128 when copied. Composited over opaque red it leaves 255 - 128 = 127 of the red and full
  // alpha: 127, 0, 128, 255.
  NSColor::colorWithCalibratedRed_green_blue_alpha(0, 0, 1, 0.5f)->set();
  NSRectFill(NSMakeRect(0, 0, 1, 1));  // copy: replaces, half transparent
  NSRectFillUsingOperation(NSMakeRect(1, 0, 1, 1), NSCompositeSourceOver);
  // Highlight is drawn as source-over, so this pixel has to match the one before it.
  NSRectFillUsingOperation(NSMakeRect(2, 0, 1, 1), NSCompositeHighlight);
  EXPECT_EQ(rgbaAt(port.get(), 0, 0), (RGBA{0, 0, 128, 128}));
  EXPECT_EQ(rgbaAt(port.get(), 1, 0), (RGBA{127, 0, 128, 255}));
  EXPECT_EQ(rgbaAt(port.get(), 2, 0), (RGBA{127, 0, 128, 255}));
  // Pixel 3 was outside the three later fills, so it still shows the first red one.
  EXPECT_EQ(rgbaAt(port.get(), 3, 0), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(port->state().blendMode, kCGBlendModeNormal);  // the operation was undone
  NSColor::whiteColor()->setFill();
  // The list is out of order and leaves a gap, so each rectangle has to be filled on its own.
  // Pixel 0 was half transparent before, and opaque white replaces it.
  NSRect list[2] = {NSMakeRect(3, 0, 1, 1), NSMakeRect(0, 0, 1, 1)};
  NSRectFillList(list, 2);
  EXPECT_EQ(rgbaAt(port.get(), 3, 0), (RGBA{255, 255, 255, 255}));
  EXPECT_EQ(rgbaAt(port.get(), 0, 0), (RGBA{255, 255, 255, 255}));
}

// The sequence the plug-in uses to draw into a context it was given.
TEST_F(AppKitGraphicsTest, DrawingThroughATemporaryContextLeavesTheOldOneCurrent) {
  auto mine = rgbaContext(1, 1);
  auto theirs = rgbaContext(3, 2);
  objc::AutoreleasePool pool;
  NSGraphicsContext* before =
      NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(mine.get(), NO);
  NSGraphicsContext::setCurrentContext(before);
  {
    // Making gc current gives up the hold on the context that was current before. This reference
    // keeps that one alive until it is put back, without relying on a pool further out.
    objc::Ref<NSGraphicsContext> previous =
        objc::Ref<NSGraphicsContext>::retain(NSGraphicsContext::currentContext());
    NSGraphicsContext* gc =
        NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(theirs.get(), NO);
    NSGraphicsContext::setCurrentContext(gc);
    // The colour set next goes into the port's own state. The save and restore keep it from
    // leaking to the port's owner, whose fill must be opaque black again at the end.
    gc->saveGraphicsState();
    NSColor::colorWithDeviceRed_green_blue_alpha(0, 1, 0, 1)->set();
    // The context is not flipped, so y = 0 is the bottom row, while rgbaAt counts rows from the
    // top. In a port 2 high the filled pixels are therefore found in row 1, and row 0 stays empty.
    NSRectFill(NSMakeRect(1, 0, 2, 1));
    gc->restoreGraphicsState();
    gc->flushGraphics();
    NSGraphicsContext::setCurrentContext(previous.get());
  }
  EXPECT_EQ(NSGraphicsContext::currentContext(), before);
  EXPECT_EQ(rgbaAt(theirs.get(), 1, 1), (RGBA{0, 255, 0, 255}));
  EXPECT_EQ(rgbaAt(theirs.get(), 0, 1), (RGBA{0, 0, 0, 0}));
  EXPECT_EQ(rgbaAt(theirs.get(), 1, 0), (RGBA{0, 0, 0, 0}));
  EXPECT_EQ(theirs->state().fill, (std::array<float, 4>{0, 0, 0, 1}));
}

TEST_F(AppKitGraphicsTest, ColoursKnowTheirSpaceAndComponents) {
  objc::AutoreleasePool pool;
  NSColor* c = NSColor::colorWithCalibratedRed_green_blue_alpha(1, 0.5f, 2, -1);
  EXPECT_TRUE(c->colorSpaceName()->isEqualToString(NSCalibratedRGBColorSpace));
  EXPECT_EQ(c->redComponent(), 1);
  EXPECT_EQ(c->greenComponent(), 0.5f);
  EXPECT_EQ(c->blueComponent(), 1);   // clamped
  EXPECT_EQ(c->alphaComponent(), 0);  // clamped
  EXPECT_EQ(c->numberOfComponents(), 4);
  EXPECT_EQ(c->descriptionText(), "NSCalibratedRGBColorSpace 1 0.5 1 0");
  EXPECT_TRUE(NSColor::colorWithDeviceRed_green_blue_alpha(0, 0, 0, 1)
                  ->colorSpaceName()
                  ->isEqualToString(NSDeviceRGBColorSpace));

  NSColor* w = NSColor::whiteColor();
  EXPECT_TRUE(w->colorSpaceName()->isEqualToString(NSCalibratedWhiteColorSpace));
  EXPECT_EQ(w->whiteComponent(), 1);
  EXPECT_EQ(NSColor::clearColor()->alphaComponent(), 0);
  EXPECT_EQ(NSColor::blackColor()->whiteComponent(), 0);
  // The named colours are shared objects: asking twice gives the same pointer.
  EXPECT_EQ(w, NSColor::whiteColor());
  // Asking for a component that the colour's space lacks raises an exception instead of converting
  // quietly. A caller has to convert with colorUsingColorSpaceName first. The exception is thrown
  // as a pointer, hence the type given here.
  EXPECT_THROW(w->redComponent(), NSException*);
  EXPECT_THROW(c->whiteComponent(), NSException*);

  NSColor* rgbWhite = w->colorUsingColorSpaceName(NSCalibratedRGBColorSpace);
  ASSERT_TRUE(rgbWhite);
  EXPECT_EQ(rgbWhite->redComponent(), 1);
  EXPECT_EQ(rgbWhite->blueComponent(), 1);
  // Converting to the space a colour is already in returns the colour itself, not a copy. A target
  // with no conversion, such as the pattern space, gives null, so callers have to check the
  // result.
  EXPECT_EQ(w->colorUsingColorSpaceName(NSCalibratedWhiteColorSpace), w);
  EXPECT_EQ(w->colorUsingColorSpaceName(NSPatternColorSpace), nullptr);
  NSColor* grey = NSColor::redColor()->colorUsingColorSpaceName(NSDeviceWhiteColorSpace);
  // Grey is a weighted sum of the three channels. Pure red leaves just the red weight, 0.299,
  // which has no exact binary form, hence the tolerance.
  EXPECT_NEAR(grey->whiteComponent(), 0.299, 1e-6);
  // Each ink is the complement of a channel: red 1, 0, 0 gives cyan 0, magenta 1 and yellow 1.
  // These values are exact, so converting back must give a colour equal to the original.
  NSColor* cmyk = NSColor::redColor()->colorUsingColorSpaceName(NSDeviceCMYKColorSpace);
  EXPECT_EQ(cmyk->magentaComponent(), 1);
  EXPECT_EQ(cmyk->yellowComponent(), 1);
  EXPECT_EQ(cmyk->cyanComponent(), 0);
  EXPECT_TRUE(
      cmyk->colorUsingColorSpaceName(NSCalibratedRGBColorSpace)->isEqual(NSColor::redColor()));

  // Components are clamped to 0 to 1, so -1 cannot be a result and shows whether an output was
  // written. Null is allowed for the components a caller does not want.
  CGFloat r = -1, a = -1;
  c->getRed_green_blue_alpha(&r, nullptr, nullptr, &a);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(a, 0);
  // Only the alpha changes. Blue is compared with 1, not with the 2 passed in, because it was
  // clamped when the colour was made.
  EXPECT_TRUE(c->colorWithAlphaComponent(0.25f)->isEqual(
      NSColor::colorWithCalibratedRed_green_blue_alpha(1, 0.5f, 1, 0.25f)));
}

TEST_F(AppKitGraphicsTest, ColourSpacesAndCGColors) {
  objc::AutoreleasePool pool;
  NSColorSpace* generic = NSColorSpace::genericRGBColorSpace();
  EXPECT_EQ(generic, NSColorSpace::genericRGBColorSpace());
  EXPECT_EQ(generic->colorSpaceModel(), NSColorSpaceModelRGB);
  // A space counts its colour components without alpha, giving 3 here, whereas the CGColor made
  // from it further down reports 4 because alpha is included.
  EXPECT_EQ(generic->numberOfColorComponents(), 3);
  EXPECT_EQ(CGColorSpaceGetModel(generic->CGColorSpace()), kCGColorSpaceModelRGB);
  EXPECT_TRUE(CFStringRef(CGColorSpaceGetName(generic->CGColorSpace()))
                  ->isEqualToString(kCGColorSpaceGenericRGB));
  EXPECT_EQ(NSColorSpace::genericGrayColorSpace()->colorSpaceModel(), NSColorSpaceModelGray);
  EXPECT_EQ(NSColorSpace::deviceRGBColorSpace()->numberOfColorComponents(), 3);
  // Equality goes by the space itself: both are RGB with three components and still differ.
  EXPECT_FALSE(generic->isEqual(NSColorSpace::deviceRGBColorSpace()));

  NSColor* red = NSColor::redColor();
  EXPECT_EQ(red->colorSpace(), generic);
  CGColorRef cg = red->CGColor();
  ASSERT_TRUE(cg);
  // Repeated calls give the same CGColor, and the test does not release it: it belongs to the
  // NSColor.
  EXPECT_EQ(cg, red->CGColor());
  EXPECT_EQ(CGColorGetNumberOfComponents(cg), 4u);
  EXPECT_EQ(CGColorGetComponents(cg)[0], 1);
  NSColor* back = NSColor::colorWithCGColor(cg);
  // A colour made from a CGColor reports the custom space name even though it began as a
  // calibrated one. Code that compares names will not see the original space, but the RGB
  // components can still be read.
  EXPECT_TRUE(back->colorSpaceName()->isEqualToString(NSCustomColorSpace));
  EXPECT_EQ(back->redComponent(), 1);
  EXPECT_EQ(NSColor::colorWithCGColor(nullptr), nullptr);

  const CGFloat components[2] = {0.25f, 1};
  NSColor* custom = NSColor::colorWithColorSpace_components_count(
      NSColorSpace::genericGrayColorSpace(), components, 2);
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->whiteComponent(), 0.25f);
  // The count has to match the space's components plus alpha: 1 + 1 = 2 for grey, 3 + 1 = 4 for
  // RGB. Two values for an RGB space give null.
  EXPECT_EQ(NSColor::colorWithColorSpace_components_count(generic, components, 2), nullptr);
  NSColor* inRGB = custom->colorUsingColorSpace(generic);
  EXPECT_EQ(inRGB->greenComponent(), 0.25f);
}

}  // namespace
