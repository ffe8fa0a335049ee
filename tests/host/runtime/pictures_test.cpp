// Host pictures in the storage of the configuration (VOQ_TEST_PICTURES, VOQ_TEST_KIND):
// pixels, masks, descriptions, Graphics.DrawPicture and the images of a modern host,
// as plug-ins and host code reach them. Every test checks the books, description and
// pixel locks included.
#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "coregraphics/cg_image.h"
#include "host/api/host.h"
#include "host/api/pictures.h"
#include "objc/autorelease_pool.h"
#include "quickdraw/quickdraw.h"

namespace voqhost {
namespace {

using ::testing::ElementsAre;

// An unset variable and an empty one both read as "", which spares the callers a null check.
std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

Options options() {
  // Starts from the defaults and changes a field just where its variable holds a value that
  // parses. Of the host versions, the exact text "2010.0" alone is recognised; other text keeps
  // the default.
  Options o;
  if (auto kind = parseAppKind(environment("VOQ_TEST_KIND"))) o.kind = *kind;
  if (auto storage = parsePictureStorage(environment("VOQ_TEST_PICTURES"))) o.pictures = *storage;
  if (environment("VOQ_TEST_HOST_VERSION") == "2010.0") o.version = 2010.0;
  return o;
}

Host& host() {
  // The host is started by the first call, with the environment as it is then, and serves every
  // test in the process. What a test leaves behind in it, such as faults or exceptions, would
  // reach the next one.
  static Host& h = Host::start(options());
  return h;
}

PictureStorage storage() { return pictureStorageFor(host().options()); }
bool console() { return storage() == PictureStorage::ConsoleRecord; }
int depth() { return pictureStorageDepth(storage()); }

// A colour as the storage keeps it: 16-bit pictures hold five bits a component, 8-bit
// ones the nearest colour of the system table.
uint32_t stored(uint32_t rgb) {
  if (depth() == 16) {
    // Keeps the top five bits of a component and repeats the upper three of them below, so 00
    // stays 00 and FF stays FF. For 0x336699: 33 becomes 30 | 1 = 31, 66 becomes 60 | 3 = 63, 99
    // becomes 98 | 4 = 9C, giving 0x31639C.
    auto c = [&](int shift) {
      uint32_t v = rgb >> shift & 0xF8;
      return (v | v >> 5) << shift;
    };
    return c(16) | c(8) | c(0);
  }
  if (depth() == 8)
    return voq::quickdraw::systemColorTable()[voq::quickdraw::nearestSystemColor(rgb)];
  return rgb;
}

// Compares the host's books before and after each test. Objects that are locals of the test body
// are gone by the time TearDown runs, so whatever is still counted there was not given back.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // Faults stay in the shared host until cleared; old ones would fail this test in TearDown.
    host().clearFaults();
    before_ = host().books();
  }
  void TearDown() override {
    // Taking a leftover exception reports it and also removes it, so the next test starts with
    // none pending.
    if (auto e = host().takeException()) ADD_FAILURE() << e->className << ": " << e->message;
    EXPECT_EQ(Host::unbalanced(before_, host().books()), "");
    // The message is built just when the check fails, that is when there is at least one fault, so
    // front() has something to return.
    EXPECT_TRUE(host().faults().empty()) << host().faults().front();
  }
  static void* entry(const char* name) { return Host::resolver()(name); }
  Books before_;
};

TEST_F(Pictures, KeepTheirPixelsInTheStorage) {
  HostObject p = newPicture(5, 3);
  ASSERT_TRUE(p);
  EXPECT_EQ(pictureWidth(p), 5);
  EXPECT_EQ(pictureHeight(p), 3);
  EXPECT_EQ(p.get("Width").integer(), 5);
  EXPECT_EQ(p.get("Height").integer(), 3);
  // Console and modern pictures report 32; the other storages report their own depth.
  EXPECT_EQ(pictureDepth(p), console() || storage() == PictureStorage::Modern ? 32 : depth());
  EXPECT_EQ(pixel(p, 4, 2), 0xFFFFFFu) << "new pictures are white";
  for (uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0x336699u, 0xFFFFFFu}) {
    setPixel(p, 1, 2, c);
    EXPECT_EQ(pixel(p, 1, 2), stored(c)) << std::hex << c;
  }
  // Pixel (1, 2) was written six times. Its neighbours on both sides must still be white, which
  // shows that a write stays within its own pixel at each depth.
  EXPECT_EQ(pixel(p, 0, 2), 0xFFFFFFu) << "the neighbours are untouched";
  EXPECT_EQ(pixel(p, 2, 2), 0xFFFFFFu);
  // Columns run from 0 to 4 in a picture 5 wide, so 5 is the first one outside.
  EXPECT_THROW(pixel(p, 5, 0), UsageError);
}

TEST_F(Pictures, HostCodeMakesThemWithNew) {
  HostObject p = host().New("Picture", {}, {7, 2});
  EXPECT_EQ(p.get("Width").integer(), 7);
  // Without a depth argument, New gives the same depth as newPicture does by default.
  EXPECT_EQ(p.get("Depth").integer(), pictureDepth(newPicture(1, 1)));
  HostObject deep = host().New("Picture", {}, {3, 4, 24});
  EXPECT_EQ(deep.get("Height").integer(), 4);
  host().New("Picture", {}, {0, 4});
  // Host code is told by an exception why the picture can't be made: a size of 0 is out of bounds,
  // a depth of 12 is unsupported. Each has to be taken, or TearDown reports it.
  EXPECT_EQ(host().takeException()->className, "OutOfBoundsException");
  host().New("Picture", {}, {3, 4, 12});
  EXPECT_EQ(host().takeException()->className, "UnsupportedOperationException");
}

TEST_F(Pictures, NewPictureRefusesWhatItCannotMake) {
  auto newPictureEntry =
      reinterpret_cast<REALobjectStruct* (*)(intptr_t, intptr_t, intptr_t)>(entry("newPicture"));
  // The plug-in entry point refuses zero and negative sizes and unusable depths with nil. It
  // raises nothing, so no exception needs taking here.
  for (auto [w, h, d] : {std::tuple{0, 1, 32}, {1, 0, 32}, {-1, 5, 32}, {4, 4, 12}, {4, 4, 0}})
    EXPECT_EQ(newPictureEntry(w, h, d), nullptr) << w << " " << h << " " << d;
  HostObject made = HostObject::adopt(newPictureEntry(6, 2, 32));
  EXPECT_EQ(pictureDepth(made), 32) << "the depth asked for, whatever the storage's";
  EXPECT_EQ(made.refCount(), 1);
}

TEST_F(Pictures, DescriptionsNameTheirStorage) {
  using Lock = signed char (*)(REALobjectStruct*, PictureDescription*, intptr_t);
  using NativeLock = signed char (*)(REALobjectStruct*, PictureDescription*);
  using Unlock = void (*)(REALobjectStruct*);
  auto lock = reinterpret_cast<Lock>(entry("REALLockPictureDescription"));
  auto native = reinterpret_cast<NativeLock>(entry("lockPictureDescription"));
  auto unlock = reinterpret_cast<Unlock>(entry("unlockPictureDescription"));
  HostObject p = newPicture(4, 3);
  // Each storage offers one bitmap form of description; the other form is used further down as the
  // one that must be refused.
  const uint32_t form = console() ? kDescriptionConsole : kDescriptionGWorld;

  PictureDescription d{};
  ASSERT_EQ(native(p.get(), &d), 1);
  EXPECT_EQ(d.pictureType, form);
  EXPECT_EQ(d.width, 4);
  EXPECT_EQ(d.height, 3);
  if (console()) {
    EXPECT_EQ(d.pictureData, consoleRecord(p));
    // The console record is read as pointer-sized words: word 1 is the width, word 2 the height,
    // and word 1807 points to a table of row pointers. rows[2][3] is therefore the pixel at x = 3,
    // y = 2, row first.
    auto* words = static_cast<uintptr_t*>(d.pictureData);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 4u);
    EXPECT_EQ(words[2], 3u);
    EXPECT_NE(words[1806], 0u);
    auto** rows = reinterpret_cast<uint32_t**>(words[1807]);
    rows[2][3] = 0xFF123456;  // bits 24-31 are not the colour's
    EXPECT_EQ(pixel(p, 3, 2), 0x123456u);
  } else {
    // In this form the data is a GWorld, and its pixel map must have the depth the picture
    // reports.
    PixMapHandle pm = voq::quickdraw::GetGWorldPixMap(static_cast<GWorldPtr>(d.pictureData));
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(voq::quickdraw::GetPixDepth(pm), pictureDepth(p));
  }
  // A successful lock is counted on the picture until unlock is called. A missing unlock shows up
  // in the books at the end of the test.
  EXPECT_EQ(descriptionLocks(p), 1);
  unlock(p.get());

  EXPECT_EQ(lock(p.get(), &d, form), 1);
  unlock(p.get());
  // Asks for the form this storage does not have. The result is 0 on each host version, but the
  // lock count afterwards differs.
  EXPECT_EQ(lock(p.get(), &d, console() ? kDescriptionGWorld : kDescriptionConsole), 0);
  const bool oldHost = host().options().version < 2012.0;
  EXPECT_EQ(descriptionLocks(p), oldHost ? 1 : 0) << "a host before 2012 leaves a failed lock";
  // Gives back the lock left by the failed call, so that the count is 0 again in either case and
  // the next unlock is one too many.
  if (oldHost) unlock(p.get());

  unlock(p.get());
  EXPECT_THAT(host().faults(),
              ElementsAre("unlockPictureDescription: the picture's description is not locked"));
  // The fault was provoked on purpose; TearDown would count it as a failure.
  host().clearFaults();
}

TEST_F(Pictures, OnlyBitmapsShowTheirPixels) {
  using NativeLock = signed char (*)(REALobjectStruct*, PictureDescription*);
  auto native = reinterpret_cast<NativeLock>(entry("lockPictureDescription"));
  auto unlock = reinterpret_cast<void (*)(REALobjectStruct*)>(entry("unlockPictureDescription"));
  auto type = reinterpret_cast<intptr_t (*)(REALobjectStruct*)>(entry("PluginPictureGetType"));
  for (int t : {kPictureVector, kPictureImage, kPictureMutableBitmap, kPictureImmutableBitmap}) {
    HostObject p = newPicture(2, 2, 0, t);
    EXPECT_EQ(type(p.get()), t);
    PictureDescription d{};
    // Locking succeeds for the vector and image types too, with a description of no form and no
    // data. Success alone does not mean there are pixels to read, and the lock must be given back
    // all the same.
    ASSERT_EQ(native(p.get(), &d), 1);
    const bool bitmap = t == kPictureMutableBitmap || t == kPictureImmutableBitmap;
    EXPECT_EQ(d.pictureType,
              bitmap ? (console() ? kDescriptionConsole : kDescriptionGWorld) : kDescriptionNone);
    EXPECT_EQ(d.pictureData == nullptr, !bitmap);
    unlock(p.get());
  }
}

TEST_F(Pictures, MasksAreBlackUntilDrawnInto) {
  auto getMask = reinterpret_cast<REALobjectStruct* (*)(REALobjectStruct*, signed char)>(
      entry("REALGetPictureMask"));
  HostObject p = newPicture(3, 3);
  // The second argument says whether to make a missing mask. With 0 a picture that has none gives
  // nil and stays without one.
  EXPECT_EQ(getMask(p.get(), 0), nullptr);
  HostObject made = HostObject::adopt(getMask(p.get(), 1));
  ASSERT_TRUE(made);
  // Mask values run opposite to alpha: black is opaque and white transparent, so a fresh mask
  // hides nothing.
  EXPECT_EQ(pixel(made, 2, 2), 0u) << "opaque";
  // Each call returns a new reference to the one mask. The temporary gives its reference back at
  // the end of the statement.
  EXPECT_EQ(HostObject::adopt(getMask(p.get(), 0)), made) << "the same mask again";
  EXPECT_FALSE(pictureMask(made, true)) << "a mask has no mask";

  HostObject other = newPicture(3, 3);
  p.assign("Mask As Picture", {}, other);
  EXPECT_EQ(pictureMask(p), other);
  // Assigning nil removes the mask. Reading it through pictureMask does not make a new one,
  // whereas the Mask method of host code does.
  p.assign("Mask As Picture", {}, nullptr);
  EXPECT_FALSE(pictureMask(p));
  EXPECT_TRUE(p.call("Mask As Picture").object()) << "host code's Mask makes one";
  // The setter as plug-ins load it.
  auto setter = reinterpret_cast<void (*)(REALobjectStruct*, REALobjectStruct*)>(
      p.hostClass()->loadMethod("Mask(assigns newMask As Picture)"));
  ASSERT_NE(setter, nullptr);
  // A loaded method is a plain function whose first argument is the object; the new value follows.
  setter(p.get(), other.get());
  EXPECT_EQ(pictureMask(p), other);
}

TEST_F(Pictures, CacheClearsAreCounted) {
  auto clear = reinterpret_cast<void (*)(REALobjectStruct*)>(entry("REALPictureClearCache"));
  HostObject p = newPicture(1, 1);
  clear(p.get());
  clear(p.get());
  // The count is kept by the picture itself, so a new picture starts at 0.
  EXPECT_EQ(cacheClears(p), 2);
}

// ---- drawing

class Drawing : public Pictures {
 protected:
  void SetUp() override {
    // Has to run before the skip: TearDown is called for skipped tests too and compares the books
    // with the snapshot taken here.
    Pictures::SetUp();
    if (console()) GTEST_SKIP() << "console applications have no graphics";
  }
  // The numbers are the target's x, y, width and height, optionally followed by the same four for
  // a part of the source. The source picture goes in front of them, which is why args is taken by
  // value.
  static Value draw(const HostObject& dest, const HostObject& src, std::vector<Value> args) {
    HostObject g = dest.get("Graphics").object();
    args.insert(args.begin(), src);
    return g.call("DrawPicture", std::move(args));
  }
};

TEST_F(Drawing, CopiesScalesAndClips) {
  HostObject src = newPicture(2, 2);
  // Row by row: red and green above, blue and black below. Each component is 00 or FF, which
  // 16-bit storage keeps exactly, so no stored() is needed in the comparisons.
  setPixels(src, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000});
  HostObject dest = newPicture(4, 4);
  // Doubling in both directions turns each source pixel into a 2 x 2 block without mixing colours.
  draw(dest, src, {0, 0, 4, 4});
  EXPECT_EQ(pixels(dest), (std::vector<uint32_t>{0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00,  //
                                                 0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00,  //
                                                 0x0000FF, 0x0000FF, 0x000000, 0x000000,  //
                                                 0x0000FF, 0x0000FF, 0x000000, 0x000000}));
  fillPicture(dest, 0xFFFFFF);
  // The target covers columns 3 and 4 and rows -1 and 0, of which (3, 0) alone is in the picture.
  // It is one column and row -1 + 1 in, so it shows source pixel (0, 1), blue.
  draw(dest, src, {3, -1, 2, 2});  // only the source's lower left pixel lands inside
  EXPECT_EQ(pixel(dest, 3, 0), 0x0000FFu);
  EXPECT_EQ(pixel(dest, 2, 0), 0xFFFFFFu);
  fillPicture(dest, 0xFFFFFF);
  draw(dest, src, {0, 0, 1, 1, 1, 0, 1, 1});  // the source's upper right pixel
  EXPECT_EQ(pixel(dest, 0, 0), 0x00FF00u);
  EXPECT_EQ(pixel(dest, 1, 0), 0xFFFFFFu);
}

TEST_F(Drawing, BlendsByTheSourceMask) {
  if (depth() < 24) GTEST_SKIP() << "blends need the colours a deep picture keeps";
  HostObject src = newPicture(3, 1);
  fillPicture(src, 0xC80000);
  HostObject mask = pictureMask(src, true);
  // Alpha is 255 less the mask value: 0x64 is 100, which leaves 155.
  setPixels(mask, {0xFFFFFF, 0x000000, 0x646464});  // transparent, opaque, alpha 155
  HostObject dest = newPicture(3, 1);
  fillPicture(dest, 0x0000FF);
  draw(dest, src, {0, 0, 3, 1});
  EXPECT_EQ(pixel(dest, 0, 0), 0x0000FFu);
  EXPECT_EQ(pixel(dest, 1, 0), 0xC80000u);
  // Red is 200 * 155 / 255 = 121.57, rounded to 122 or 7A; blue is 255 * 100 / 255 = 100 or 64.
  EXPECT_EQ(pixel(dest, 2, 0), 0x7A0064u) << "200 * 155 / 255 and 255 * 100 / 255, rounded";
}

TEST_F(Drawing, GraphicsHoldTheirPicture) {
  HostObject g;
  {
    HostObject p = newPicture(2, 2);
    g = p.get("Graphics").object();
  }
  HostObject src = newPicture(2, 2);
  // The last outside reference to the target went with the block above, so the drawing works just
  // because g holds its picture. The books then check that the picture goes when g does.
  g.call("DrawPicture", {src, 0, 0, 2, 2});
}

TEST_F(Drawing, FillsRectanglesInTheDrawingColorClipped) {
  HostObject p = newPicture(4, 3);
  HostObject g = p.get("Graphics").object();
  EXPECT_EQ(g.get("DrawingColor").integer(), 0) << "black when new";
  g.set("DrawingColor", Value(0xFF0000u));
  // Asks for columns and rows 1 to 10; columns 1 to 3 and rows 1 to 2 exist.
  g.call("FillRectangle", {1, 1, 10, 10});    // clipped at the right and bottom edges
  g.set("DrawingColor", Value(0x7F0000FFu));  // the alpha byte is not drawn
  // Starts at -5 and is 6 wide, so it ends before column 1, and likewise for the rows.
  g.call("FillRectangle", {-5, -5, 6, 6});    // only (0, 0) lies inside
  g.call("FillRectangle", {2, 0, 0, 3});      // empty
  EXPECT_EQ(pixels(p), (std::vector<uint32_t>{0x0000FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,  //
                                              0xFFFFFF, 0xFF0000, 0xFF0000, 0xFF0000,  //
                                              0xFFFFFF, 0xFF0000, 0xFF0000, 0xFF0000}));
  EXPECT_EQ(p.get("Graphics").object().get("DrawingColor").integer(), 0)
      << "each Graphics object has its own colour";
}

TEST_F(Drawing, GraphicsPixelsAreClippedToThePicture) {
  HostObject p = newPicture(2, 2);
  HostObject g = p.get("Graphics").object();
  g.assign("Pixel", {1, 0}, Value(0x00FF00u));
  // A Graphics object ignores points outside without an exception, while RGBSurface raises one for
  // the same mistake.
  g.assign("Pixel", {2, 0}, Value(0xFF0000u));  // outside: nothing is written
  EXPECT_EQ(g.call("Pixel", {1, 0}).integer(), 0x00FF00);
  EXPECT_EQ(g.call("Pixel", {0, 0}).integer(), 0xFFFFFF);
  EXPECT_EQ(g.call("Pixel", {-1, 0}).integer(), 0) << "black outside";
  EXPECT_EQ(pixels(p), (std::vector<uint32_t>{0xFFFFFF, 0x00FF00, 0xFFFFFF, 0xFFFFFF}));
}

// RGBSurface works in every storage, console records included.
TEST_F(Pictures, SurfacesReadAndWriteOnePixel) {
  HostObject p = newPicture(3, 2);
  HostObject surface = p.get("RGBSurface").object();
  ASSERT_TRUE(surface);
  const uint32_t colours[] = {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x000000};
  // Walks the picture row by row: i = 4 gives x = 4 % 3 = 1 and y = 4 / 3 = 1.
  for (int i = 0; i < 6; ++i) surface.assign("Pixel", {i % 3, i / 3}, Value(colours[i]));
  std::vector<uint32_t> expected;
  // Shallow storages change colours when writing, so the expected values go through stored();
  // 0x808080 becomes 0x848484 at 16 bits.
  for (uint32_t c : colours) expected.push_back(stored(c));
  EXPECT_EQ(pixels(p), expected) << "each pixel set, the others kept";
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(surface.call("Pixel", {i % 3, i / 3}).integer(), int64_t(expected[size_t(i)]));

  HostObject mask = p.call("Mask As Picture").object();
  mask.get("RGBSurface").object().assign("Pixel", {2, 1}, Value(0xFFFFFFu));
  EXPECT_EQ(pixel(pictureMask(p), 2, 1), 0xFFFFFFu) << "a mask has a surface of its own";
}

TEST_F(Pictures, SurfacesRefusePointsOutside) {
  HostObject p = newPicture(3, 2);
  HostObject surface = p.get("RGBSurface").object();
  // One point past each of the four edges: columns run from 0 to 2 and rows from 0 to 1.
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
    surface.call("Pixel", {x, y});
    auto e = host().takeException();
    ASSERT_TRUE(e) << x << ", " << y;
    EXPECT_EQ(e->className, "OutOfBoundsException");
    surface.assign("Pixel", {x, y}, Value(0u));
    // Taken at once, so that the next turn sees its own exception and not this one.
    EXPECT_TRUE(host().takeException());
  }
  // The comma makes the order certain: the call raises first, then its exception is taken.
  auto e = (surface.call("Pixel", {5, 1}), host().takeException());
  EXPECT_EQ(e->message, "RGBSurface.Pixel: (5, 1) lies outside the 3 x 2 picture");
  // The refused writes used black, so a stray one would show in a white picture.
  EXPECT_EQ(pixels(p), std::vector<uint32_t>(6, 0xFFFFFF));
}

TEST_F(Pictures, OnlyMutableBitmapsHaveSurfaces) {
  HostObject p = newPicture(2, 2, 0, kPictureImmutableBitmap);
  EXPECT_TRUE(p.get("RGBSurface").isNil());
  HostObject surface;
  {
    HostObject q = newPicture(2, 2);
    surface = q.get("RGBSurface").object();
  }
  surface.assign("Pixel", {1, 1}, Value(0xFF0000u));  // the surface holds its picture
  EXPECT_EQ(surface.call("Pixel", {1, 1}).integer(), int64_t(stored(0xFF0000)));
}

TEST(ConsolePictures, HaveNoGraphics) {
  // A plain TEST without the fixture: faults and books are not checked here, and the skip leaves
  // nothing to undo.
  if (!console()) GTEST_SKIP() << "for console picture records";
  HostObject p = newPicture(2, 2);
  EXPECT_TRUE(p.get("Graphics").isNil());
  EXPECT_EQ(reinterpret_cast<REALobjectStruct* (*)(REALobjectStruct*)>(
                Host::resolver()("pluginPictureGraphicsGetter"))(p.get()),
            nullptr);
}

// ---- a modern host's images

TEST_F(Pictures, AModernHostHandsOutImages) {
  // Other storages must not offer these names at all, since a plug-in can tell by a failed lookup
  // that the host has no such images.
  if (storage() != PictureStorage::Modern) {
    EXPECT_EQ(entry("REALCopyPictureCGImage"), nullptr);
    EXPECT_EQ(newPicture(1, 1).hostClass()->loadMethod(
                  "CopyOSHandle(width As Integer, height As Integer, scale As Double, type As "
                  "Picture.HandleType) As Ptr"),
              0u);
    return;
  }
  // Declared first and so destroyed last: objects autoreleased during the test live until its
  // other locals are gone.
  objc::AutoreleasePool pool;
  HostObject p = newPicture(2, 1);
  setPixels(p, {0xC80000, 0x00FF00});
  setPixels(pictureMask(p, true), {0x646464, 0xFFFFFF});
  auto copy = reinterpret_cast<CGImageRef (*)(REALobjectStruct*)>(entry("REALCopyPictureCGImage"));
  CGImageRef image = copy(p.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CGImageGetWidth(image), 2u);
  EXPECT_EQ(CGImageGetAlphaInfo(image), kCGImageAlphaPremultipliedFirst);
  const uint32_t* px = reinterpret_cast<const uint32_t*>(image->bytes());
  // Mask 0x64 gives alpha 155, 9B, and red 200 * 155 / 255 rounds to 7A. The second pixel's white
  // mask gives alpha 0, and premultiplying by that clears its green as well.
  EXPECT_EQ(px[0], 0x9B7A0000u) << "alpha 155, red 200 premultiplied (rounded)";
  EXPECT_EQ(px[1], 0u);
  CGImageRelease(image);

  using Handle = void* (*)(REALobjectStruct*, intptr_t, intptr_t, double, intptr_t);
  auto handle = reinterpret_cast<Handle>(p.hostClass()->loadMethod(
      "CopyOSHandle(width As Integer, height As Integer, scale As Double, type As "
      "Picture.HandleType) As Ptr"));
  ASSERT_NE(handle, nullptr);
  // The log of calls is not cleared between tests, so the checks below index from its present
  // size.
  const size_t before = copyOSHandleCalls().size();
  auto* cg = static_cast<CGImageRef>(handle(p.get(), 2, 1, 4.0, kHandleCGImage));
  ASSERT_NE(cg, nullptr);
  CGImageRelease(cg);
  auto* ns = static_cast<NSImage*>(handle(p.get(), 2, 1, 4.0, kHandleNSImage));
  ASSERT_NE(ns, nullptr);
  // The scale of 4.0 is recorded but does not multiply the size: the image stays 2 wide.
  EXPECT_EQ(ns->size().width, 2.0f);
  EXPECT_EQ(handle(p.get(), 2, 1, 4.0, 3), nullptr);
  auto calls = copyOSHandleCalls();
  // The call with the unknown type 3 returned nil but is logged too, which makes three.
  ASSERT_EQ(calls.size(), before + 3);
  EXPECT_EQ(calls[before].scale, 4.0);
  EXPECT_EQ(calls[before + 1].type, kHandleNSImage);
}

}  // namespace
}  // namespace voqhost
