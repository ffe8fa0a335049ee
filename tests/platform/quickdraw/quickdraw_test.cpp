// GWorlds in each depth (their bytes as the plug-in reads them), pixel locks, the
// ApplicationServices bundle found in the frameworks folder, and Core Graphics images
// of pixel maps with and without a mask.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "carbon/folders.h"
#include "carbon/mac_errors.h"
#include "corefoundation/cf_bundle.h"
#include "corefoundation/cf_string.h"
#include "corefoundation/cf_url.h"
#include "quickdraw/quickdraw.h"
#include "quickdraw/quickdraw_cgimage.h"
#include "support/books.h"

namespace qd = voq::quickdraw;

namespace {

// Owns one GWorld for a scope: the destructor disposes it, so pointers from map() and row() must
// not be used after the World is gone.
struct World {
  GWorldPtr world = nullptr;
  World(short depth, short width, short height) {
    // Rect lists top, left, bottom, right, so height comes before width although the constructor
    // takes width first.
    const Rect bounds{0, 0, height, width};
    EXPECT_EQ(qd::NewGWorld(&world, depth, &bounds, nullptr, nullptr, 0), kQDNoErr);
  }
  ~World() { qd::DisposeGWorld(world); }
  PixMapHandle map() const { return qd::GetGWorldPixMap(world); }
  // Steps by the row stride and not by width times pixel size, because rows are padded: two 24-bit
  // pixels fill 6 bytes, yet the stride is a multiple of 4. The cast to bytes comes first so that
  // the stride counts bytes. y is not checked.
  const uint8_t* row(int y) const {
    return reinterpret_cast<const uint8_t*>(qd::GetPixBaseAddr(map())) +
           qd::GetPixRowBytes(map()) * y;
  }
};

class QuickDraw : public voq::test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    // The starting balance is remembered and not assumed to be zero, so each test answers for its
    // own locks alone.
    locks_ = qd::pixelLockBalance();
  }
  void TearDown() override {
    EXPECT_EQ(qd::pixelLockBalance(), locks_) << "pixel locks given back";
    BooksTest::TearDown();
  }
  // The balance TearDown expects. A test that unbalances the locks on purpose has to move it by
  // the same amount.
  long locks_ = 0;
};

TEST_F(QuickDraw, NewGWorldChecksItsArguments) {
  // Starts as a non-null junk value, so the null check below proves that a refused call clears the
  // result.
  GWorldPtr world = reinterpret_cast<GWorldPtr>(1);
  const Rect empty{0, 0, 0, 5}, fine{0, 0, 2, 2};
  EXPECT_EQ(qd::NewGWorld(&world, 32, &empty, nullptr, nullptr, 0), kQDParamErr);
  EXPECT_EQ(world, nullptr);
  EXPECT_EQ(qd::NewGWorld(&world, 12, &fine, nullptr, nullptr, 0), kQDCDepthErr);
  EXPECT_EQ(qd::NewGWorld(nullptr, 32, &fine, nullptr, nullptr, 0), kQDParamErr);
  EXPECT_EQ(qd::GetGWorldPixMap(reinterpret_cast<GWorldPtr>(&world)), nullptr) << "not a GWorld";
  EXPECT_EQ(qd::GetPixDepth(reinterpret_cast<PixMapHandle>(16)), 0) << "not a pixel map";
  EXPECT_FALSE(qd::LockPixels(nullptr));
}

// The bytes of red (0xFF0000) and a dark blue (0x000033) in each depth.
TEST_F(QuickDraw, EachDepthKeepsItsOwnBytes) {
  struct Case {
    short depth;
    std::vector<uint8_t> bytes;
  };
  // Two pixels per depth. 32 bits puts a 0xFF byte before red, green and blue. 16 bits holds five
  // bits per channel, high byte first: red is 31 << 10 = 0x7C00, and blue 0x33 >> 3 = 6. 8 bits
  // holds table indexes, counted down from white in steps of 0x33: red is 0 * 36 + 5 * 6 + 5 = 35,
  // the blue 5 * 36 + 5 * 6 + 4 = 214.
  const Case cases[] = {
      {32, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x33}},
      {24, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x33}},
      {16, {0x7C, 0x00, 0x00, 0x06}},
      {8, {35, 214}},
  };
  for (const Case& c : cases) {
    World w(c.depth, 2, 1);
    EXPECT_EQ(qd::GetPixDepth(w.map()), c.depth);
    EXPECT_EQ(qd::GetPixRowBytes(w.map()) % 4, 0);
    const uint32_t colors[] = {0xFF0000, 0x000033};
    ASSERT_TRUE(qd::writeRow(w.map(), 0, 2, colors));
    // Compares just the pixel bytes; the padding up to the row stride is left out.
    EXPECT_EQ(std::vector<uint8_t>(w.row(0), w.row(0) + c.bytes.size()), c.bytes) << c.depth;
    uint32_t back[2] = {};
    ASSERT_TRUE(qd::readRow(w.map(), 0, 2, back));
    EXPECT_EQ(back[0], 0xFF0000u) << c.depth;
    // Five bits cannot hold 0x33: it is stored as 6 and widened to (6 << 3) | (6 >> 2) = 0x31. The
    // 8-bit case is exact because both colours are in the table.
    EXPECT_EQ(back[1], c.depth == 16 ? 0x000031u : 0x000033u) << c.depth;
    EXPECT_FALSE(qd::readRow(w.map(), 1, 2, back)) << "no row 1";
    EXPECT_FALSE(qd::readRow(w.map(), 0, 3, back)) << "three pixels do not fit";
  }
}

TEST_F(QuickDraw, TheSystemTableRunsFromWhiteToBlack) {
  const uint32_t* table = qd::systemColorTable();
  EXPECT_EQ(table[0], 0xFFFFFFu);
  // The last cube colour. Black would follow at 215 but sits at 255 instead, and 215 to 254 hold
  // further shades.
  EXPECT_EQ(table[214], 0x000033u);
  EXPECT_EQ(table[215], 0xEE0000u);
  EXPECT_EQ(table[254], 0x111111u);
  EXPECT_EQ(table[255], 0x000000u);
  EXPECT_EQ(qd::nearestSystemColor(0x010203), 255);
  EXPECT_EQ(qd::nearestSystemColor(0x336699), 4 * 36 + 3 * 6 + 2) << "a cube colour is itself";
}

TEST_F(QuickDraw, PixelLocksAreCounted) {
  World w(32, 1, 1);
  EXPECT_TRUE(qd::LockPixels(w.map()));
  EXPECT_TRUE(qd::LockPixels(w.map()));
  EXPECT_EQ(qd::pixelLockBalance(), locks_ + 2);
  qd::UnlockPixels(w.map());
  qd::UnlockPixels(w.map());
  // Two locks and three unlocks leave the balance one below the start, so the count is not clamped
  // at zero.
  qd::UnlockPixels(w.map());
  EXPECT_EQ(qd::pixelLockBalance(), locks_ - 1) << "an unlock too many shows";
  EXPECT_TRUE(qd::LockPixels(w.map()));
  qd::UnlockPixels(w.map());
  qd::UnlockPixels(nullptr);
  EXPECT_EQ(qd::pixelLockBalance(), locks_ - 1);
  // Accepts the surplus unlock made above; without this TearDown would fail.
  locks_ -= 1;
}

TEST_F(QuickDraw, TheBundleOffersThePixelMapFunctions) {
  FSRef folder;
  ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kDontCreateFolder, &folder),
            noErr);
  CFURLRef folderURL = CFURLCreateFromFSRef(nullptr, &folder);
  CFURLRef url = CFURLCreateCopyAppendingPathComponent(
      nullptr, folderURL, CFSTR("ApplicationServices.framework"), false);
  auto bundle = objc::Ref<CFBundle>::adopt(CFBundleCreate(nullptr, url));
  // Both URLs came from Create functions and are released before the assertion, which would
  // otherwise leave the test with them still held. The bundle is released by its Ref.
  CFRelease(url);
  CFRelease(folderURL);
  ASSERT_TRUE(bundle);
  ASSERT_TRUE(CFBundleLoadExecutable(bundle.get()));
  for (const char* name : {"GetGWorldPixMap", "GetPixDepth", "LockPixels", "UnlockPixels",
                           "GetPixBaseAddr", "GetPixRowBytes", "SetGWorld"}) {
    CFStringRef cfName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    EXPECT_NE(CFBundleGetFunctionPointerForName(bundle.get(), cfName), nullptr) << name;
    CFRelease(cfName);
  }
  // Made through the linked library and read through the bundle's pointer, so both must understand
  // the same pixel map.
  World w(24, 3, 2);
  auto depth = reinterpret_cast<short (*)(PixMapHandle)>(
      CFBundleGetFunctionPointerForName(bundle.get(), CFSTR("GetPixDepth")));
  EXPECT_EQ(depth(w.map()), 24);
  // Unloaded after the last call through depth, since the pointer depends on the loaded code.
  CFBundleUnloadExecutable(bundle.get());
}

TEST_F(QuickDraw, ImagesOfPixelMapsTakeTheMaskAsAlpha) {
  World image(16, 2, 1), mask(8, 2, 1), small(32, 1, 1);
  const uint32_t colors[] = {0xFF0000, 0x0000FF}, shades[] = {0x000000, 0xFFFFFF};
  qd::writeRow(image.map(), 0, 2, colors);
  qd::writeRow(mask.map(), 0, 2, shades);
  CGImageRef out = reinterpret_cast<CGImageRef>(1);
  EXPECT_EQ(CreateCGImageFromPixMaps(image.map(), small.map(), &out), paramErr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CreateCGImageFromPixMaps(nullptr, nullptr, &out), paramErr);
  EXPECT_EQ(CreateCGImageFromPixMaps(image.map(), nullptr, nullptr), paramErr);

  ASSERT_EQ(CreateCGImageFromPixMaps(image.map(), mask.map(), &out), noErr);
  EXPECT_EQ(CGImageGetAlphaInfo(out), kCGImageAlphaFirst);
  // Bytes run alpha, red, green, blue. The mask counts inversely: black gives alpha 0xFF and white
  // gives 0. The second pixel keeps its blue 0xFF at alpha 0, so colours are not premultiplied.
  const uint8_t* p = out->bytes();
  EXPECT_EQ(std::vector<uint8_t>(p, p + 8),
            (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}));
  // The caller owns the image, and out is about to be overwritten.
  CGImageRelease(out);

  ASSERT_EQ(CreateCGImageFromPixMaps(image.map(), nullptr, &out), noErr);
  EXPECT_EQ(CGImageGetAlphaInfo(out), kCGImageAlphaNoneSkipFirst);
  EXPECT_EQ(CGImageGetWidth(out), 2u);
  CGImageRelease(out);
}

}  // namespace
