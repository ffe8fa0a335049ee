// Hostile files against the decode limits: each is refused with the limit it exceeds,
// or decoded, without the memory it declares being touched. Each file is decoded in a
// child process, whose resident memory shows what was touched and whose pixel-buffer
// account shows what was allocated.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "hostile_files.h"
#include "imageio/codec.h"
#include "imageio/decode_limits.h"
#include "imageio/pixel_buffer.h"

namespace voq::testing {
namespace {

using imageio::DecodeFailureKind;

constexpr uint64_t kMB = 1 << 20;

struct Outcome {
  DecodeFailureKind kind = DecodeFailureKind::None;
  uint32_t images = 0;
  uint64_t pixelPeak = 0;  // the most the pixel buffers held at once
  uint64_t touched = 0;    // resident memory grown while decoding
  bool iccKept = false;
  char message[240] = {};
};

uint64_t maxResident() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return uint64_t(u.ru_maxrss) * 1024;
}

// decodeAllImages in a child process.
Outcome decodeInChild(const ByteVector& bytes) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Outcome o;
    imageio::resetPixelMemoryPeak();
    const uint64_t before = maxResident();
    {
      imageio::DecodeFailure why;
      auto images = imageio::decodeAllImages(bytes, &why);
      o.kind = why.kind;
      o.images = uint32_t(images.size());
      o.iccKept = !images.empty() && !images[0].properties.iccProfile.empty();
      std::snprintf(o.message, sizeof o.message, "%s", why.message().c_str());
    }
    o.pixelPeak = imageio::pixelMemory().peak;
    o.touched = maxResident() - before;
    const ssize_t written = write(fds[1], &o, sizeof o);
    _exit(written == ssize_t(sizeof o) ? 0 : 1);
  }
  close(fds[1]);
  Outcome o;
  const bool got = read(fds[0], &o, sizeof o) == ssize_t(sizeof o);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
  return o;
}

struct HostileCase {
  const char* name;
  ByteVector bytes;
  DecodeFailureKind kind;      // None: decodes
  const char* says;            // in the message (refused) or nothing
  uint32_t images = 1;         // decoded
  uint64_t maxPixelBytes = 0;  // allocated at most (0: nothing past the limits' checks)
  // Files of many small frames or pages declare no large memory to leave untouched (and
  // under the address sanitizer its quarantine of their blocks swamps the measure).
  bool manySmall = false;
};

class HostileFileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFileTest, RefusedOrDecodedWithoutTouchingWhatItDeclares) {
  const HostileCase& c = GetParam();
  ASSERT_FALSE(c.bytes.empty());
  const Outcome o = decodeInChild(c.bytes);
  EXPECT_EQ(o.kind, c.kind) << c.name << ": " << o.message;
  if (c.kind == DecodeFailureKind::None) {
    EXPECT_EQ(o.images, c.images) << c.name;
  } else {
    EXPECT_EQ(o.images, 0u) << c.name;
    EXPECT_NE(std::string(o.message).find(c.says), std::string::npos) << o.message;
  }
  EXPECT_LE(o.pixelPeak, c.maxPixelBytes) << c.name << ": pixel buffers of " << o.pixelPeak;
  // What was allocated for blank pixels was never written. ThreadSanitizer writes the
  // shadow of every block freed, as large as the block, which the measure cannot tell
  // from the block's own pages.
#if !defined(__SANITIZE_THREAD__)
  if (!c.manySmall) {
    EXPECT_LT(o.touched, 64 * kMB) << c.name << ": " << o.touched / kMB << " MB touched";
  }
#endif
}

std::vector<TiffPageSpec> pagesOf(size_t n, const TiffPageSpec& page) {
  return std::vector<TiffPageSpec>(n, page);
}

const ByteVector kBrokenDeflate(128, 0x55);

std::vector<HostileCase> hostileCases() {
  const auto L = DecodeFailureKind::Limit, D = DecodeFailureKind::Damaged,
             N = DecodeFailureKind::None;
  const char* side = "exceed the limit of 65535 pixels a side";
  const char* pixels = "exceed the limit of 100000000 pixels a frame";
  const char* bytes = "bytes an image";
  std::vector<TiffPageSpec> goodAfterBroken = pagesOf(10, {10000, 10000, 8, kBrokenDeflate});
  goodAfterBroken.push_back({4, 4, 8, deflated(ByteVector(16, 9))});
  return {
      {"PNG 70000 x 8", pngDeclaring(70000, 8, 0), L, side},
      {"PNG 10001 x 10000", pngDeclaring(10001, 10000, 0), L, pixels},
      {"PNG 16384 x 16384 RGBA", pngDeclaring(16384, 16384, 6), L, pixels},
      {"PNG 10000 x 10000 RGBA, no data", pngDeclaring(10000, 10000, 6), D, "PNG data at byte", 0,
       400'000'000},
      {"PNG 10000 x 10000 RGBA, one row", pngDeclaring(10000, 10000, 6, ByteVector(40001, 0)), N,
       "", 1, 400'000'000},
      {"JPEG 16000 x 16000", jpegDeclaring(16000, 16000), L, pixels},
      {"JPEG 10001 x 10000", jpegDeclaring(10001, 10000), L, pixels},
      {"JPEG 65500 x 2000", jpegDeclaring(65500, 2000), L, pixels},
      {"JPEG progressive, 150 scans", progressiveJpeg(150, 16, 16), L,
       "more than the limit of 100 progressive scans", 0, 256},
      {"JPEG progressive, 999 scans of 10000 x 10000", progressiveJpeg(999, 10000, 10000), L,
       "more than the limit of 100 progressive scans"},
      {"JPEG progressive, 90 scans", progressiveJpeg(90, 16, 16), N, "", 1, 256},
      {"GIF 16384 x 16384", gifDeclaring(16384, 16384, 16384, 16384, 1), L, pixels},
      {"GIF 10001 x 10000", gifDeclaring(10001, 10000, 1, 1, 1), L, pixels},
      {"GIF 10000 x 10000, one pixel wide frame", gifDeclaring(10000, 10000, 1, 10000, 1), N, "", 1,
       900'000'000},
      {"GIF 10001 frames", gifDeclaring(1, 1, 1, 1, 10001), N, "", 10000, 80'000, true},
      {"BMP RLE 16384 x 16384", rleBmpDeclaring(16384, 16384), L, pixels},
      {"BMP RLE 10000 x 10000, data ending at once", rleBmpDeclaring(10000, 10000), N, "", 1,
       200'000'000},
      {"BMP RLE 70000 x 1", rleBmpDeclaring(70000, 1), L, side},
      {"BMP RLE 10001 x 10000", rleBmpDeclaring(10001, 10000), L, pixels},
      {"TIFF 70000 x 8", tiffPages({{70000, 8, 8, kBrokenDeflate}}), L, side},
      {"TIFF 10001 x 10000", tiffPages({{10001, 10000, 8, kBrokenDeflate}}), L, pixels},
      {"TIFF 10001 pages", tiffPages(pagesOf(10001, {})), N, "", 10000, 100'000, true},
      {"TIFF 500 broken deflate pages of 46341 x 46341",
       tiffPages(pagesOf(500, {46341, 46341, 8, kBrokenDeflate})), L, pixels},
      {"TIFF 20 broken deflate pages of 10000 x 10000",
       tiffPages(pagesOf(20, {10000, 10000, 8, kBrokenDeflate})), L, bytes},
      {"TIFF 10 broken deflate pages of 10000 x 10000, then a good one", tiffPages(goodAfterBroken),
       N, "", 1, 100'000'016},
      {"TIFF tile of 16384 x 16384 on 16 x 16",
       tiffPages({{16, 16, 8, deflated(ByteVector(256, 0)), 16384, 16384}}), L,
       "tiles of 16384 x 16384 pixels exceed", 0, 256},
      {"TIFF tile of 4096 x 4096 on 16 x 16",
       tiffPages({{16, 16, 8, deflated(ByteVector(4096 * 4096, 3)), 4096, 4096}}), N, "", 1,
       4096 * 4096 + 256},
      {"JP2 70000 x 8", jp2Declaring(70000, 8, 3, 70000, 8), L, side},
      {"JP2 10001 x 10000", jp2Declaring(10001, 10000, 1, 10001, 10000), L, pixels},
      {"JP2 10000 x 10000 x 3", jp2Declaring(10000, 10000, 3, 10000, 10000), L, bytes},
      {"JP2 tiles of 16 x 16 on 10000 x 10000", jp2Declaring(10000, 10000, 1, 16, 16), L,
       "tile-components"},
      {"WebP 16384 x 16384", webpDeclaring(16384, 16384), L, pixels},
      {"WebP 10001 x 10000", webpDeclaring(10001, 10000), L, pixels},
      {"WebP 10000 x 10000, data ending at once", webpDeclaring(10000, 10000), D, "WEBP", 0,
       300'000'000},
  };
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// A profile past the metadata limit is left out unread; the image still decodes.
TEST(MetadataLimit, OversizedProfileIsLeftOut) {
  const Outcome small = decodeInChild(pngWithProfile(1 << 20));
  EXPECT_EQ(small.images, 1u) << small.message;
  EXPECT_TRUE(small.iccKept) << "a profile within the limit is kept";
  const Outcome large = decodeInChild(pngWithProfile(15 << 20));
  EXPECT_EQ(large.images, 1u) << large.message;
  EXPECT_FALSE(large.iccKept);
  EXPECT_LT(large.touched, 8 * kMB);
}

// Why a refusal happened, in one line: the format, the kind and where the data broke.
TEST(DecodeFailure, SaysWhatAndWhere) {
  imageio::DecodeFailure why;
  const uint8_t text[] = "just text";
  EXPECT_FALSE(imageio::decodeImage(text, &why));
  EXPECT_EQ(why.kind, DecodeFailureKind::UnknownFormat);
  EXPECT_EQ(why.message(), "not an image of a known format");

  // A PNG whose first IDAT byte is damaged (its CRC no longer matches).
  ByteVector png = pngDeclaring(4, 4, 0, ByteVector(20, 1));
  const size_t idat = 8 + 25;
  png[idat + 8] ^= 0xFF;
  EXPECT_FALSE(imageio::decodeImage(png, &why));
  EXPECT_EQ(why.kind, DecodeFailureKind::Damaged);
  EXPECT_EQ(why.format, "PNG");
  ASSERT_TRUE(why.offset);
  EXPECT_GT(*why.offset, idat);
  EXPECT_LE(*why.offset, png.size());
  EXPECT_NE(why.message().find("damaged PNG data at byte "), std::string::npos) << why.message();
  EXPECT_EQ(why.message().find('\n'), std::string::npos);
  EXPECT_EQ(imageio::lastDecodeFailure().message(), why.message());

  // A success leaves nothing behind.
  EXPECT_TRUE(imageio::decodeImage(pngDeclaring(1, 1, 0, {0, 5})));
  EXPECT_FALSE(imageio::lastDecodeFailure());
}

// Limits set in the process are held to the built-in ones: lowered, never raised.
TEST(DecodeLimitsSetting, LowersButNeverRaises) {
  const imageio::DecodeLimits saved = imageio::decodeLimits();
  imageio::DecodeLimits wanted;
  wanted.maxPixels = uint64_t(1) << 40;
  wanted.maxSide = 1 << 20;
  wanted.maxBytes = uint64_t(1) << 40;
  imageio::setDecodeLimits(wanted);
  EXPECT_EQ(imageio::decodeLimits().maxPixels, imageio::ceilingDecodeLimits().maxPixels);
  EXPECT_EQ(imageio::decodeLimits().maxSide, imageio::ceilingDecodeLimits().maxSide);
  EXPECT_EQ(imageio::decodeLimits().maxBytes, imageio::ceilingDecodeLimits().maxBytes);
  wanted = saved;
  wanted.maxPixels = 15;
  imageio::setDecodeLimits(wanted);
  imageio::DecodeFailure why;
  EXPECT_FALSE(imageio::decodeImage(pngDeclaring(4, 4, 0, ByteVector(20, 0)), &why));
  EXPECT_NE(why.message().find("limit of 15 pixels"), std::string::npos) << why.message();
  imageio::setDecodeLimits(saved);
  EXPECT_TRUE(imageio::decodeImage(pngDeclaring(4, 4, 0, ByteVector(20, 0))));
}

}  // namespace
}  // namespace voq::testing
