// The picture editors, copies, drawing primitives and the CGImage routes of the
// plug-in's static library, bound to the host of the configuration. Where the host's
// methods cannot reach a case (a writer on a picture host code made, a record changed
// under a reader), these show it; the books are checked after every test.
#include <gmock/gmock.h>

#include <cstring>

#include "appkit/ns_color.h"
#include "appkit/ns_graphics_context.h"
#include "coregraphics/cg_bitmap_context.h"
#include "frame/host_kind.h"
#include "host/api/pictures.h"
#include "picture/context_drawing.h"
#include "picture/picture_cgimage.h"
#include "picture/picture_copies.h"
#include "picture/picture_editor.h"
#include "plugin/picture/picture_test_support.h"

namespace {

using namespace picturetest;
using voqhost::HostObject;

// Initialising this variable registers the environment before main runs the tests. GoogleTest owns
// the object from then on, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const kQuickDraw =
    ::testing::AddGlobalTestEnvironment(new QuickDrawLoaded<LoadQuickDrawThroughInternals>);

// Hosts of GWorlds make them in every depth; modern hosts only in 32 bits.
bool GWorldsOfAnyDepth() {
  return !ConsoleStorage() && Storage() != voqhost::PictureStorage::Modern;
}

// A plain cast that adds no reference: the HostObject must stay alive for as long as the result is
// used.
REALpicture Pic(const HostObject& o) { return reinterpret_cast<REALpicture>(o.get()); }

class Editors : public voqtest::InternalsTest {
 protected:
  // The lock may be counted under either of two names, so both are added. Tests compare the sum
  // before and after a call and need not know which one the host uses.
  long lockCalls() {
    return host().calls("lockPictureDescription") + host().calls("REALLockPictureDescription");
  }
  // Colours are 0xRRGGBB, row by row from the first. The depth goes to newPicture as it is.
  static HostObject pictureWith(int w, int h, const std::vector<uint32_t>& rgb, int depth = 0) {
    HostObject p = voqhost::newPicture(w, h, depth);
    voqhost::setPixels(p, rgb);
    return p;
  }
  // Channel positions come from the editor's layout, so one check serves all layouts. With 3 bytes
  // per pixel, x = 1 starts at row + 3; red 0xAB, green 0xCD and blue 0xEF there give 0xABCDEF.
  static uint32_t colorAt(const voq::PictureEditor& e, const uint8_t* row, int x) {
    const voq::PixelLayoutInfo l = voq::LayoutInfo(e.layout);
    const uint8_t* p = row + x * l.bytesPerPixel;
    return uint32_t(p[l.red]) << 16 | uint32_t(p[l.green]) << 8 | p[l.blue];
  }
};

TEST_F(Editors, ANilPictureAsksTheHostNothing) {
  const long calls = host().totalCalls();
  voq::PictureReader reader;
  EXPECT_FALSE(reader.GetPictureReader(nullptr));
  EXPECT_EQ(host().totalCalls(), calls);
}

TEST_F(Editors, WritersTakeSidesFrom1To32767) {
  // Each side is tried at 0, below 0, at 32767 and at 32768 while the other side is valid, so a
  // refusal can be put down to one side. The large sides are paired with 1 to keep the pictures
  // small.
  const std::tuple<int, int, bool> cases[] = {{0, 10, false},    {10, 0, false},  {32768, 1, false},
                                              {1, 32768, false}, {-5, 5, false},  {5, -5, false},
                                              {32767, 1, true},  {1, 32767, true}};
  for (auto [w, h, ok] : cases) {
    voq::PictureWriter writer;
    EXPECT_EQ(writer.NewPictureWriter(w, h), ok) << w << " x " << h;
    if (ok) {
      EXPECT_EQ(writer.width, w);
      EXPECT_EQ(writer.layout, ConsoleStorage() ? voq::kRowTable32 : voq::kXRGB32);
    }
  }
}

TEST_F(Editors, WritersRefuseWhatCannotBeWritten) {
  for (int type :
       {voqhost::kPictureVector, voqhost::kPictureImage, voqhost::kPictureImmutableBitmap}) {
    HostObject pic = voqhost::newPicture(2, 2, 32, type);
    // Counted after the picture is made, so that only locks taken by the refused editor would
    // show.
    const long locks = lockCalls();
    voq::PictureEditor editor;
    EXPECT_FALSE(editor.GetPictureEditor(Pic(pic), false, true)) << type;
    EXPECT_EQ(lockCalls(), locks) << "refused before anything was locked";
  }
  // Same size and depth, but the default type: that it is accepted shows that the refusals above
  // came from the type.
  HostObject mutableBitmap = voqhost::newPicture(2, 2, 32);
  voq::PictureEditor editor;
  EXPECT_TRUE(editor.GetPictureEditor(Pic(mutableBitmap), false, true));
}

// Rows in each layout, row 0 again after the last one.
TEST_F(Editors, RowsWrapToTheFirst) {
  // Two pixels to a row, so pixel x of row y is colors[2 * y + x]. The six colours all differ,
  // which makes a wrong row or column show.
  const std::vector<uint32_t> colors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0x000000};
  HostObject pic = pictureWith(2, 3, colors, 32);
  voq::PictureReader reader;
  ASSERT_TRUE(reader.GetPictureReader(Pic(pic)));
  EXPECT_EQ(reader.width, 2);
  EXPECT_EQ(reader.height, 3);
  EXPECT_EQ(reader.rowPtr, reader.baseAddr) << "row 0 is current";
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(colorAt(reader, reader.rowPtr, 0), colors[size_t(2 * y)]);
    EXPECT_EQ(colorAt(reader, reader.rowPtr, 1), colors[size_t(2 * y + 1)]);
    // GetRow(y) gives the row that is already current, so asking for it does not disturb the step
    // that AddPixelRow makes next.
    EXPECT_EQ(reader.GetRow(y), reader.rowPtr);
    reader.AddPixelRow();
  }
  EXPECT_EQ(reader.rowPtr, reader.baseAddr) << "past the last row";
  EXPECT_EQ(reader.GetRow(3), reader.baseAddr);
  EXPECT_EQ(reader.GetRow(40), reader.baseAddr);
  // The index keeps the number asked for, although the pointer went back to row 0: it is not
  // brought into the range 0 to 2.
  EXPECT_EQ(reader.rowIndex, 40);
  // The reader holds one lock for its whole life, however many rows were visited. clear() gives it
  // back and forgets the picture.
  EXPECT_EQ(voqhost::descriptionLocks(pic), 1);
  reader.clear();
  EXPECT_EQ(voqhost::descriptionLocks(pic), 0);
  EXPECT_EQ(reader.picture, nullptr);
}

TEST_F(Editors, TwentyFourBitGWorldsAreReadAsTheyAre) {
  if (!GWorldsOfAnyDepth()) GTEST_SKIP() << "for hosts of GWorlds";
  HostObject pic = pictureWith(2, 1, {0x123456, 0xABCDEF}, 24);
  voq::PictureReader reader;
  ASSERT_TRUE(reader.GetPictureReader(Pic(pic)));
  // The layout has three bytes per pixel, where a reader that went through the 32-bit copy would
  // show kXRGB32.
  EXPECT_EQ(reader.layout, voq::kRGB24);
  EXPECT_EQ(reader.bytesPerPixel, 3);
  EXPECT_EQ(colorAt(reader, reader.rowPtr, 1), 0xABCDEFu);
}

// GWorlds of 16 and 8 bits are read through an opaque 32-bit copy, never written.
TEST_F(Editors, ShallowGWorldsAreReadThroughACopy) {
  if (!GWorldsOfAnyDepth()) GTEST_SKIP() << "for hosts of GWorlds";
  for (int depth : {16, 8}) {
    HostObject pic = pictureWith(2, 1, {0xFF0000, 0x0000FF}, depth);
    // The mask is attached so that the test can see it survive: the copy has to be opaque, yet the
    // source must end up with the very same mask object.
    HostObject mask = voqhost::pictureMask(pic, true);
    voq::PictureEditor writer;
    // Writing is refused because changes made to a copy would not reach this picture.
    EXPECT_FALSE(writer.GetPictureEditor(Pic(pic), false, true)) << depth;
    voq::PictureReader reader;
    ASSERT_TRUE(reader.GetPictureReader(Pic(pic))) << depth;
    EXPECT_EQ(reader.layout, voq::kXRGB32);
    EXPECT_NE(reader.picture, Pic(pic)) << "the copy";
    EXPECT_EQ(colorAt(reader, reader.rowPtr, 0), 0xFF0000u);
    EXPECT_EQ(colorAt(reader, reader.rowPtr, 1), 0x0000FFu);
    EXPECT_EQ(voqhost::pictureMask(pic), mask) << "the mask is back";
    // Zero while the reader is still open: what it reads is the copy, so the source is not left
    // locked.
    EXPECT_EQ(voqhost::descriptionLocks(pic), 0);
  }
}

// A picture whose pixels cannot be reached is read through a copy; the copy is never
// copied again.
TEST_F(Editors, UnreachablePicturesAreCopiedOnce) {
  HostObject vector = pictureWith(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 32);
  // The type changes after the pixels are set, so the picture has known colours but counts as one
  // whose pixels cannot be reached.
  voqhost::setPictureType(vector, voqhost::kPictureVector);
  const long made = host().calls("newPicture");
  voq::PictureReader reader;
  const bool read = reader.GetPictureReader(Pic(vector));
  if (ConsoleStorage()) {
    EXPECT_FALSE(read) << "console applications draw nothing and lock no vector picture";
    EXPECT_EQ(host().calls("newPicture"), made);
  } else {
    ASSERT_TRUE(read);
    // Exactly one more picture: a second would mean that the copy had been copied in its turn.
    EXPECT_EQ(host().calls("newPicture"), made + 1);
    EXPECT_EQ(colorAt(reader, reader.GetRow(1), 0), 0x0000FFu);
  }
}

TEST_F(Editors, BadConsoleRecordsAreRefused) {
  if (!ConsoleStorage()) GTEST_SKIP() << "for console picture records";
  HostObject pic = voqhost::newPicture(3, 2);
  // These words are the host's own record, not a copy, so a change here is what the reader meets
  // when it locks the picture.
  uintptr_t* words = voqhost::consoleRecord(pic);
  for (size_t word : {size_t(0), size_t(1806), size_t(1807)}) {
    const uintptr_t kept = words[word];
    // One word is spoiled at a time, word 0 with 1 and the other two with 0, and put back before
    // the next, so each refusal belongs to a single word.
    words[word] = word == 0 ? 1 : 0;
    voq::PictureReader reader;
    EXPECT_FALSE(reader.GetPictureReader(Pic(pic))) << "word " << word;
    EXPECT_EQ(voqhost::descriptionLocks(pic), 0) << "unlocked again";
    words[word] = kept;
  }
  // With every word restored the same picture can be read, so the refusals came from the changed
  // words and left no damage behind.
  voq::PictureReader reader;
  EXPECT_TRUE(reader.GetPictureReader(Pic(pic)));
}

TEST_F(Editors, AWriterHandsOverItsPicture) {
  voq::PictureWriter writer;
  ASSERT_TRUE(writer.NewPictureWriter(2, 2));
  const voq::PixelLayoutInfo l = voq::LayoutInfo(writer.layout);
  // Row 1 is the second row and the offsets are those of its first pixel, so the colour is looked
  // for at (0, 1) below. The layout gives the offsets because it differs between hosts.
  uint8_t* row = writer.GetRow(1);
  row[l.red] = 0x12;
  row[l.green] = 0x34;
  row[l.blue] = 0x56;
  // The writer gives up its reference and adopt takes it over without adding one, hence the count
  // of 1 below. The writer's own picture is nil afterwards, so a second call has nothing to
  // return.
  HostObject pic = HostObject::adopt(writer.RenderPictureWriter());
  ASSERT_TRUE(pic);
  EXPECT_EQ(writer.picture, nullptr);
  EXPECT_EQ(pic.refCount(), 1) << "the caller's reference only";
  // The pixels were written directly in memory, so the host has to drop anything it cached for the
  // picture. How often it is told to is left open.
  EXPECT_GE(voqhost::cacheClears(pic), 1);
  EXPECT_EQ(voqhost::descriptionLocks(pic), 0);
  EXPECT_EQ(voqhost::pixel(pic, 0, 1), 0x123456u);
  EXPECT_EQ(writer.RenderPictureWriter(), nullptr) << "nothing more to hand over";
}

// ---- drawing pictures into pictures

TEST_F(Editors, DuplicatesKeepTheSourceMask) {
  HostObject pic = pictureWith(2, 1, {0xFF0000, 0x0000FF});
  HostObject mask = voqhost::pictureMask(pic, true);
  // White in a mask means transparent and black means opaque. Drawn through this mask the copy
  // would lose its red pixel, so finding red there shows that the mask was off during the drawing.
  voqhost::setPixels(mask, {0xFFFFFF, 0x000000});
  HostObject copy = HostObject::adopt(voq::DuplicatePicture(Pic(pic)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(voqhost::pictureMask(pic), mask);
  EXPECT_EQ(voqhost::pixels(copy), (std::vector<uint32_t>{0xFF0000, 0x0000FF}))
      << "drawn without its mask";
  HostObject copyMask = voqhost::pictureMask(copy);
  ASSERT_TRUE(copyMask);
  EXPECT_EQ(voqhost::pixels(copyMask), (std::vector<uint32_t>{0xFFFFFF, 0x000000}));
  HostObject opaque = HostObject::adopt(voq::DuplicatePictureWithoutMaskOrAlpha(Pic(pic)));
  ASSERT_TRUE(opaque);
  EXPECT_FALSE(voqhost::pictureMask(opaque));
  // The source's mask is compared as an object, not by its pixels: it must be the same one put
  // back, after the duplicate without a mask as well.
  EXPECT_EQ(voqhost::pictureMask(pic), mask);
  // A side of 0 or a nil source gives nil instead of an empty picture.
  EXPECT_EQ(voq::DuplicatePicture(Pic(pic), 0, 1), nullptr);
  EXPECT_EQ(voq::DuplicatePicture(nullptr, 1, 1), nullptr);
}

TEST_F(Editors, NothingIsDrawnFromANilSource) {
  HostObject dest = voqhost::newPicture(2, 2);
  const long loads = host().calls("REALLoadObjectMethod");
  EXPECT_FALSE(voq::GraphicsDrawPicture(Pic(dest), nullptr, 0, 0, 2, 2, 0, 0, 2, 2));
  EXPECT_EQ(host().calls("REALLoadObjectMethod"), loads) << "the host's method is not asked for";
}

// Console applications copy only whole, unscaled pictures of the same size.
TEST_F(Editors, ConsoleCopiesAreWholeAndUnscaled) {
  if (!ConsoleStorage()) GTEST_SKIP() << "for console picture records";
  HostObject src = pictureWith(2, 1, {0xFF0000, 0x00FF00});
  HostObject dest = voqhost::newPicture(2, 1);
  const long locks = lockCalls();
  // The destination's rectangle comes before the source's. This call would scale 2 x 1 up to 4 x
  // 2, and the next one moves the target by one pixel; both can be refused from the numbers alone.
  EXPECT_FALSE(voq::GraphicsDrawPicture(Pic(dest), Pic(src), 0, 0, 4, 2, 0, 0, 2, 1));
  EXPECT_FALSE(voq::GraphicsDrawPicture(Pic(dest), Pic(src), 1, 0, 2, 1, 0, 0, 2, 1));
  EXPECT_EQ(lockCalls(), locks) << "refused before locking";
  // The rectangles are whole and unscaled here, so the call passes the first checks and fails
  // because the destination is really 1 x 1. By then locking may have begun, so both pictures must
  // be found unlocked afterwards.
  HostObject small = voqhost::newPicture(1, 1);
  EXPECT_FALSE(voq::GraphicsDrawPicture(Pic(small), Pic(src), 0, 0, 2, 1, 0, 0, 2, 1));
  EXPECT_EQ(voqhost::descriptionLocks(small), 0);
  EXPECT_EQ(voqhost::descriptionLocks(src), 0);
  EXPECT_EQ(voqhost::cacheClears(small), 1) << "the destination's cache is cleared anyway";
  EXPECT_TRUE(voq::GraphicsDrawPicture(Pic(dest), Pic(src), 0, 0, 2, 1, 0, 0, 2, 1));
  EXPECT_EQ(voqhost::pixels(dest), voqhost::pixels(src));
}

// ---- pictures as CGImages

TEST_F(Editors, CGImagesOfPictures) {
  EXPECT_EQ(voq::CreateCGImageInternal(nullptr), nullptr);
  EXPECT_EQ(voq::CreateCGImageWithPicture(nullptr), nullptr);
  HostObject pic = pictureWith(2, 1, {0xFF0000, 0x0000FF});
  HostObject mask = voqhost::pictureMask(pic, true);
  // Black keeps the first pixel and white hides the second, so the image drawn at the end must
  // give opaque red and then nothing.
  voqhost::setPixels(mask, {0x000000, 0xFFFFFF});
  const size_t handles = voqhost::copyOSHandleCalls().size();
  const long masks = host().calls("REALGetPictureMask");
  CGImageRef image = voq::CreateCGImageWithPicture(Pic(pic));
  EXPECT_EQ(voqhost::pictureMask(pic), mask) << "the mask is still attached";
  // Two routes can give an image: the modern host's own, or the pixel maps of a later system.
  // Console storage has neither, and the test then ends once nil is confirmed.
  const bool fromHost = Storage() == voqhost::PictureStorage::Modern;
  const bool fromPixelMaps = !ConsoleStorage() && LaterSystem();
  ASSERT_EQ(image != nullptr, fromHost || fromPixelMaps);
  if (!image) return;
  EXPECT_EQ(CGImageGetWidth(image), 2u);
  // A host whose version is not known counts as 0 and skips these checks.
  if (fromHost && voqtest::HostVersion().value_or(0) >= 2016.0) {
    auto calls = voqhost::copyOSHandleCalls();
    ASSERT_EQ(calls.size(), handles + 1);
    EXPECT_EQ(calls.back().type, voqhost::kHandleCGImage);
    EXPECT_EQ(calls.back().scale, 4.0);
    EXPECT_EQ(host().calls("REALGetPictureMask"), masks) << "the host's image is taken as it is";
  }
  // The mask's transparency is in the image, whichever route made it.
  std::vector<uint32_t> drawn(2);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  // Two pixels of 4 bytes make the 8 bytes per row. Alpha first in the host's byte order lets each
  // uint32_t be read as 0xAARRGGBB, and the vector starts as zeros, so a transparent pixel leaves
  // 0.
  CGContextRef context = CGBitmapContextCreate(
      drawn.data(), 2, 1, 8, 8, space, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Host);
  CGContextDrawImage(context, CGRectMake(0, 0, 2, 1), image);
  EXPECT_EQ(drawn[0], 0xFFFF0000u);
  EXPECT_EQ(drawn[1], 0u);
  CGContextRelease(context);
  CGColorSpaceRelease(space);
  CGImageRelease(image);
}

TEST_F(Editors, ACGImageIsTriedOnceMoreOnACopy) {
  if (!ConsoleStorage()) GTEST_SKIP() << "where no route gives an image";
  HostObject pic = voqhost::newPicture(2, 1);
  const long made = host().calls("newPicture");
  EXPECT_EQ(voq::CreateCGImageWithPicture(Pic(pic)), nullptr);
  // On later systems the copy route makes one picture for the original and one for the full copy,
  // and with the full copy itself that is 1 + 2 = 3. Earlier systems make the full copy alone.
  EXPECT_EQ(host().calls("newPicture"), made + (LaterSystem() ? 3 : 1))
      << "one full copy, and on later systems the copy route's copy of each";
}

// ---- images into contexts

class ContextDrawingInternal : public Editors {
 protected:
  // Declared before pixels_, which refers into it: members are initialised in this order. Through
  // that reference the tests see each drawing without fetching the pixels again.
  TestContext context_{3, 1};
  const std::vector<uint32_t>& pixels_ = context_.pixels();
};

TEST_F(ContextDrawingInternal, ABackgroundTurnsCopyIntoSourceOver) {
  // Red with alpha 0x80, about one half, so copying and drawing over give different results.
  NSImage* image = NewTestImage(1, 1, {0x80FF0000});
  NSColor* blue = NSColor::colorWithDeviceRed_green_blue_alpha(0, 0, 1, 1);
  // The target is the middle pixel of three. Over blue, red becomes 255 * 128 / 255 = 128 and blue
  // keeps 255 * 127 / 255 = 127, with full alpha; a plain copy would have left the alpha at 0x80.
  EXPECT_TRUE(voq::DrawIntoCGContextAtRectInternal(image, context_.get(), 1, 0, 1, 1, 0, 0, 1, 1, 1,
                                                   1.0, blue));
  EXPECT_EQ(pixels_[0], 0u) << "only the destination is filled";
  EXPECT_EQ(pixels_[2], 0u);
  EXPECT_NEAR(double(pixels_[1] >> 16 & 0xFF), 128, 1) << "red over blue";
  EXPECT_NEAR(double(pixels_[1] & 0xFF), 127, 1);
  EXPECT_EQ(pixels_[1] >> 24, 0xFFu);
  EXPECT_TRUE(voq::DrawIntoCGContextAtRectInternal(image, context_.get(), 0, 0, 1, 1, 0, 0, 1, 1, 1,
                                                   1.0, nullptr));
  // Colours are stored multiplied by alpha: red 255 * 128 / 255 = 128 = 0x80, beside the alpha
  // 0x80.
  EXPECT_EQ(pixels_[0], 0x80800000u) << "copied, alpha and all";
  EXPECT_TRUE(voq::DrawIntoCGContextAtRectInternal(nullptr, context_.get(), 0, 0, 1, 1, 0, 0, 1, 1,
                                                   1, 1.0, nullptr))
      << "a nil image draws nothing";
}

TEST_F(ContextDrawingInternal, TheCurrentContextStays) {
  NSGraphicsContext* mine =
      NSGraphicsContext::graphicsContextWithGraphicsPort_flipped(context_.get(), NO);
  // A current context is set on purpose, so that both the failing call and the good one can be
  // seen to leave it in place.
  NSGraphicsContext::setCurrentContext(mine);
  NSImage* image = NewTestImage(1, 1, {0xFFFF0000});
  // A nil context is an error and raises, unlike a nil image, which counts as drawn.
  EXPECT_FALSE(voq::DrawIntoCGContextAtRectInternal(image, nullptr, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1.0,
                                                    nullptr));
  voqhost::RaisedException raised = takeException();
  EXPECT_EQ(raised.className, "NilObjectException");
  EXPECT_EQ(raised.message, "nil context");
  EXPECT_EQ(NSGraphicsContext::currentContext(), mine);
  EXPECT_TRUE(voq::DrawIntoCGContextAtRectInternal(image, context_.get(), 0, 0, 1, 1, 0, 0, 1, 1, 1,
                                                   1.0, nullptr));
  EXPECT_EQ(NSGraphicsContext::currentContext(), mine);
  // The current context wraps context_, which goes away with the fixture, so it must not stay
  // current after the test.
  NSGraphicsContext::setCurrentContext(nullptr);
}

}  // namespace
