// CGImage: the formats it accepts and how each draws, what it refuses, sub-images, and
// that an image of a context is a copy.
#include "cg_test_support.h"
#include "corefoundation/cf_data.h"
#include "foundation/ns_data.h"

using namespace cgtest;

namespace {

// Wraps hand-written bytes in images, draws them into RGBA contexts and reads the pixels back. A
// table covers one pixel of each accepted layout, and a list of broken descriptions must give
// null. Other tests follow ownership through providers and callbacks, and check sub-images and
// decode arrays against worked values. The last two compare larger images exactly: random pixels
// against a premultiplied twin, and all pairs of grey and alpha against integer arithmetic. Copy
// mode or a fresh transparent context keeps the background out of the results.
enum class Space { RGB, Gray, CMYK, None };

// The CMYK space is created here, so adopt takes over that reference and releases it with the Ref.
// None gives an empty Ref, which the alpha-only image uses.
Ref<CGColorSpace> spaceFor(Space s) {
  switch (s) {
    case Space::RGB:
      return rgb();
    case Space::Gray:
      return gray();
    case Space::CMYK:
      return adopt(CGColorSpaceCreateDeviceCMYK());
    default:
      return {};
  }
}

// Sizes are in bits because some layouts pack several pixels into a byte. The stored pixel is in
// memory order, while the drawn one is compared with a tolerance of 1 in colour and none in alpha.
struct ImageFormat {
  const char* name;
  Space space;
  size_t bitsPerComponent, bitsPerPixel;
  CGBitmapInfo info;
  std::vector<uint8_t> pixel;  // one pixel as stored
  RGBA drawn;                  // premultiplied, after a copy into RGBA
};

// Copies each float's bytes in the machine's own order, so the result is little-endian on a
// little-endian machine: 1.0f becomes 00 00 80 3F.
std::vector<uint8_t> floatsLittle(std::initializer_list<float> values) {
  std::vector<uint8_t> out;
  for (float f : values) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

// Straight colours are scaled by alpha: 200 · 128 / 255 = 100.4, drawn as 100. Narrow grey levels
// are spread over the full range, so the 4-bit value 5 becomes 5 · 17 = 85, and a 1-bit 1 becomes
// 255. Wide components are reduced to 8 bits: 0x3333 becomes 51, and the float 0.5 becomes 128. An
// unused byte of 0 still draws opaque.
const ImageFormat kImageFormats[] = {
    {"RGBA premultiplied",
     Space::RGB,
     8,
     32,
     kCGImageAlphaPremultipliedLast,
     {40, 60, 80, 128},
     {40, 60, 80, 128}},
    {"RGBA straight",
     Space::RGB,
     8,
     32,
     kCGImageAlphaLast,
     {200, 100, 50, 128},
     {100, 50, 25, 128}},
    {"ARGB straight",
     Space::RGB,
     8,
     32,
     kCGImageAlphaFirst,
     {128, 200, 100, 50},
     {100, 50, 25, 128}},
    {"BGRA straight little",
     Space::RGB,
     8,
     32,
     kCGImageAlphaFirst | kCGBitmapByteOrder32Little,
     {50, 100, 200, 128},
     {100, 50, 25, 128}},
    {"ABGR straight little",
     Space::RGB,
     8,
     32,
     kCGImageAlphaLast | kCGBitmapByteOrder32Little,
     {128, 50, 100, 200},
     {100, 50, 25, 128}},
    {"xRGB", Space::RGB, 8, 32, kCGImageAlphaNoneSkipFirst, {0, 10, 20, 30}, {10, 20, 30, 255}},
    {"BGRx",
     Space::RGB,
     8,
     32,
     kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Little,
     {30, 20, 10, 0},
     {10, 20, 30, 255}},
    {"RGB 24-bit", Space::RGB, 8, 24, kCGImageAlphaNone, {10, 20, 30}, {10, 20, 30, 255}},
    {"grey", Space::Gray, 8, 8, kCGImageAlphaNone, {77}, {77, 77, 77, 255}},
    {"grey alpha straight",
     Space::Gray,
     8,
     16,
     kCGImageAlphaLast,
     {200, 128},
     {100, 100, 100, 128}},
    {"grey alpha premultiplied",
     Space::Gray,
     8,
     16,
     kCGImageAlphaPremultipliedLast,
     {100, 128},
     {100, 100, 100, 128}},
    {"alpha grey little",
     Space::Gray,
     8,
     16,
     kCGImageAlphaFirst | kCGBitmapByteOrder16Little,
     {200, 128},
     {100, 100, 100, 128}},
    {"RGBA 16-bit big",
     Space::RGB,
     16,
     64,
     kCGImageAlphaLast,
     {0xC8, 0x00, 0x64, 0x00, 0x32, 0x00, 0x80, 0x80},
     {100, 50, 25, 128}},
    {"RGBA 16-bit little",
     Space::RGB,
     16,
     64,
     kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder16Little,
     {0x00, 0x28, 0x00, 0x3C, 0x00, 0x50, 0x80, 0x80},
     {40, 60, 80, 128}},
    {"RGB 16-bit",
     Space::RGB,
     16,
     48,
     kCGImageAlphaNone,
     {0xFF, 0xFF, 0x80, 0x80, 0, 0},
     {255, 128, 0, 255}},
    {"grey 16-bit", Space::Gray, 16, 16, kCGImageAlphaNone, {0x33, 0x33}, {51, 51, 51, 255}},
    {"grey 1-bit", Space::Gray, 1, 1, kCGImageAlphaNone, {0x80}, {255, 255, 255, 255}},
    {"grey 4-bit", Space::Gray, 4, 4, kCGImageAlphaNone, {0x50}, {85, 85, 85, 255}},
    {"alpha only", Space::None, 8, 8, kCGImageAlphaOnly, {64}, {0, 0, 0, 64}},
    {"RGBA float little",
     Space::RGB,
     32,
     128,
     kCGImageAlphaLast | kCGBitmapFloatComponents | kCGBitmapByteOrder32Little,
     floatsLittle({1.0f, 0.5f, 0.0f, 1.0f}),
     {255, 128, 0, 255}},
    {"CMYK", Space::CMYK, 8, 32, kCGImageAlphaNone, {0, 255, 255, 0}, {255, 0, 0, 255}},
};

class ImageFormatTest : public BooksTest, public ::testing::WithParamInterface<ImageFormat> {};

TEST_P(ImageFormatTest, DrawsAsPremultipliedRGBA) {
  const ImageFormat& f = GetParam();
  auto space = spaceFor(f.space);
  // Two rows of two pixels: the given pixel top left, the others zero.
  const size_t rowBytes = (2 * f.bitsPerPixel + 7) / 8 + 3;
  // Three spare bytes per row make sure the row length given is used and not worked out from the
  // width: 8 + 3 = 11 for 32-bit pixels, 1 + 3 = 4 for 1-bit ones.
  std::vector<uint8_t> bytes(rowBytes * 2, 0);
  // For pixels narrower than a byte, the copied byte also holds the right-hand neighbour. 0x80 and
  // 0x50 leave those bits zero.
  std::copy(f.pixel.begin(), f.pixel.end(), bytes.begin());
  auto image = imageFromBytes(bytes, 2, 2, f.bitsPerComponent, f.bitsPerPixel, rowBytes,
                              space.get(), f.info);
  ASSERT_TRUE(image);
  EXPECT_EQ(CGImageGetWidth(image.get()), 2u);
  EXPECT_EQ(CGImageGetBitsPerPixel(image.get()), f.bitsPerPixel);
  EXPECT_EQ(CGImageGetBitsPerComponent(image.get()), f.bitsPerComponent);
  EXPECT_EQ(CGImageGetBytesPerRow(image.get()), rowBytes);
  EXPECT_EQ(CGImageGetBitmapInfo(image.get()), f.info);
  EXPECT_EQ(CGImageGetAlphaInfo(image.get()), CGImageAlphaInfo(f.info & kCGBitmapAlphaInfoMask));
  auto c = rgbaContext(2, 2);
  // Replaces the destination outright, so the pixel read back is the converted source and not a
  // blend.
  CGContextSetBlendMode(c.get(), kCGBlendModeCopy);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, 2, 2), image.get());
  // The image's first row is drawn at the top, which is also the first row of the context's
  // memory, so no flip is needed here.
  RGBA p = rgbaAt(c.get(), 0, 0);
  // Colour may differ by one step through rounding in the conversion; alpha has to match exactly.
  EXPECT_NEAR(p.r, f.drawn.r, 1) << p;
  EXPECT_NEAR(p.g, f.drawn.g, 1) << p;
  EXPECT_NEAR(p.b, f.drawn.b, 1) << p;
  EXPECT_EQ(p.a, f.drawn.a) << p;
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFormatTest, ::testing::ValuesIn(kImageFormats),
                         [](const auto& info) {
                           // Punctuation isn't allowed in test names either: "RGB 24-bit" turns
                           // into RGB_24_bit.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

class ImageTest : public BooksTest {};

TEST_F(ImageTest, RefusesDescriptionsItCannotRead) {
  auto space = rgb();
  auto g = gray();
  std::vector<uint8_t> bytes(64, 0);
  // No release callback is given, so the vector keeps ownership and has to outlive the provider.
  // Its 64 bytes set the limit for the "too few bytes" case, which needs 5 rows of 16 = 80.
  auto provider = adopt(CGDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), nullptr));
  // Each case should be wrong in the one way it names, or it could be refused for another reason.
  // The integer 32-bit case, for example, fits exactly in 16 bytes and lacks only the float flag.
  // In the overflow case, 2^62 pixels · 32 bits is 2^67, which wraps to 0 in 64 bits and would
  // look like a row that fits.
  struct Case {
    const char* why;
    size_t w, h, bpc, bpp, bpr;
    CGColorSpaceRef space;
    CGBitmapInfo info;
  } cases[] = {
      {"zero width", 0, 2, 8, 32, 8, space.get(), kCGImageAlphaLast},
      {"too few bytes", 4, 5, 8, 32, 16, space.get(), kCGImageAlphaLast},
      {"rows too short", 4, 2, 8, 32, 15, space.get(), kCGImageAlphaLast},
      {"bits per pixel do not match", 2, 2, 8, 24, 8, space.get(), kCGImageAlphaLast},
      {"5 bits per component", 2, 2, 5, 16, 8, space.get(), kCGImageAlphaNoneSkipFirst},
      {"no colour space", 2, 2, 8, 32, 8, nullptr, kCGImageAlphaLast},
      {"bad alpha info", 2, 2, 8, 32, 8, space.get(), 9},
      {"32-bit order on 16-bit pixels", 2, 2, 8, 16, 8, g.get(),
       kCGImageAlphaLast | kCGBitmapByteOrder32Little},
      {"integer 32-bit components", 1, 1, 32, 128, 16, space.get(), kCGImageAlphaLast},
      {"width overflows", size_t(1) << 62, 1, 8, 32, 8, space.get(), kCGImageAlphaLast},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CGImageCreate(c.w, c.h, c.bpc, c.bpp, c.bpr, c.space, c.info, provider.get(), nullptr,
                            true, kCGRenderingIntentDefault),
              nullptr)
        << c.why;
  // The same kind of description with nothing wrong but the missing provider.
  EXPECT_EQ(CGImageCreate(2, 2, 8, 32, 8, space.get(), kCGImageAlphaLast, nullptr, nullptr, true,
                          kCGRenderingIntentDefault),
            nullptr);
}

TEST_F(ImageTest, ProviderReleaseCallbackRunsWhenTheLastImageGoes) {
  static int released = 0;
  std::vector<uint8_t> bytes(16, 0);
  // The counter's address travels as the info pointer, which lets a lambda without captures reach
  // it.
  CGDataProviderRef provider = CGDataProviderCreateWithData(
      &released, bytes.data(), bytes.size(), [](void* info, const void*, size_t size) {
        ++*static_cast<int*>(info);
        EXPECT_EQ(size, 16u);
      });
  auto space = rgb();
  CGImageRef image = CGImageCreate(2, 2, 8, 32, 8, space.get(), kCGImageAlphaLast, provider,
                                   nullptr, true, kCGRenderingIntentDefault);
  ASSERT_TRUE(image);
  // Drops the test's own reference. The image still holds the provider, so the callback must not
  // run until the image is released.
  CGDataProviderRelease(provider);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(CGImageGetDataProvider(image), provider);
  CGImageRelease(image);
  EXPECT_EQ(released, 1);
}

TEST_F(ImageTest, SubImageCopiesTheRectangleFromTheTopLeft) {
  auto space = rgb();
  std::vector<uint8_t> bytes(4 * 3 * 4);
  // 48 bytes numbered 0 to 47 are all different, so a value shows which byte it was copied from.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
  auto image = imageFromBytes(bytes, 4, 3, 8, 32, 16, space.get(), kCGImageAlphaNoneSkipLast);
  // Horizontally 1.5 to 3.5 grows to 1 to 4, three columns. Vertically 1 to 6 is cut at the image
  // height of 3, two rows.
  auto sub = adopt(CGImageCreateWithImageInRect(image.get(), CGRectMake(1.5f, 1, 2, 5)));
  ASSERT_TRUE(sub);
  // Made integral (1..4 wide) and clipped to the image (rows 1 and 2).
  EXPECT_EQ(CGImageGetWidth(sub.get()), 3u);
  EXPECT_EQ(CGImageGetHeight(sub.get()), 2u);
  const uint8_t* p = CGImageGetDataProvider(sub.get())->bytes();
  const size_t bpr = CGImageGetBytesPerRow(sub.get());
  // The first byte comes from row 1, column 1: 1 · 16 + 1 · 4. The next check reads row 1, column
  // 2 of the sub-image, which is row 2, column 3 of the source: 2 · 16 + 3 · 4.
  EXPECT_EQ(p[0], bytes[16 + 4]);
  EXPECT_EQ(p[bpr + 8], bytes[32 + 12]);
  // A rectangle that starts at the right edge shares no pixel with the image, so there is nothing
  // to return.
  EXPECT_EQ(CGImageCreateWithImageInRect(image.get(), CGRectMake(4, 0, 2, 2)), nullptr);
  EXPECT_EQ(CGImageCreateWithImageInRect(nullptr, CGRectMake(0, 0, 2, 2)), nullptr);

  // Sub-byte pixels move bit by bit.
  auto g = gray();
  // The rows are 1011 and 0100, leftmost pixel in the highest bit. Columns 1 to 3 are 011 and 100,
  // which must move up to the top of their bytes with zeros after them.
  std::vector<uint8_t> bits = {0b10110000, 0b01000000};
  auto mono = imageFromBytes(bits, 4, 2, 1, 1, 1, g.get(), kCGImageAlphaNone);
  auto part = adopt(CGImageCreateWithImageInRect(mono.get(), CGRectMake(1, 0, 3, 2)));
  ASSERT_TRUE(part);
  const uint8_t* q = CGImageGetDataProvider(part.get())->bytes();
  EXPECT_EQ(q[0], 0b01100000);
  EXPECT_EQ(q[1], 0b10000000);
}

TEST_F(ImageTest, ImageOfAContextDoesNotChangeWhenTheContextDoes) {
  auto c = rgbaContext(2, 2);
  CGContextSetRGBFillColor(c.get(), 1, 0, 0, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 2, 2));
  auto image = adopt(CGBitmapContextCreateImage(c.get()));
  ASSERT_TRUE(image);
  // The repaint must come after the image is made: if the two shared pixels, the image would now
  // draw blue.
  CGContextSetRGBFillColor(c.get(), 0, 0, 1, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 2, 2));
  // The pixels must already be in separate memory, not just look unchanged when drawn.
  EXPECT_NE(CGImageGetDataProvider(image.get())->bytes(),
            static_cast<const uint8_t*>(CGBitmapContextGetData(c.get())));
  auto out = rgbaContext(2, 2);
  CGContextDrawImage(out.get(), CGRectMake(0, 0, 2, 2), image.get());
  EXPECT_EQ(rgbaAt(out.get(), 1, 1), (RGBA{255, 0, 0, 255}));
}

TEST_F(ImageTest, DecodeArrayInvertsComponents) {
  auto g = gray();
  std::vector<uint8_t> bytes = {0, 255, 64, 0};
  cg::AlignedBuffer copy = cg::AlignedBuffer::allocate(bytes.size(), true);
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  // The buffer is moved into the provider, so copy must not be used after this line.
  auto provider = adopt(CGDataProvider::alloc()->initWithBuffer(std::move(copy)));
  // One pair for the single grey component, running from 1 down to 0, so a value v draws as 255 -
  // v: 0 gives 255, 255 gives 0 and 64 gives 191.
  const CGFloat decode[2] = {1, 0};
  auto image = adopt(CGImageCreate(2, 2, 8, 8, 2, g.get(), kCGImageAlphaNone, provider.get(),
                                   decode, true, kCGRenderingIntentDefault));
  ASSERT_TRUE(image);
  ASSERT_NE(CGImageGetDecode(image.get()), nullptr);
  auto c = rgbaContext(2, 2);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, 2, 2), image.get());
  EXPECT_EQ(rgbaAt(c.get(), 0, 0), (RGBA{255, 255, 255, 255}));
  EXPECT_EQ(rgbaAt(c.get(), 1, 0), (RGBA{0, 0, 0, 255}));
  EXPECT_EQ(rgbaAt(c.get(), 0, 1), (RGBA{191, 191, 191, 255}));
}

}  // namespace

namespace {

TEST_F(ImageTest, ProvidersOverDataKeepAnUnchangingCopy) {
  CGDataProviderRef provider;
  {
    // Draining this pool drops the autoreleased data object before the provider is read, so the
    // reads below can't lean on it. The provider comes from a Create function and stays owned by
    // the test.
    objc::AutoreleasePool inner;
    NSMutableData* data = NSMutableData::dataWithLength(8);
    static_cast<uint8_t*>(data->mutableBytes())[0] = 200;
    provider = CGDataProviderCreateWithCFData(data);
    // Written after the provider was made; the checks below must still find 200.
    static_cast<uint8_t*>(data->mutableBytes())[0] = 1;
  }
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->size(), 8u);
  EXPECT_EQ(provider->bytes()[0], 200);
  // A Copy function hands over a reference, hence the CFRelease after the checks.
  CFDataRef copy = CGDataProviderCopyData(provider);
  ASSERT_TRUE(copy);
  EXPECT_EQ(CFDataGetLength(copy), 8);
  EXPECT_EQ(CFDataGetBytePtr(copy)[0], 200);
  CFRelease(copy);
  CGDataProviderRelease(provider);
  EXPECT_EQ(CGDataProviderCreateWithCFData(nullptr), nullptr);
}

}  // namespace

namespace {

// Images pixman cannot read in place are converted only where a draw can reach; the
// result must not depend on it. A straight-alpha image and its premultiplied twin
// (read in place) draw the same, through row contexts, scaled, clipped and rotated.
TEST_F(ImageTest, ConvertedImagesDrawLikeImagesReadInPlace) {
  const size_t w = 37, h = 23;
  std::vector<uint8_t> straight(w * h * 4), premultiplied(w * h * 4);
  uint32_t seed = 12345;
  for (size_t i = 0; i < straight.size(); i += 4) {
    for (int k = 0; k < 4; ++k) {
      // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on each
      // run. The byte is taken from bits 16 to 23 because the low bits of such a generator repeat
      // quickly.
      seed = seed * 1103515245 + 12345;
      straight[i + k] = uint8_t(seed >> 16);
    }
    const uint32_t a = straight[i + 3];
    for (int k = 0; k < 3; ++k) {
      // Rounded division by 255 without dividing. For colour 200 and alpha 128, t = 25728, t >> 8
      // = 100, and (25728 + 100) >> 8 = 100. The twin has to round just as the drawing code does,
      // because the results are compared byte for byte.
      uint32_t t = straight[i + k] * a + 128;
      premultiplied[i + k] = uint8_t((t + (t >> 8)) >> 8);
    }
    premultiplied[i + 3] = uint8_t(a);
  }
  auto space = rgb();
  auto a = imageFromBytes(straight, w, h, 8, 32, w * 4, space.get(), kCGImageAlphaLast);
  auto b = imageFromBytes(premultiplied, w, h, 8, 32, w * 4, space.get(),
                          kCGImageAlphaPremultipliedLast);
  ASSERT_TRUE(a && b);

  // Rect and clip are both in the space set up by ctm. The first case shows a single row: in a
  // context 1 high, an offset of -7 exposes the eighth row from the bottom, row 23 - 1 - 7 = 15
  // from the top. The rotated matrix has 0.8² + 0.6² = 1, so it turns without scaling.
  struct Draw {
    const char* what;
    size_t cw, ch;
    CGInterpolationQuality quality;
    CGAffineTransform ctm;
    CGRect rect;
    CGRect clip;
  } draws[] = {
      {"one row of the image", w, 1, kCGInterpolationDefault, CGAffineTransformIdentity,
       CGRectMake(0, -7, w, h), CGRectInfinite},
      {"reduced, clipped", 20, 20, kCGInterpolationHigh, CGAffineTransformIdentity,
       CGRectMake(0, 0, 12, 9), CGRectMake(3, 2, 5, 4)},
      {"enlarged, clipped", 30, 30, kCGInterpolationHigh, CGAffineTransformIdentity,
       CGRectMake(-40, -30, 111, 69), CGRectMake(5, 10, 7, 3)},
      {"bilinear", 30, 30, kCGInterpolationLow, CGAffineTransformIdentity,
       CGRectMake(-10, -3, 80, 50), CGRectMake(20, 20, 5, 5)},
      {"medium", 30, 30, kCGInterpolationMedium, CGAffineTransformIdentity,
       CGRectMake(1, 1, 15, 10), CGRectInfinite},
      {"nearest", 30, 30, kCGInterpolationNone, CGAffineTransformIdentity, CGRectMake(2, 1, 70, 45),
       CGRectMake(4, 4, 9, 9)},
      {"rotated", 40, 40, kCGInterpolationDefault,
       CGAffineTransformMake(0.8f, 0.6f, -0.6f, 0.8f, 20, 0), CGRectMake(0, 0, w, h),
       CGRectMake(10, 10, 8, 8)},
  };
  for (const Draw& d : draws) {
    Ref<CGContext> out[2];
    CGImageRef images[2] = {a.get(), b.get()};
    for (int k = 0; k < 2; ++k) {
      out[k] = rgbaContext(d.cw, d.ch);
      CGContextSetInterpolationQuality(out[k].get(), d.quality);
      // The transform has to precede the clip, which is read in the current user space; swapped,
      // the rotated case would clip an upright square elsewhere.
      CGContextConcatCTM(out[k].get(), d.ctm);
      CGContextClipToRect(out[k].get(), d.clip);
      CGContextDrawImage(out[k].get(), d.rect, images[k]);
    }
    // Both contexts have the same size and therefore one row length serves for both. The
    // comparison spans whole rows, including anything after the last pixel.
    EXPECT_EQ(
        0, std::memcmp(CGBitmapContextGetData(out[0].get()), CGBitmapContextGetData(out[1].get()),
                       CGBitmapContextGetBytesPerRow(out[0].get()) * d.ch))
        << d.what;
    // Two blank contexts would also compare equal, so at least one pixel must have been painted.
    bool any = false;
    for (size_t y = 0; y < d.ch; ++y)
      for (size_t x = 0; x < d.cw; ++x) any |= rgbaAt(out[1].get(), x, y).a != 0;
    EXPECT_TRUE(any) << d.what << " drew nothing";
  }
}

// Grey with alpha, which the compositor reads through a conversion, for every grey level
// under every alpha: straight grey is premultiplied exactly, premultiplied grey is kept
// at most its alpha.
TEST_F(ImageTest, GreyWithAlphaDrawsExactlyAtEveryLevel) {
  // The alpha offset is the one in memory, after byte order is applied: alpha first in
  // little-endian order ends up in byte 1. Grey takes the other byte, 1 - alphaByte.
  struct Layout {
    const char* what;
    CGBitmapInfo info;
    int alphaByte;
    bool premultiplied;
  } layouts[] = {
      {"straight, alpha last", kCGImageAlphaLast, 1, false},
      {"premultiplied, alpha last", kCGImageAlphaPremultipliedLast, 1, true},
      {"straight, alpha first", kCGImageAlphaFirst, 0, false},
      {"straight, alpha first, little-endian", kCGImageAlphaFirst | kCGBitmapByteOrder16Little, 1,
       false},
  };
  auto space = gray();
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    std::vector<uint8_t> bytes(256 * 256 * 2);
    for (size_t y = 0; y < 256; ++y)
      for (size_t x = 0; x < 256; ++x) {
        // Row number is alpha and column number is grey, so the 256 by 256 image holds each pair
        // once and a failing position names the values that caused it.
        bytes[(y * 256 + x) * 2 + size_t(l.alphaByte)] = uint8_t(y);
        bytes[(y * 256 + x) * 2 + size_t(1 - l.alphaByte)] = uint8_t(x);
      }
    auto image = imageFromBytes(bytes, 256, 256, 8, 16, 512, space.get(), l.info);
    ASSERT_TRUE(image);
    auto c = rgbaContext(256, 256);
    CGContextSetBlendMode(c.get(), kCGBlendModeCopy);
    CGContextDrawImage(c.get(), CGRectMake(0, 0, 256, 256), image.get());
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const int t = x * y + 128;
        // For grey 200 under alpha 100, straight gives t = 20128 and (20128 + 78) >> 8 = 78.
        // Premultiplied grey can't be brighter than its alpha, so the same pair is held to 100.
        const int g = l.premultiplied ? std::min(x, y) : (t + (t >> 8)) >> 8;
        const RGBA want{g, g, g, y}, got = rgbaAt(c.get(), size_t(x), size_t(y));
        // The counter rises only on a mismatch, and goes on rising past five so that the total is
        // right while the log stays short.
        if (got != want && wrong++ < 5) ADD_FAILURE() << x << "," << y << ": " << got;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
