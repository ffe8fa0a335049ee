// Every context format: where a fill lands in memory and in which byte order, that a
// context's pixels survive CGBitmapContextCreateImage and a copy back, and which
// combinations are refused.
#include <random>

#include "cg_test_support.h"

using namespace cgtest;

namespace {

// Builds small bitmap contexts, paints or pokes pixels, and compares raw bytes with hand-written
// tables. Three parameterised tests share kFormats: each takes its colour space from spaceFor,
// creates a context, and checks a different column, while the round trip also uses the opaque
// column to find the unused byte. A second table feeds descriptions that must give null. The plain
// tests at the end cover memory ownership, the release callback and null contexts. Rows are
// counted from the top in memory but from the bottom in user space, so expected positions are
// flipped vertically.
enum class Space { RGB, Gray, None };

// One row of the table drives three tests, so a new format needs its three expected results filled
// in. The two byte vectors are in memory order and must hold bytesPerPixel entries; inRGBA is in
// red, green, blue, alpha order whatever the format.
struct Format {
  const char* name;
  Space space;
  // Passed to the context as it stands and expected back bit for bit from both the context and its
  // image, byte order flags included.
  CGBitmapInfo info;
  size_t bytesPerPixel;
  // Bytes of a pixel filled with straight RGBA (0.2, 0.4, 0.6, 0.5).
  std::vector<uint8_t> halfFill;
  // Bytes of a pixel filled with opaque (0.2, 0.4, 0.6).
  std::vector<uint8_t> opaqueFill;
  // The half fill's pixel once the context's image is drawn into an RGBA context.
  RGBA inRGBA;
};

// 0.2·255 = 51, 0.4·255 = 102, 0.6·255 = 153; at alpha 0.5: 26, 51, 77 and alpha 128.
// Contexts without alpha keep the premultiplied colour (drawn over black); alpha-only
// images draw as black.
const Format kFormats[] = {
    {"xRGB",
     Space::RGB,
     kCGImageAlphaNoneSkipFirst,
     4,
     {255, 26, 51, 77},
     {255, 51, 102, 153},
     {26, 51, 77, 255}},
    {"BGRx",
     Space::RGB,
     kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Little,
     4,
     {77, 51, 26, 255},
     {153, 102, 51, 255},
     {26, 51, 77, 255}},
    {"RGBx",
     Space::RGB,
     kCGImageAlphaNoneSkipLast,
     4,
     {26, 51, 77, 255},
     {51, 102, 153, 255},
     {26, 51, 77, 255}},
    {"xBGR",
     Space::RGB,
     kCGImageAlphaNoneSkipLast | kCGBitmapByteOrder32Little,
     4,
     {255, 77, 51, 26},
     {255, 153, 102, 51},
     {26, 51, 77, 255}},
    {"RGBA",
     Space::RGB,
     kCGImageAlphaPremultipliedLast,
     4,
     {26, 51, 77, 128},
     {51, 102, 153, 255},
     {26, 51, 77, 128}},
    {"RGBA big",
     Space::RGB,
     kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big,
     4,
     {26, 51, 77, 128},
     {51, 102, 153, 255},
     {26, 51, 77, 128}},
    {"ABGR",
     Space::RGB,
     kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Little,
     4,
     {128, 77, 51, 26},
     {255, 153, 102, 51},
     {26, 51, 77, 128}},
    {"ARGB",
     Space::RGB,
     kCGImageAlphaPremultipliedFirst,
     4,
     {128, 26, 51, 77},
     {255, 51, 102, 153},
     {26, 51, 77, 128}},
    {"BGRA",
     Space::RGB,
     kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little,
     4,
     {77, 51, 26, 128},
     {153, 102, 51, 255},
     {26, 51, 77, 128}},
    {"alpha", Space::None, kCGImageAlphaOnly, 1, {128}, {255}, {0, 0, 0, 128}},
    {"alpha grey space", Space::Gray, kCGImageAlphaOnly, 1, {128}, {255}, {0, 0, 0, 128}},
    // Luminance 0.299·R + 0.587·G + 0.114·B of the premultiplied colour.
    {"grey", Space::Gray, kCGImageAlphaNone, 1, {46}, {92}, {46, 46, 46, 255}},
};

// None yields an empty reference, whose null pointer is what an alpha-only context is created
// with. The caller has to hold the returned reference while it uses the raw pointer.
Ref<CGColorSpace> spaceFor(Space s) {
  if (s == Space::RGB) return rgb();
  if (s == Space::Gray) return gray();
  return {};
}

class ContextFormatTest : public BooksTest, public ::testing::WithParamInterface<Format> {};

TEST_P(ContextFormatTest, FillsLandInTheFormatsByteOrder) {
  const Format& f = GetParam();
  auto space = spaceFor(f.space);
  // Null data and a row length of 0 leave both the allocation and the row length to the context.
  // That is why the row length is checked below only as a minimum, 20 bytes for five 4-byte
  // pixels.
  auto c = adopt(CGBitmapContextCreate(nullptr, 5, 3, 8, 0, space.get(), f.info));
  ASSERT_TRUE(c);
  EXPECT_EQ(CGBitmapContextGetBitsPerPixel(c.get()), f.bytesPerPixel * 8);
  EXPECT_EQ(CGBitmapContextGetBitmapInfo(c.get()), f.info);
  EXPECT_GE(CGBitmapContextGetBytesPerRow(c.get()), 5 * f.bytesPerPixel);

  // For the grey format this colour gives 0.299·51 + 0.587·102 + 0.114·153 = 92.565, and the table
  // expects 92: the fraction is dropped, not rounded.
  CGContextSetRGBFillColor(c.get(), 0.2f, 0.4f, 0.6f, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 5, 3));
  for (size_t row = 0; row < 3; ++row)
    for (size_t x = 0; x < 5; ++x) EXPECT_EQ(pixelBytes(c.get(), x, row), f.opaqueFill);

  // A pixel at the origin of user space is the first pixel of the last row in memory.
  CGContextClearRect(c.get(), CGRectMake(0, 0, 5, 3));
  // The clear above has to come first. Over the opaque fill, a half-transparent colour would blend
  // with what is there and not give the table's bytes.
  CGContextSetRGBFillColor(c.get(), 0.2f, 0.4f, 0.6f, 0.5f);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 1, 1));
  EXPECT_EQ(pixelBytes(c.get(), 0, 2), f.halfFill);
  // The neighbours to the right and above must stay clear, which catches a fill that is one pixel
  // too large or lands in the wrong row.
  EXPECT_NE(pixelBytes(c.get(), 1, 2), f.halfFill);
  EXPECT_NE(pixelBytes(c.get(), 0, 1), f.halfFill);
  // The opposite corner: user y = 2 in a context 3 high is memory row 3 - 1 - 2 = 0.
  CGContextFillRect(c.get(), CGRectMake(4, 2, 1, 1));
  EXPECT_EQ(pixelBytes(c.get(), 4, 0), f.halfFill);
}

// Pixels written straight into memory come back unchanged through an image and a copy
// into a second context of the same format with padded rows of caller memory.
TEST_P(ContextFormatTest, PixelsRoundTripThroughAnImage) {
  const Format& f = GetParam();
  auto space = spaceFor(f.space);
  const size_t w = 7, h = 4, bpp = f.bytesPerPixel;
  auto a = adopt(CGBitmapContextCreate(nullptr, w, h, 8, 0, space.get(), f.info));
  ASSERT_TRUE(a);
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  uint8_t* bytes = static_cast<uint8_t*>(CGBitmapContextGetData(a.get()));
  const size_t bpr = CGBitmapContextGetBytesPerRow(a.get());
  // The byte order flags share the same word, so the alpha setting has to be masked out before it
  // is compared.
  const CGImageAlphaInfo alpha = CGImageAlphaInfo(f.info & kCGBitmapAlphaInfoMask);
  const bool premultiplied =
      alpha == kCGImageAlphaPremultipliedFirst || alpha == kCGImageAlphaPremultipliedLast;
  // Where alpha sits in memory: "last" in big-endian or default order is byte 3, and little-endian
  // order reverses the pixel. So RGBA gives 3, ABGR 0, ARGB 0 and BGRA 3. Formats without
  // premultiplied alpha get -1, which turns the clamping below off.
  const int alphaByte = !premultiplied ? -1
                        : (alpha == kCGImageAlphaPremultipliedLast) ==
                                ((f.info & kCGBitmapByteOrderMask) != kCGBitmapByteOrder32Little)
                            ? 3
                            : 0;
  // The opaque colour bytes are 51, 102 and 153, so the only 255 in a 4-byte pixel is the alpha or
  // unused byte. xRGB gives 0 and BGRx gives 3. Changing the fill colour to one with a full
  // component would break this search.
  const int skipByte =
      f.opaqueFill.size() == 4
          ? int(std::find(f.opaqueFill.begin(), f.opaqueFill.end(), 255) - f.opaqueFill.begin())
          : -1;
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      uint8_t* p = bytes + y * bpr + x * bpp;
      for (size_t k = 0; k < bpp; ++k) p[k] = uint8_t(random());
      // Premultiplied colour can't exceed its alpha, and random bytes often would. Clamping turns
      // RGBA {200, 30, 90, 100} into {100, 30, 90, 100}, a pixel that can be expected back
      // unchanged.
      if (alphaByte >= 0)
        for (size_t k = 0; k < 4; ++k)
          if (int(k) != alphaByte) p[k] = std::min(p[k], p[alphaByte]);
      // Fills leave 255 in the unused byte, as the table shows, so a random value there could not
      // be expected to survive the copy.
      if (!premultiplied && skipByte >= 0) p[skipByte] = 0xFF;
    }
  auto image = adopt(CGBitmapContextCreateImage(a.get()));
  ASSERT_TRUE(image);
  EXPECT_EQ(CGImageGetBitmapInfo(image.get()), f.info);

  // Twelve spare bytes make rows of 40 bytes for 4-byte pixels and 19 for 1-byte ones, the latter
  // not a multiple of four.
  const size_t paddedRow = w * bpp + 12;
  std::vector<uint8_t> memory(paddedRow * h, 0x5A);
  // The context draws into the vector's storage, so the vector must outlive it and must not be
  // resized meanwhile.
  auto b = adopt(CGBitmapContextCreate(memory.data(), w, h, 8, paddedRow, space.get(), f.info));
  ASSERT_TRUE(b);
  // With the default mode, translucent pixels would mix with the 0x5A already in memory; copy mode
  // replaces it.
  CGContextSetBlendMode(b.get(), kCGBlendModeCopy);
  CGContextDrawImage(b.get(), CGRectMake(0, 0, w, h), image.get());
  for (size_t y = 0; y < h; ++y) {
    // The two buffers have different row lengths, so they are compared row by row and only over
    // the bytes that hold pixels.
    EXPECT_EQ(0, std::memcmp(memory.data() + y * paddedRow, bytes + y * bpr, w * bpp))
        << "row " << y;
    for (size_t k = w * bpp; k < paddedRow; ++k)
      ASSERT_EQ(memory[y * paddedRow + k], 0x5A) << "padding of row " << y << " touched";
  }
}

// Drawing a context's image into an RGBA context shows the same colours.
TEST_P(ContextFormatTest, ImageOfAContextDrawsInRGBA) {
  const Format& f = GetParam();
  auto space = spaceFor(f.space);
  auto a = adopt(CGBitmapContextCreate(nullptr, 2, 2, 8, 0, space.get(), f.info));
  ASSERT_TRUE(a);
  CGContextSetRGBFillColor(a.get(), 0.2f, 0.4f, 0.6f, 0.5f);
  // User (0, 0) is the bottom left pixel, read back below as column 0 of memory row 1. The other
  // three stay unpainted.
  CGContextFillRect(a.get(), CGRectMake(0, 0, 1, 1));
  auto image = adopt(CGBitmapContextCreateImage(a.get()));
  auto out = rgbaContext(2, 2);
  CGContextDrawImage(out.get(), CGRectMake(0, 0, 2, 2), image.get());
  EXPECT_EQ(rgbaAt(out.get(), 0, 1), f.inRGBA);
  // An unpainted pixel tells the formats apart: transparent where the context stores alpha, opaque
  // black where it doesn't. An expected alpha of 128 in the table marks the first kind.
  EXPECT_EQ(rgbaAt(out.get(), 1, 0), (RGBA{0, 0, 0, f.inRGBA.a == 128 ? 0 : 255}));
}

INSTANTIATE_TEST_SUITE_P(Formats, ContextFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "RGBA
                           // big" becomes RGBA_big. Table names must still differ after this
                           // replacement.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

struct Refused {
  const char* why;
  Space space;
  size_t bitsPerComponent;
  CGBitmapInfo info;
  size_t width, height, bytesPerRow;
};

// Contexts are stricter than images: straight alpha, 24-bit RGB, grey with alpha and 16-bit
// components are refused here but accepted by CGImage. A row length of 15 is one short of 4 pixels
// · 4 bytes. The two huge cases ask for 2^44 and 2^42 bytes.
const Refused kRefused[] = {
    {"non-premultiplied alpha last", Space::RGB, 8, kCGImageAlphaLast, 4, 4, 0},
    {"non-premultiplied alpha first", Space::RGB, 8, kCGImageAlphaFirst, 4, 4, 0},
    {"24-bit RGB", Space::RGB, 8, kCGImageAlphaNone, 4, 4, 0},
    {"grey with alpha", Space::Gray, 8, kCGImageAlphaPremultipliedLast, 4, 4, 0},
    {"16 bits per component", Space::RGB, 16, kCGImageAlphaPremultipliedLast, 4, 4, 0},
    {"alpha only over RGB", Space::RGB, 8, kCGImageAlphaOnly, 4, 4, 0},
    {"RGB without a space", Space::None, 8, kCGImageAlphaPremultipliedLast, 4, 4, 0},
    {"16-bit byte order on 32-bit pixels", Space::RGB, 8,
     kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder16Little, 4, 4, 0},
    {"unknown byte order", Space::RGB, 8, kCGImageAlphaPremultipliedLast | 0x5000, 4, 4, 0},
    {"float components", Space::RGB, 8, kCGImageAlphaPremultipliedLast | kCGBitmapFloatComponents,
     4, 4, 0},
    {"zero width", Space::RGB, 8, kCGImageAlphaPremultipliedLast, 0, 4, 0},
    {"zero height", Space::RGB, 8, kCGImageAlphaPremultipliedLast, 4, 0, 0},
    {"rows too short", Space::RGB, 8, kCGImageAlphaPremultipliedLast, 4, 4, 15},
    {"overflowing size", Space::RGB, 8, kCGImageAlphaPremultipliedLast, size_t(1) << 40, 4, 0},
    {"too many bytes", Space::RGB, 8, kCGImageAlphaPremultipliedLast, 1 << 20, 1 << 20, 0},
};

class RefusedContextTest : public BooksTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedContextTest, GivesNull) {
  const Refused& r = GetParam();
  auto space = spaceFor(r.space);
  EXPECT_EQ(CGBitmapContextCreate(nullptr, r.width, r.height, r.bitsPerComponent, r.bytesPerRow,
                                  space.get(), r.info),
            nullptr)
      << r.why;
}

// Without a name function the cases are numbered by their place in the table, so the printed
// reason is what identifies a failure.
INSTANTIATE_TEST_SUITE_P(Combinations, RefusedContextTest, ::testing::ValuesIn(kRefused));

class BitmapContextTest : public BooksTest {};

TEST_F(BitmapContextTest, OwnMemoryStartsTransparentAndCallerMemoryIsUsedInPlace) {
  auto c = rgbaContext(3, 2);
  ASSERT_TRUE(c);
  for (size_t row = 0; row < 2; ++row)
    for (size_t x = 0; x < 3; ++x) EXPECT_EQ(rgbaAt(c.get(), x, row), (RGBA{0, 0, 0, 0}));

  std::vector<uint8_t> memory(3 * 4 * 2, 0);
  auto space = rgb();
  auto d = adopt(CGBitmapContextCreate(memory.data(), 3, 2, 8, 12, space.get(),
                                       kCGImageAlphaPremultipliedLast));
  ASSERT_TRUE(d);
  EXPECT_EQ(CGBitmapContextGetData(d.get()), memory.data());
  EXPECT_EQ(CGBitmapContextGetBytesPerRow(d.get()), 12u);
  EXPECT_EQ(CGBitmapContextGetWidth(d.get()), 3u);
  EXPECT_EQ(CGBitmapContextGetHeight(d.get()), 2u);
  EXPECT_EQ(CGBitmapContextGetBitsPerComponent(d.get()), 8u);
  EXPECT_EQ(CGBitmapContextGetAlphaInfo(d.get()), kCGImageAlphaPremultipliedLast);
  EXPECT_EQ(CGBitmapContextGetColorSpace(d.get()), space.get());
  CGContextSetRGBFillColor(d.get(), 1, 0, 0, 1);
  // Column 2 of the upper row: memory row 2 - 1 - 1 = 0, byte offset 2 · 4 = 8. Red is therefore
  // byte 8 and alpha byte 11.
  CGContextFillRect(d.get(), CGRectMake(2, 1, 1, 1));
  EXPECT_EQ(memory[8], 255);
  EXPECT_EQ(memory[11], 255);
}

TEST_F(BitmapContextTest, ReleaseCallbackRunsOnceWhenTheContextGoes) {
  // Static because the callback is a plain function pointer, so its lambda can't capture locals.
  static int calls = 0;
  static void* seen = nullptr;
  std::vector<uint8_t> memory(16);
  auto space = rgb();
  // Held as a raw pointer, since the test has to place each retain and release itself.
  CGContextRef c = CGBitmapContextCreateWithData(
      memory.data(), 2, 2, 8, 8, space.get(), kCGImageAlphaPremultipliedLast,
      [](void* info, void* data) {
        ++calls;
        seen = data;
        // The info value is an arbitrary marker that is compared but never dereferenced.
        EXPECT_EQ(info, reinterpret_cast<void*>(0x1234));
      },
      reinterpret_cast<void*>(0x1234));
  ASSERT_TRUE(c);
  CGContextRetain(c);
  CGContextRelease(c);
  EXPECT_EQ(calls, 0);
  CGContextRelease(c);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, memory.data());
}

TEST_F(BitmapContextTest, NullContextIsHarmless) {
  // These calls return nothing to check; they pass by coming back without a crash. The getters
  // after them must answer null or 0.
  CGContextFillRect(nullptr, CGRectMake(0, 0, 1, 1));
  CGContextDrawImage(nullptr, CGRectMake(0, 0, 1, 1), nullptr);
  CGContextSaveGState(nullptr);
  CGContextRestoreGState(nullptr);
  CGContextRelease(nullptr);
  EXPECT_EQ(CGBitmapContextGetData(nullptr), nullptr);
  EXPECT_EQ(CGBitmapContextCreateImage(nullptr), nullptr);
  EXPECT_EQ(CGBitmapContextGetWidth(nullptr), 0u);
}

}  // namespace
