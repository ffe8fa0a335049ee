// The PDF, EPS and PICT files of the shared corpus: each valid one measures as the
// manifest says (PDF: page 1's box; EPS: the bounding box; PICT: the picture frame),
// through its representation class and through NSImage, which tells them apart by
// content; every one, broken ones included, is refused cleanly or drawn without harm.
// Reported as skipped where the corpus is absent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "appkit/ns_eps_image_rep.h"
#include "appkit/ns_image.h"
#include "appkit/ns_pdf_image_rep.h"
#include "appkit/ns_pict_image_rep.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "nsimage_test_support.h"
#include "objc/autorelease_pool.h"

namespace {

using nsimagetest::adopt;
using nsimagetest::Canvas;

std::string corpusDir() {
  const char* d = std::getenv("VOQ_TESTDATA");
  return d ? d : "../shared/testdata";
}

struct Row {
  std::string path, format, validity;
  double width = 0, height = 0;  // 0 when the manifest leaves them blank
};

// The manifest's rows under the folders named (relative paths starting with them).
std::vector<Row> rowsUnder(std::initializer_list<const char*> folders) {
  std::vector<Row> rows;
  std::ifstream in(corpusDir() + "/MANIFEST.tsv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    if (cols.size() < 5) continue;
    for (const char* folder : folders)
      if (cols[0].rfind(folder, 0) == 0) {
        rows.push_back({cols[0], cols[1], cols[4], cols[2].empty() ? 0 : std::stod(cols[2]),
                        cols[3].empty() ? 0 : std::stod(cols[3])});
        break;
      }
  }
  return rows;
}

NSData* corpusData(const std::string& path) {
  return nsimagetest::fileData(corpusDir() + "/" + path);
}

NSImageRep* firstRep(NSImage* image) {
  return static_cast<NSImageRep*>(image->representations()->firstObject());
}

bool sameBytes(NSData* a, NSData* b) {
  return a && b && a->length() == b->length() &&
         std::memcmp(a->bytes(), b->bytes(), a->length()) == 0;
}

// Draws the image into a small canvas; true when some pixel was painted.
bool drawsSomething(NSImage* image) {
  Canvas canvas(64, 64);
  image->drawInRect(NSMakeRect(0, 0, 64, 64));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (canvas.at(x, y).a) return true;
  return false;
}

class VectorCorpusTest : public nsimagetest::BooksTest {
 protected:
  void SetUp() override {
    nsimagetest::BooksTest::SetUp();
    if (!std::filesystem::exists(corpusDir() + "/MANIFEST.tsv"))
      GTEST_SKIP() << "no corpus at " << corpusDir();
  }
};

TEST_F(VectorCorpusTest, PDFPagesMeasureAsTheManifestSays) {
  int measured = 0;
  for (const Row& row : rowsUnder({"pdf/"})) {
    objc::AutoreleasePool pool;
    NSData* data = corpusData(row.path);
    ASSERT_TRUE(data) << row.path;
    auto rep = adopt(NSPDFImageRep::alloc()->initWithData(data));
    ASSERT_TRUE(rep) << row.path;
    EXPECT_NEAR(rep->bounds().size.width, row.width, 0.01) << row.path;
    EXPECT_NEAR(rep->bounds().size.height, row.height, 0.01) << row.path;
    EXPECT_GE(rep->pageCount(), 1) << row.path;
    EXPECT_TRUE(sameBytes(rep->PDFRepresentation(), data)) << row.path;
    auto image = adopt(NSImage::alloc()->initWithData(data));
    ASSERT_TRUE(image) << row.path;
    NSImageRep* first = static_cast<NSImageRep*>(image->representations()->firstObject());
    EXPECT_TRUE(first->isKindOfClass(NSPDFImageRep::classObject())) << row.path;
    EXPECT_NEAR(image->size().width, row.width, 0.01) << row.path;
    ++measured;
  }
  EXPECT_GT(measured, 0);
}

TEST_F(VectorCorpusTest, PDFPageCountsAndLaterPages) {
  struct Case {
    const char* path;
    NSInteger pages;
    NSInteger page;
    float width, height;
  };
  // From the corpus README: sizes.pdf's pages differ; labelled_pages and tracemonkey
  // are long.
  for (const Case& c :
       {Case{"pdf/sizes.pdf", 3, 1, 649, 323}, Case{"pdf/sizes.pdf", 3, 2, 792, 612},
        Case{"pdf/labelled_pages.pdf", 11, 10, 612, 792},
        Case{"pdf/tracemonkey.pdf", 14, 13, 612, 792}}) {
    objc::AutoreleasePool pool;
    auto rep = adopt(NSPDFImageRep::alloc()->initWithData(corpusData(c.path)));
    ASSERT_TRUE(rep) << c.path;
    EXPECT_EQ(rep->pageCount(), c.pages) << c.path;
    rep->setCurrentPage(c.page);
    EXPECT_EQ(rep->currentPage(), c.page);
    EXPECT_TRUE(NSEqualSizes(rep->bounds().size, NSMakeSize(c.width, c.height))) << c.path;
    EXPECT_TRUE(NSEqualSizes(rep->size(), NSMakeSize(c.width, c.height))) << c.path;
  }
}

TEST_F(VectorCorpusTest, EPSBoundingBoxesMeasureAsTheManifestSays) {
  for (const Row& row : rowsUnder({"eps/", "broken/eps/"})) {
    objc::AutoreleasePool pool;
    NSData* data = corpusData(row.path);
    ASSERT_TRUE(data) << row.path;
    auto rep = adopt(NSEPSImageRep::alloc()->initWithData(data));
    if (row.validity == "broken") {
      if (rep) drawsSomething(adopt(NSImage::alloc()->initWithData(data)).get());
      continue;
    }
    ASSERT_TRUE(rep) << row.path;
    EXPECT_FLOAT_EQ(rep->boundingBox().size.width, float(row.width)) << row.path;
    EXPECT_FLOAT_EQ(rep->boundingBox().size.height, float(row.height)) << row.path;
    EXPECT_TRUE(sameBytes(rep->EPSRepresentation(), data)) << row.path;
    auto image = adopt(NSImage::alloc()->initWithData(data));
    ASSERT_TRUE(image) << row.path;
    EXPECT_TRUE(static_cast<NSImageRep*>(image->representations()->firstObject())
                    ->isKindOfClass(NSEPSImageRep::classObject()))
        << row.path;
  }
  // The bounding box without an interpreter: a box with a non-zero origin, and one
  // given (atend) whose trailer lies past the PostScript section of a DOS file.
  auto offset = adopt(NSEPSImageRep::alloc()->initWithData(corpusData("eps/non_zero_bb.eps")));
  ASSERT_TRUE(offset);
  EXPECT_TRUE(NSEqualRects(offset->boundingBox(), NSMakeRect(50, 50, 360, 252)));
  // The DOS files with a TIFF preview draw it.
  for (const char* path : {"eps/1.eps", "eps/illu10_preview.eps"}) {
    auto image = adopt(NSImage::alloc()->initWithData(corpusData(path)));
    ASSERT_TRUE(image) << path;
    EXPECT_TRUE(drawsSomething(image.get())) << path;
    auto rep = static_cast<NSEPSImageRep*>(firstRep(image.get()));
    ASSERT_TRUE(rep->PDFImageRepVOQ()) << path;
    EXPECT_TRUE(NSEqualRects(rep->PDFImageRepVOQ()->bounds(), rep->boundingBox())) << path;
  }
  // The broken file's only box comes after %%EOF.
  EXPECT_FALSE(adopt(
      NSEPSImageRep::alloc()->initWithData(corpusData("eps/zero_bb_eof_before_boundingbox.eps"))));
}

TEST_F(VectorCorpusTest, PICTFramesMeasureAsTheManifestSays) {
  int drawn = 0;
  for (const Row& row : rowsUnder({"pict/", "broken/pict/"})) {
    objc::AutoreleasePool pool;
    NSData* data = corpusData(row.path);
    ASSERT_TRUE(data) << row.path;
    auto rep = adopt(NSPICTImageRep::alloc()->initWithData(data));
    auto image = adopt(NSImage::alloc()->initWithData(data));
    if (row.format == "png") {
      // Named .pict, but a PNG: the content decides.
      EXPECT_FALSE(rep) << row.path;
      ASSERT_TRUE(image) << row.path;
      NSImageRep* first = static_cast<NSImageRep*>(image->representations()->firstObject());
      EXPECT_TRUE(first->isKindOfClass(NSBitmapImageRep::classObject())) << row.path;
      EXPECT_EQ(first->pixelsWide(), NSInteger(row.width));
      continue;
    }
    if (row.validity == "broken") {
      if (image) drawsSomething(image.get());
      continue;
    }
    ASSERT_TRUE(rep) << row.path;
    EXPECT_FLOAT_EQ(rep->boundingBox().size.width, float(row.width)) << row.path;
    EXPECT_FLOAT_EQ(rep->boundingBox().size.height, float(row.height)) << row.path;
    EXPECT_TRUE(sameBytes(rep->PICTRepresentation(), data)) << row.path;
    ASSERT_TRUE(image) << row.path;
    EXPECT_TRUE(static_cast<NSImageRep*>(image->representations()->firstObject())
                    ->isKindOfClass(NSPICTImageRep::classObject()))
        << row.path;
    if (drawsSomething(image.get())) ++drawn;
  }
  // The bitmap pictures (PixMaps at 1 to 32 bits, QuickTime JPEG and PNG) draw.
  EXPECT_GE(drawn, 30);
}

TEST_F(VectorCorpusTest, BrokenFilesAreRefusedOrDrawnWithoutHarm) {
  for (const Row& row : rowsUnder({"broken/pdf/", "pdf/helloworld-bad"})) {
    objc::AutoreleasePool pool;
    NSData* data = corpusData(row.path);
    for (NSInteger page = 0; page < 3; ++page) {
      auto rep = adopt(NSPDFImageRep::alloc()->initWithData(data));
      if (!rep) break;
      rep->setCurrentPage(page);
      auto image = adopt(NSImage::alloc()->initWithSize(NSMakeSize(32, 32)));
      image->addRepresentation(rep.get());
      drawsSomething(image.get());
    }
  }
}

}  // namespace
