// The BMP suite: bad files are refused, good and questionable ones read as the
// suite's reference renderings show them. The suite lives in the shared corpus; without
// it these tests skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "imageio/codec.h"
#include "oracle.h"
#include "test_images.h"
#include "testdata.h"

namespace voq::testing {
namespace {

// Each test names its files by path below the corpus root, and this helper reads one into memory
// and hands the bytes to the decoder. The first two tests walk the corpus list and check only
// whether a file decodes, looking its path up in a table of exceptions. The picture tests go on to
// the pixels, bringing both images to four samples per pixel so that files of different layouts
// can be compared. The last test checks the encoder instead and needs no corpus. The tests share
// nothing but constant tables, so their order does not matter.
std::optional<imageio::DecodedImage> decode(const std::string& path) {
  return imageio::decodeImage(readFile(testdataDir() + "/" + path));
}

// Files outside what the format's readers agree on, which we refuse.
const std::map<std::string, std::string> kRefused = {
    {"bmp/q/pal1hufflsb.bmp", "OS/2 Huffman 1D compression"},
    {"bmp/q/pal1huffmsb.bmp", "OS/2 Huffman 1D compression"},
    {"bmp/extra/q/rgb64.bmp", "64-bit fixed-point pixels"},
    {"bmp/extra/q/rgb64fakealpha.bmp", "64-bit fixed-point pixels"},
    {"bmp/extra/q/rgb64os2.bmp", "64-bit fixed-point pixels"},
    {"bmp/extra/q/rgba64.bmp", "64-bit fixed-point pixels"},
    {"bmp/extra/q/rgba64imagclrs.bmp", "64-bit fixed-point pixels"},
    {"bmp/extra/x/cinepak.bmp", "a video codec's frame"},
    {"bmp/extra/x/msvideo1.bmp", "a video codec's frame"},
    {"bmp/x/ba-bm.bmp", "an OS/2 bitmap array, not a bitmap"},
};

// The suite's bad files whose only fault is a density far apart across the axes: the
// density is what the file says, and an image of such a resolution must read back
// from our own BMP.
const std::map<std::string, std::pair<double, double>> kUnevenDensities = {
    {"bmp/b/baddens1.bmp", {30000000 * 0.0254, 3 * 0.0254}},
    {"bmp/b/baddens2.bmp", {3 * 0.0254, 30000000 * 0.0254}},
};

TEST(BmpSuite, BadFilesAreRefused) {
  VOQ_SKIP_WITHOUT_CORPUS();
  int checked = 0;
  for (const CorpusFile& f : corpus()) {
    // Searching backwards from position 0 can match only at the start of the path, so each rfind
    // is a starts-with test.
    bool bad = f.path.rfind("bmp/b/", 0) == 0 || f.path.rfind("bmp/extra/b/", 0) == 0 ||
               f.path.rfind("broken/bmp/Bad_", 0) == 0;
    if (!bad) continue;
    ++checked;
    auto image = decode(f.path);
    // The decoder must succeed for a path in the table and fail for every other bad file. A new
    // entry there therefore turns the expectation round for that file.
    if (auto it = kUnevenDensities.find(f.path); it != kUnevenDensities.end()) {
      ASSERT_TRUE(image) << f.path;
      // BMP stores pixels per metre and the decoder reports dots per inch, hence the factor
      // 0.0254. For baddens1 the 30000000 becomes about 762000 dpi across and the 3 becomes 0.0762
      // dpi down; baddens2 has the two swapped.
      EXPECT_DOUBLE_EQ(image->properties.dpiX, it->second.first) << f.path;
      EXPECT_DOUBLE_EQ(image->properties.dpiY, it->second.second) << f.path;
    } else {
      EXPECT_FALSE(image) << f.path;
    }
  }
  // Without this count the test would also pass when no path matches the prefixes, for example
  // after directories in the corpus are renamed.
  EXPECT_GT(checked, 20);
}

TEST(BmpSuite, GoodAndQuestionableFilesAreRead) {
  VOQ_SKIP_WITHOUT_CORPUS();
  for (const CorpusFile& f : corpus()) {
    // The validity mark, not the directory, keeps bad files out here: one under bmp/b/ that is not
    // marked broken would be expected to decode. The prefix test leaves out BMP files from other
    // directories of the corpus.
    if (f.format != "bmp" || f.path.rfind("bmp/", 0) != 0 || f.validity == "broken") continue;
    auto image = decode(f.path);
    // A refused file must really fail, so teaching the decoder one of these variants means taking
    // its entry out of kRefused. The reason stored with the path is used only in the failure
    // message.
    if (kRefused.count(f.path)) {
      EXPECT_FALSE(image) << f.path << " (" << kRefused.at(f.path) << ")";
    } else {
      EXPECT_TRUE(image) << f.path;
    }
  }
}

struct Pair {
  const char* file;
  const char* reference;
  double meanAllowed;  // 0: exact
};

class BmpReferenceTest : public ::testing::TestWithParam<Pair> {};

// Variants of one picture must show the same pixels (where both define them).
TEST_P(BmpReferenceTest, ShowsTheSamePicture) {
  VOQ_SKIP_WITHOUT_CORPUS();
  const Pair& p = GetParam();
  // The reference goes through the same decoder, so a match shows that two encodings of a picture
  // agree, not that the shared result is right. An error that changes both files alike passes
  // here.
  auto image = decode(p.file), reference = decode(p.reference);
  ASSERT_TRUE(image) << p.file;
  ASSERT_TRUE(reference) << p.reference;
  Rgba a = toRgba(image->pixels, 8, false), b = toRgba(reference->pixels, 8, false);
  // Pixels an RLE file leaves undefined are transparent and left out.
  for (size_t i = 0; i < a.px.size(); i += 4)
    if (a.px[i + 3] == 0) b.px[i + 3] = 0;
  // Where the tested file has alpha 0, the reference now has alpha 0 too, while its colour samples
  // are untouched. This goes one way only: a pixel that is transparent just in the reference stays
  // as it was decoded.
  Diff d = compare(a, b);
  ASSERT_TRUE(d.sameSize);
  if (p.meanAllowed == 0) {
    EXPECT_EQ(d.maxDiff, 0u) << d.describe();
  } else {
    // Only the average is limited here, so single samples may be further off than the allowance as
    // long as the rest make up for it.
    EXPECT_LE(d.meanDiff, p.meanAllowed) << d.describe();
  }
}

// The reference is chosen by the picture shown, not by the pixel format, which is why
// rgb24rle24.bmp is held against pal8.bmp. Test names are made from the tested file alone and must
// be unique, so a file can be listed once only, though a reference may serve many rows.
INSTANTIATE_TEST_SUITE_P(Suite, BmpReferenceTest,
                         ::testing::Values(Pair{"bmp/g/pal8os2.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/g/pal8v4.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/g/pal8v5.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/g/pal8topdown.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/g/pal8rle.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/g/pal4rle.bmp", "bmp/g/pal4.bmp", 0},
                                           Pair{"bmp/g/rgb32bf.bmp", "bmp/g/rgb32.bmp", 0},
                                           Pair{"bmp/g/rgb32bfdef.bmp", "bmp/g/rgb32.bmp", 0},
                                           Pair{"bmp/g/rgb24pal.bmp", "bmp/g/rgb24.bmp", 0},
                                           Pair{"bmp/q/pal8offs.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8os2-hs.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8os2-sz.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8os2sp.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8os2v2.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8os2v2-16.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8os2v2-40sz.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8os2v2-sz.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8oversizepal.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8rletrns.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal8rlecut.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/pal4rletrns.bmp", "bmp/g/pal4.bmp", 0},
                                           Pair{"bmp/q/pal4rlecut.bmp", "bmp/g/pal4.bmp", 0},
                                           Pair{"bmp/q/rgb24largepal.bmp", "bmp/g/rgb24.bmp", 0},
                                           Pair{"bmp/q/rgb24png.bmp", "bmp/g/rgb24.bmp", 0},
                                           Pair{"bmp/q/rgb24prof.bmp", "bmp/g/rgb24.bmp", 0},
                                           Pair{"bmp/q/rgb24lprof.bmp", "bmp/g/rgb24.bmp", 0},
                                           Pair{"bmp/q/rgb24rle24.bmp", "bmp/g/pal8.bmp", 0},
                                           Pair{"bmp/q/rgb24jpeg.bmp", "bmp/g/rgb24.bmp", 3},
                                           Pair{"bmp/q/rgb32-xbgr.bmp", "bmp/g/rgb32.bmp", 0},
                                           Pair{"bmp/q/rgb32h52.bmp", "bmp/g/rgb32.bmp", 0},
                                           Pair{"bmp/q/rgb32-111110.bmp", "bmp/g/rgb32.bmp", 1},
                                           Pair{"bmp/q/rgba32h56.bmp", "bmp/q/rgba32-1.bmp", 0},
                                           Pair{"bmp/q/rgba32abf.bmp", "bmp/q/rgba32-1.bmp", 0},
                                           Pair{"bmp/q/rgb16faketrns.bmp", "bmp/g/rgb16.bmp", 0},
                                           Pair{"bmp/g/rgb16bfdef.bmp", "bmp/g/rgb16.bmp", 0}),
                         [](const auto& info) { return testName(info.param.file); });

TEST(BmpSuite, RleSkipsLeaveTransparentPixels) {
  VOQ_SKIP_WITHOUT_CORPUS();
  auto image = decode("bmp/q/pal8rletrns.bmp");
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->pixels.layout.hasAlpha);
  Rgba r = toRgba(image->pixels, 8, false);
  size_t transparent = 0;
  // Starting at 3 and stepping by 4 visits the alpha sample of each pixel; the comparison adds 1
  // for a pixel with alpha 0 and nothing otherwise.
  for (size_t i = 3; i < r.px.size(); i += 4) transparent += r.px[i] == 0;
  EXPECT_GT(transparent, 100u);
  // RLE compression alone must not add an alpha channel.
  EXPECT_FALSE(decode("bmp/g/pal8rle.bmp")->pixels.layout.hasAlpha);
}

TEST(BmpSuite, BlackAndWhiteStaysOneBit) {
  VOQ_SKIP_WITHOUT_CORPUS();
  for (const char* path : {"bmp/g/pal1.bmp", "bmp/g/pal1wb.bmp"}) {
    auto image = decode(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels.layout.bitsPerSample, 1) << path;
    EXPECT_EQ(image->pixels.layout.model, imageio::ColorModel::Gray) << path;
  }
  auto image = decode("bmp/g/pal1.bmp");
  auto wb = decode("bmp/g/pal1wb.bmp");
  // The layout checks above would still pass if black and white were swapped in one of the two
  // files. Comparing their pixels catches that.
  EXPECT_EQ(compare(toRgba(image->pixels, 8, false), toRgba(wb->pixels, 8, false)).maxDiff, 0u);
  // A coloured two-entry palette is expanded.
  EXPECT_EQ(decode("bmp/g/pal1bg.bmp")->pixels.layout.model, imageio::ColorModel::RGB);
}

// The writer fills its file without zeroing it first: the bytes it leaves (header
// fields it does not set, the padding after each row) must still be zero. The heap is
// dirtied with blocks of the file's size first, which the writer's block then reuses.
TEST(BmpSuite, WrittenFilesHaveZeroPaddingAndUnusedFields) {
  const LayoutCase layouts[] = {{"RGB8", imageio::ColorModel::RGB, false, 8},
                                {"Gray8", imageio::ColorModel::Gray, false, 8},
                                {"RGBA8", imageio::ColorModel::RGB, true, 8}};
  for (const LayoutCase& c : layouts)
    for (uint32_t width : {1u, 2u, 3u, 5u}) {
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
      const imageio::PixelBuffer px = makeImage(c, width, 3, width);
      const auto first = imageio::encodeImage(format("BMP"), px, {});
      ASSERT_TRUE(first);
      for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t*> dirty;
        // All eight blocks are held at once before any is freed. Freeing each one straight away
        // could hand back the same block every time and dirty only that one.
        for (int k = 0; k < 8; ++k) {
          dirty.push_back(static_cast<uint8_t*>(std::malloc(first->size())));
          std::memset(dirty.back(), 0xA5, first->size());
        }
        for (uint8_t* d : dirty) std::free(d);
        const auto again = imageio::encodeImage(format("BMP"), px, {});
        ASSERT_TRUE(again);
        // Both files come from the same pixels, so a byte that differs was never written by the
        // encoder. Equality alone would miss leftovers that happen to be the same in both, so the
        // checks below look for the zeros themselves.
        ASSERT_TRUE(std::equal(first->begin(), first->end(), again->begin(), again->end()));
      }
      const uint8_t* f = first->data();
      // Reads a little-endian value byte by byte, which works at unaligned offsets and on hosts of
      // either byte order: 36 00 00 00 in hex gives 54.
      auto u32 = [&](size_t at) {
        return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 |
               uint32_t(f[at + 3]) << 24;
      };
      // Offset 6 holds two reserved 16-bit fields of the file header, read here in one go.
      EXPECT_EQ(u32(6), 0u) << "reserved";
      // Offset 10 holds the start of the pixel data. The bit count is a 16-bit field at 28, but
      // its values stay below 256, so the low byte is enough.
      const uint32_t dataOffset = u32(10), bpp = f[28];
      // Rows are rounded up to a multiple of four bytes. Width 5 at 24 bits uses 15 bytes of 16,
      // leaving one to check; at 8 bits it uses 5 of 8, leaving three. At 32 bits nothing is left
      // over and the loop below checks nothing.
      const size_t used = (size_t(width) * bpp + 7) / 8, rowBytes = (used + 3) / 4 * 4;
      // Padding ends a row whether rows are stored top-down or bottom-up, so the row order does
      // not matter here.
      for (uint32_t y = 0; y < 3; ++y)
        for (size_t i = used; i < rowBytes; ++i)
          EXPECT_EQ(f[dataOffset + y * rowBytes + i], 0) << "row " << y << " byte " << i;
    }
}

}  // namespace
}  // namespace voq::testing
