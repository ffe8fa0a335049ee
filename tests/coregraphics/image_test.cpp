// CGImage: the formats it accepts and how each draws, what it refuses, sub-images, and
// that an image of a context is a copy.
#include "cg_test_support.h"
#include "corefoundation/cf_data.h"
#include "foundation/ns_data.h"

using namespace cgtest;

namespace {

enum class Space { RGB, Gray, CMYK, None };

Ref<CGColorSpace> spaceFor(Space s) {
  switch (s) {
    case Space::RGB: return rgb();
    case Space::Gray: return gray();
    case Space::CMYK: return adopt(CGColorSpaceCreateDeviceCMYK());
    default: return {};
  }
}

struct ImageFormat {
  const char* name;
  Space space;
  size_t bitsPerComponent, bitsPerPixel;
  CGBitmapInfo info;
  std::vector<uint8_t> pixel;  // one pixel as stored
  RGBA drawn;                  // premultiplied, after a copy into RGBA
};

std::vector<uint8_t> floatsLittle(std::initializer_list<float> values) {
  std::vector<uint8_t> out;
  for (float f : values) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

const ImageFormat kImageFormats[] = {
    {"RGBA premultiplied", Space::RGB, 8, 32, kCGImageAlphaPremultipliedLast, {40, 60, 80, 128},
     {40, 60, 80, 128}},
    {"RGBA straight", Space::RGB, 8, 32, kCGImageAlphaLast, {200, 100, 50, 128},
     {100, 50, 25, 128}},
    {"ARGB straight", Space::RGB, 8, 32, kCGImageAlphaFirst, {128, 200, 100, 50},
     {100, 50, 25, 128}},
    {"BGRA straight little", Space::RGB, 8, 32, kCGImageAlphaFirst | kCGBitmapByteOrder32Little,
     {50, 100, 200, 128}, {100, 50, 25, 128}},
    {"ABGR straight little", Space::RGB, 8, 32, kCGImageAlphaLast | kCGBitmapByteOrder32Little,
     {128, 50, 100, 200}, {100, 50, 25, 128}},
    {"xRGB", Space::RGB, 8, 32, kCGImageAlphaNoneSkipFirst, {0, 10, 20, 30}, {10, 20, 30, 255}},
    {"BGRx", Space::RGB, 8, 32, kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Little,
     {30, 20, 10, 0}, {10, 20, 30, 255}},
    {"RGB 24-bit", Space::RGB, 8, 24, kCGImageAlphaNone, {10, 20, 30}, {10, 20, 30, 255}},
    {"grey", Space::Gray, 8, 8, kCGImageAlphaNone, {77}, {77, 77, 77, 255}},
    {"grey alpha straight", Space::Gray, 8, 16, kCGImageAlphaLast, {200, 128},
     {100, 100, 100, 128}},
    {"grey alpha premultiplied", Space::Gray, 8, 16, kCGImageAlphaPremultipliedLast, {100, 128},
     {100, 100, 100, 128}},
    {"alpha grey little", Space::Gray, 8, 16, kCGImageAlphaFirst | kCGBitmapByteOrder16Little,
     {200, 128}, {100, 100, 100, 128}},
    {"RGBA 16-bit big", Space::RGB, 16, 64, kCGImageAlphaLast,
     {0xC8, 0x00, 0x64, 0x00, 0x32, 0x00, 0x80, 0x80}, {100, 50, 25, 128}},
    {"RGBA 16-bit little", Space::RGB, 16, 64, kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder16Little,
     {0x00, 0x28, 0x00, 0x3C, 0x00, 0x50, 0x80, 0x80}, {40, 60, 80, 128}},
    {"RGB 16-bit", Space::RGB, 16, 48, kCGImageAlphaNone, {0xFF, 0xFF, 0x80, 0x80, 0, 0},
     {255, 128, 0, 255}},
    {"grey 16-bit", Space::Gray, 16, 16, kCGImageAlphaNone, {0x33, 0x33}, {51, 51, 51, 255}},
    {"grey 1-bit", Space::Gray, 1, 1, kCGImageAlphaNone, {0x80}, {255, 255, 255, 255}},
    {"grey 4-bit", Space::Gray, 4, 4, kCGImageAlphaNone, {0x50}, {85, 85, 85, 255}},
    {"alpha only", Space::None, 8, 8, kCGImageAlphaOnly, {64}, {0, 0, 0, 64}},
    {"RGBA float little", Space::RGB, 32, 128,
     kCGImageAlphaLast | kCGBitmapFloatComponents | kCGBitmapByteOrder32Little,
     floatsLittle({1.0f, 0.5f, 0.0f, 1.0f}), {255, 128, 0, 255}},
    {"CMYK", Space::CMYK, 8, 32, kCGImageAlphaNone, {0, 255, 255, 0}, {255, 0, 0, 255}},
};

class ImageFormatTest : public BooksTest, public ::testing::WithParamInterface<ImageFormat> {};

TEST_P(ImageFormatTest, DrawsAsPremultipliedRGBA) {
  const ImageFormat& f = GetParam();
  auto space = spaceFor(f.space);
  // Two rows of two pixels: the given pixel top left, the others zero.
  const size_t rowBytes = (2 * f.bitsPerPixel + 7) / 8 + 3;
  std::vector<uint8_t> bytes(rowBytes * 2, 0);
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
  CGContextSetBlendMode(c.get(), kCGBlendModeCopy);
  CGContextDrawImage(c.get(), CGRectMake(0, 0, 2, 2), image.get());
  RGBA p = rgbaAt(c.get(), 0, 0);
  EXPECT_NEAR(p.r, f.drawn.r, 1) << p;
  EXPECT_NEAR(p.g, f.drawn.g, 1) << p;
  EXPECT_NEAR(p.b, f.drawn.b, 1) << p;
  EXPECT_EQ(p.a, f.drawn.a) << p;
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFormatTest, ::testing::ValuesIn(kImageFormats),
                         [](const auto& info) {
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
  auto provider = adopt(CGDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), nullptr));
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
    EXPECT_EQ(CGImageCreate(c.w, c.h, c.bpc, c.bpp, c.bpr, c.space, c.info, provider.get(),
                            nullptr, true, kCGRenderingIntentDefault),
              nullptr)
        << c.why;
  EXPECT_EQ(CGImageCreate(2, 2, 8, 32, 8, space.get(), kCGImageAlphaLast, nullptr, nullptr, true,
                          kCGRenderingIntentDefault),
            nullptr);
}

TEST_F(ImageTest, ProviderReleaseCallbackRunsWhenTheLastImageGoes) {
  static int released = 0;
  std::vector<uint8_t> bytes(16, 0);
  CGDataProviderRef provider = CGDataProviderCreateWithData(
      &released, bytes.data(), bytes.size(),
      [](void* info, const void*, size_t size) {
        ++*static_cast<int*>(info);
        EXPECT_EQ(size, 16u);
      });
  auto space = rgb();
  CGImageRef image = CGImageCreate(2, 2, 8, 32, 8, space.get(), kCGImageAlphaLast, provider,
                                   nullptr, true, kCGRenderingIntentDefault);
  ASSERT_TRUE(image);
  CGDataProviderRelease(provider);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(CGImageGetDataProvider(image), provider);
  CGImageRelease(image);
  EXPECT_EQ(released, 1);
}

TEST_F(ImageTest, SubImageCopiesTheRectangleFromTheTopLeft) {
  auto space = rgb();
  std::vector<uint8_t> bytes(4 * 3 * 4);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
  auto image = imageFromBytes(bytes, 4, 3, 8, 32, 16, space.get(), kCGImageAlphaNoneSkipLast);
  auto sub = adopt(CGImageCreateWithImageInRect(image.get(), CGRectMake(1.5f, 1, 2, 5)));
  ASSERT_TRUE(sub);
  // Made integral (1..4 wide) and clipped to the image (rows 1 and 2).
  EXPECT_EQ(CGImageGetWidth(sub.get()), 3u);
  EXPECT_EQ(CGImageGetHeight(sub.get()), 2u);
  const uint8_t* p = CGImageGetDataProvider(sub.get())->bytes();
  const size_t bpr = CGImageGetBytesPerRow(sub.get());
  EXPECT_EQ(p[0], bytes[16 + 4]);
  EXPECT_EQ(p[bpr + 8], bytes[32 + 12]);
  EXPECT_EQ(CGImageCreateWithImageInRect(image.get(), CGRectMake(4, 0, 2, 2)), nullptr);
  EXPECT_EQ(CGImageCreateWithImageInRect(nullptr, CGRectMake(0, 0, 2, 2)), nullptr);

  // Sub-byte pixels move bit by bit.
  auto g = gray();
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
  CGContextSetRGBFillColor(c.get(), 0, 0, 1, 1);
  CGContextFillRect(c.get(), CGRectMake(0, 0, 2, 2));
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
  auto provider = adopt(CGDataProvider::alloc()->initWithBuffer(std::move(copy)));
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
    objc::AutoreleasePool inner;
    NSMutableData* data = NSMutableData::dataWithLength(8);
    static_cast<uint8_t*>(data->mutableBytes())[0] = 200;
    provider = CGDataProviderCreateWithCFData(data);
    static_cast<uint8_t*>(data->mutableBytes())[0] = 1;
  }
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->size(), 8u);
  EXPECT_EQ(provider->bytes()[0], 200);
  CFDataRef copy = CGDataProviderCopyData(provider);
  ASSERT_TRUE(copy);
  EXPECT_EQ(CFDataGetLength(copy), 8);
  EXPECT_EQ(CFDataGetBytePtr(copy)[0], 200);
  CFRelease(copy);
  CGDataProviderRelease(provider);
  EXPECT_EQ(CGDataProviderCreateWithCFData(nullptr), nullptr);
}

}  // namespace
