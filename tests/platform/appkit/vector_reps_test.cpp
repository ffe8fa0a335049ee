// The PDF, EPS and PICT representations on files the tests make: measuring, paging,
// the data handed back, drawing, refusal of malformed data, and NSImage telling the
// formats apart by content.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "appkit/ns_eps_image_rep.h"
#include "appkit/ns_image.h"
#include "appkit/ns_pdf_image_rep.h"
#include "appkit/ns_pict_image_rep.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "nsimage_test_support.h"
#include "objc/autorelease_pool.h"
#include "support/temp_folder.h"
#include "vector_fixtures.h"

namespace {

using namespace nsimagetest;
using namespace vectorfixtures;

NSData* dataOf(const Bytes& b) { return NSData::dataWithBytes_length(b.data(), b.size()); }
NSData* dataOf(const std::string& s) { return NSData::dataWithBytes_length(s.data(), s.size()); }

bool sameBytes(NSData* a, NSData* b) {
  return a && b && a->length() == b->length() &&
         std::memcmp(a->bytes(), b->bytes(), a->length()) == 0;
}

NSImageRep* firstRep(NSImage* image) {
  return static_cast<NSImageRep*>(image->representations()->firstObject());
}

class VectorRepsTest : public BooksTest {};

// PDF.

// Page 1: 200 x 100 points, its left half red. Page 2: a crop box inside the media box.
// Page 3: an empty media box. Page 4: a crop box outside its media box. Page 5: turned.
std::string pagedPDF(bool damagedXref = false) {
  return makePDF({{"/MediaBox [0 0 200 100]", "1 0 0 rg 0 0 100 100 re f"},
                  {"/MediaBox [0 0 300 400] /CropBox [110 220 10 20]", ""},
                  {"/MediaBox [0 0 0 0]", ""},
                  {"/MediaBox [0 0 50 60] /CropBox [100 100 200 200]", ""},
                  {"/MediaBox [0 0 200 100] /Rotate 90", "0 0 1 rg 0 0 100 100 re f"}},
                 damagedXref);
}

TEST_F(VectorRepsTest, PDFPagesAndTheirBounds) {
  for (bool damaged : {false, true}) {
    NSData* data = dataOf(pagedPDF(damaged));
    ASSERT_TRUE(NSPDFImageRep::canInitWithData(data));
    auto rep = adopt(NSPDFImageRep::alloc()->initWithData(data));
    ASSERT_TRUE(rep) << "damaged cross-references: " << damaged;
    EXPECT_EQ(rep->pageCount(), 5);
    EXPECT_EQ(rep->currentPage(), 0);
    EXPECT_TRUE(NSEqualRects(rep->bounds(), NSMakeRect(0, 0, 200, 100)));
    EXPECT_TRUE(NSEqualSizes(rep->size(), NSMakeSize(200, 100)));
    EXPECT_EQ(rep->pixelsWide(), 200);
    struct Case {
      NSInteger page;
      NSRect bounds;
    };
    for (const Case& c :
         {Case{1, NSMakeRect(10, 20, 100, 200)}, Case{2, NSMakeRect(0, 0, 612, 792)},
          Case{3, NSMakeRect(0, 0, 50, 60)}, Case{4, NSMakeRect(0, 0, 200, 100)}}) {
      rep->setCurrentPage(c.page);
      EXPECT_EQ(rep->currentPage(), c.page);
      EXPECT_TRUE(NSEqualRects(rep->bounds(), c.bounds)) << c.page;
      EXPECT_TRUE(NSEqualSizes(rep->size(), c.bounds.size)) << c.page;
    }
    // Out of range: ignored.
    for (NSInteger page : {NSInteger(-1), NSInteger(5), NSInteger(1) << 40}) {
      rep->setCurrentPage(page);
      EXPECT_EQ(rep->currentPage(), 4);
    }
    EXPECT_TRUE(sameBytes(rep->PDFRepresentation(), data));
  }
}

TEST_F(VectorRepsTest, PDFDataComesBackAsGiven) {
  const std::string text = pagedPDF();
  NSMutableData* data = NSMutableData::dataWithBytes_length(text.data(), text.size());
  auto rep = adopt(NSPDFImageRep::alloc()->initWithData(data));
  ASSERT_TRUE(rep);
  data->setLength(10);  // the caller's data changes afterwards; the rep's does not
  ASSERT_EQ(rep->PDFRepresentation()->length(), text.size());
  EXPECT_EQ(std::memcmp(rep->PDFRepresentation()->bytes(), text.data(), text.size()), 0);
  auto copy = adopt(static_cast<NSPDFImageRep*>(rep->copy()));
  rep->setCurrentPage(1);
  EXPECT_EQ(copy->currentPage(), 0);
  EXPECT_EQ(copy->pageCount(), 5);
  EXPECT_EQ(copy->PDFRepresentation(), rep->PDFRepresentation());
}

TEST_F(VectorRepsTest, DataThatIsNoReadablePDFGivesNil) {
  const std::string good = pagedPDF();
  for (const std::string& bad :
       {std::string(), std::string("%PDF"), std::string("%PDF-1.4\n%%EOF\n"),
        " " + good,                                           // no signature at the start
        makePDF({}),                                          // no page
        good.substr(0, good.find("3 0 obj")) + "%%EOF\n"}) {  // the pages cut off
    EXPECT_EQ(NSPDFImageRep::alloc()->initWithData(dataOf(bad)), nullptr) << bad.substr(0, 40);
    EXPECT_EQ(NSPDFImageRep::imageRepWithData(dataOf(bad)), nullptr);
  }
  EXPECT_EQ(NSPDFImageRep::alloc()->initWithData(nullptr), nullptr);
  EXPECT_FALSE(NSPDFImageRep::canInitWithData(nullptr));
  // Truncations anywhere give a rep or nil, never a crash.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    objc::AutoreleasePool pool;
    NSPDFImageRep::imageRepWithData(dataOf(good.substr(0, cut)));
  }
}

TEST_F(VectorRepsTest, PDFPagesDrawWhenAnImageHoldingThemIsDrawnOrEncoded) {
  auto image = adopt(NSImage::alloc()->initWithData(dataOf(pagedPDF())));
  ASSERT_TRUE(image);
  ASSERT_TRUE(firstRep(image.get())->isKindOfClass(NSPDFImageRep::classObject()));
  EXPECT_TRUE(NSEqualSizes(image->size(), NSMakeSize(200, 100)));
  {
    Canvas canvas(200, 100);
    image->drawInRect(NSMakeRect(0, 0, 200, 100));
#ifdef VOQ_PDF_RENDERING
    EXPECT_TRUE(near(canvas.at(50, 50), kRed, 2)) << canvas.at(50, 50);
    EXPECT_EQ(canvas.at(150, 50), kClear);  // unpainted: clear, not paper white
#else
    EXPECT_EQ(canvas.at(50, 50), kClear);  // built without a renderer: nothing drawn
#endif
  }
  NSData* tiff = image->TIFFRepresentation();
#ifdef VOQ_PDF_RENDERING
  auto bitmap = adopt(NSBitmapImageRep::alloc()->initWithData(tiff));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixelsWide(), 200);
  EXPECT_EQ(bitmap->pixelsHigh(), 100);
  // Scaled twice: the page is drawn at the destination's resolution.
  Canvas canvas(400, 200);
  image->drawInRect(NSMakeRect(0, 0, 400, 200));
  EXPECT_TRUE(near(canvas.at(10, 10), kRed, 2));
  EXPECT_TRUE(near(canvas.at(190, 190), kRed, 2));
  EXPECT_EQ(canvas.at(210, 100), kClear);
  // The turned page draws as stored, into its own bounds.
  auto turned = adopt(NSPDFImageRep::alloc()->initWithData(dataOf(pagedPDF())));
  turned->setCurrentPage(4);
  Canvas small(200, 100);
  ASSERT_TRUE(turned->drawInRect(NSMakeRect(0, 0, 200, 100)));
  EXPECT_TRUE(near(small.at(50, 50), kBlue, 2)) << small.at(50, 50);
  EXPECT_EQ(small.at(150, 50), kClear);
#else
  (void)tiff;
#endif
}

// EPS.

std::string eps(const std::string& header, const std::string& body = "") {
  return "%!PS-Adobe-3.0 EPSF-3.0\n" + header + "%%EndComments\nnewpath 0 0 moveto\n" + body +
         "%%EOF\n";
}

TEST_F(VectorRepsTest, EPSBoundingBoxes) {
  struct Case {
    std::string text;
    NSRect box;
  };
  const Case cases[] = {
      {eps("%%BoundingBox: 10 20 110 70\n"), NSMakeRect(10, 20, 100, 50)},
      {eps("%%Creator: test\n\n%%BoundingBox:0 0 72.5 48\n"), NSMakeRect(0, 0, 72.5f, 48)},
      // Carriage returns end the lines.
      {"%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: -5 -5 5 5\r%%EndComments\r",
       NSMakeRect(-5, -5, 10, 10)},
      // (atend): the last box of the document's own trailer; an embedded document's
      // comments do not count, nor does anything after the trailer's %%EOF.
      {eps("%%BoundingBox: (atend)\n",
           "%%BeginDocument: inner.eps\n%%Trailer\n%%BoundingBox: 1 1 2 2\n%%EOF\n"
           "%%EndDocument\n%%Trailer\n%%BoundingBox: 0 0 5 5\n%%BoundingBox: 0 0 30 40\n"
           "%%EOF\n%%BoundingBox: 0 0 99 99\n"),
       NSMakeRect(0, 0, 30, 40)},
  };
  for (const Case& c : cases) {
    NSData* data = dataOf(c.text);
    ASSERT_TRUE(NSEPSImageRep::canInitWithData(data));
    auto rep = adopt(NSEPSImageRep::alloc()->initWithData(data));
    ASSERT_TRUE(rep) << c.text;
    EXPECT_TRUE(NSEqualRects(rep->boundingBox(), c.box)) << c.text;
    EXPECT_TRUE(NSEqualSizes(rep->size(), c.box.size));
    EXPECT_TRUE(sameBytes(rep->EPSRepresentation(), data));
    EXPECT_EQ(rep->PDFImageRepVOQ(), nullptr);  // no preview, and no PostScript is interpreted
    rep->prepareGState();
    auto image = adopt(NSImage::alloc()->initWithData(data));
    ASSERT_TRUE(image);
    EXPECT_TRUE(firstRep(image.get())->isKindOfClass(NSEPSImageRep::classObject()));
  }
}

TEST_F(VectorRepsTest, EPSWithoutAUsableBoundingBoxGivesNil) {
  for (const std::string& bad :
       {std::string("%!PS"), eps(""), eps("%%BoundingBox: 0 0 10\n"),
        eps("%%BoundingBox: 0 0 10 10 10\n"), eps("%%BoundingBox: 10 10 0 0\n"),
        eps("%%BoundingBox: nan 0 10 10\n"),
        // The box is in the body, after the header has ended.
        std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n%%BoundingBox: 0 0 10 10\n"),
        // (atend) and no trailer box before its %%EOF.
        eps("%%BoundingBox: (atend)\n", "%%Trailer\n%%EOF\n%%BoundingBox: 0 0 9 9\n"),
        std::string("%PDF-1.4 %!PS")}) {
    EXPECT_EQ(NSEPSImageRep::alloc()->initWithData(dataOf(bad)), nullptr) << bad;
  }
  EXPECT_EQ(NSEPSImageRep::alloc()->initWithData(nullptr), nullptr);
}

TEST_F(VectorRepsTest, DOSEPSFilesAndTheirPreview) {
  auto red = adopt(makeSolidBitmap(8, 4, kRed));
  NSData* tiff = red->TIFFRepresentation();
  const Bytes preview(static_cast<const uint8_t*>(tiff->bytes()),
                      static_cast<const uint8_t*>(tiff->bytes()) + tiff->length());
  const std::string postScript = eps("%%BoundingBox: 0 0 80 40\n");
  NSData* data = dataOf(makeDOSEPS(postScript, preview));
  auto rep = adopt(NSEPSImageRep::alloc()->initWithData(data));
  ASSERT_TRUE(rep);
  EXPECT_TRUE(NSEqualRects(rep->boundingBox(), NSMakeRect(0, 0, 80, 40)));
  EXPECT_TRUE(sameBytes(rep->EPSRepresentation(), data));  // the whole file, header and all
  {
    Canvas canvas(80, 40);
    ASSERT_TRUE(rep->drawInRect(NSMakeRect(0, 0, 80, 40)));
    EXPECT_EQ(canvas.at(40, 20), kRed);
  }
  // Its PDF representation: one page of the bounding box showing the preview, the same
  // object each time, and shared with copies.
  NSPDFImageRep* pdf = rep->PDFImageRepVOQ();
  ASSERT_TRUE(pdf);
  EXPECT_EQ(rep->PDFImageRepVOQ(), pdf);
  EXPECT_EQ(adopt(static_cast<NSEPSImageRep*>(rep->copy()))->PDFImageRepVOQ(), pdf);
  EXPECT_EQ(pdf->pageCount(), 1);
  EXPECT_TRUE(NSEqualRects(pdf->bounds(), rep->boundingBox()));
#ifdef VOQ_PDF_RENDERING
  {
    Canvas canvas(80, 40);
    ASSERT_TRUE(pdf->drawInRect(NSMakeRect(0, 0, 80, 40)));
    EXPECT_TRUE(near(canvas.at(40, 20), kRed, 2)) << canvas.at(40, 20);
  }
#endif
  // Without a preview it draws nothing; with sections outside the data it is refused.
  auto plain = adopt(NSEPSImageRep::alloc()->initWithData(dataOf(makeDOSEPS(postScript, {}))));
  ASSERT_TRUE(plain);
  Canvas canvas(8, 8);
  EXPECT_FALSE(plain->drawInRect(NSMakeRect(0, 0, 8, 8)));
  EXPECT_EQ(plain->PDFImageRepVOQ(), nullptr);
  Bytes cut = makeDOSEPS(postScript, {});
  cut.resize(cut.size() - 1);
  EXPECT_EQ(NSEPSImageRep::alloc()->initWithData(dataOf(cut)), nullptr);
  Bytes notPostScript = makeDOSEPS("%%BoundingBox: 0 0 1 1\n", {});
  EXPECT_EQ(NSEPSImageRep::alloc()->initWithData(dataOf(notPostScript)), nullptr);
  EXPECT_EQ(
      NSEPSImageRep::alloc()->initWithData(dataOf(Bytes(preview.begin(), preview.begin() + 4))),
      nullptr);
}

// PICT.

// A version 2 picture, frame 10,20 to 14,28 (8 x 4 points): an 8-bit PackBitsRect
// whose left half is red and right half blue, then nothing more.
Bytes indexedPicture(bool preamble = true) {
  PICTWriter w(2, 10, 20, 14, 28, preamble);
  w.opcode(0x0098);
  w.u16(0x8000 | 8);  // rowBytes 8, a PixMap
  w.rect(0, 0, 4, 8);
  w.pixMapFields(0, 8, 1, 8);
  w.u32(0);  // colour table: seed, flags, two entries
  w.u16(0);
  w.u16(1);
  for (uint32_t entry : {0u, 1u}) {
    w.u16(entry);
    w.u16(entry ? 0 : 0xFFFF);
    w.u16(0);
    w.u16(entry ? 0xFFFF : 0);
  }
  w.rect(0, 0, 4, 8);      // srcRect
  w.rect(10, 20, 14, 28);  // dstRect
  w.u16(0);                // srcCopy
  for (int row = 0; row < 4; ++row) {
    Bytes runs = repeatedRun(0, 4);
    Bytes blue = repeatedRun(1, 4);
    runs.insert(runs.end(), blue.begin(), blue.end());
    w.u8(uint32_t(runs.size()));
    w.raw(runs);
  }
  return w.finish();
}

// A version 2 picture of a 32-bit DirectBitsRect (component planes, packed) in green,
// drawn over the picture's right half, after a few vector opcodes to be skipped.
Bytes directPicture() {
  PICTWriter w(2, 0, 0, 10, 20);
  w.opcode(0x0001);  // clip region: size and bounds
  w.u16(10);
  w.rect(0, 0, 10, 20);
  w.opcode(0x001A);  // RGB foreground colour
  w.u16(0);
  w.u16(0);
  w.u16(0);
  w.opcode(0x0031);  // paintRect
  w.rect(0, 0, 5, 5);
  w.opcode(0x0029);  // DHText, an odd length to be aligned after
  w.u8(3);
  w.u8(3);
  w.raw({'a', 'b', 'c'});
  w.opcode(0x00A1);  // long comment
  w.u16(100);
  w.u16(4);
  w.u32(0);
  w.opcode(0x009A);
  w.u32(0xFF);         // base address
  w.u16(0x8000 | 40);  // rowBytes 40 for 10 pixels of 32 bits
  w.rect(0, 0, 10, 10);
  w.pixMapFields(4, 32, 3, 8);
  w.rect(0, 0, 10, 10);
  w.rect(0, 10, 10, 20);
  w.u16(0);
  for (int row = 0; row < 10; ++row) {
    Bytes planes;
    for (uint8_t value : {0, 255, 0}) {
      Bytes run = repeatedRun(value, 10);
      planes.insert(planes.end(), run.begin(), run.end());
    }
    w.u8(uint32_t(planes.size()));
    w.raw(planes);
  }
  return w.finish();
}

TEST_F(VectorRepsTest, PICTFramesAndBitmaps) {
  for (bool preamble : {true, false}) {
    NSData* data = dataOf(indexedPicture(preamble));
    ASSERT_TRUE(NSPICTImageRep::canInitWithData(data));
    auto rep = adopt(NSPICTImageRep::alloc()->initWithData(data));
    ASSERT_TRUE(rep) << preamble;
    EXPECT_TRUE(NSEqualRects(rep->boundingBox(), NSMakeRect(20, 10, 8, 4)));
    EXPECT_TRUE(NSEqualSizes(rep->size(), NSMakeSize(8, 4)));
    EXPECT_TRUE(sameBytes(rep->PICTRepresentation(), data));
    Canvas canvas(16, 8);
    ASSERT_TRUE(rep->drawInRect(NSMakeRect(0, 0, 16, 8)));
    // Scaled with the context's interpolation: within a few levels.
    EXPECT_TRUE(near(canvas.at(3, 4), kRed, 3)) << canvas.at(3, 4);
    EXPECT_TRUE(near(canvas.at(12, 4), kBlue, 3)) << canvas.at(12, 4);
  }
  auto direct = adopt(NSImage::alloc()->initWithData(dataOf(directPicture())));
  ASSERT_TRUE(direct);
  ASSERT_TRUE(firstRep(direct.get())->isKindOfClass(NSPICTImageRep::classObject()));
  Canvas canvas(20, 10);
  direct->drawInRect(NSMakeRect(0, 0, 20, 10));
  EXPECT_EQ(canvas.at(15, 5), kGreen);
  EXPECT_EQ(canvas.at(2, 5), kClear);  // vector drawing is not rendered
}

TEST_F(VectorRepsTest, PICTVersion1BitMap) {
  // A 16 x 2 BitMap stored as it is (BitsRect), black where bits are set, drawn with
  // srcOr, so white bits leave the destination as it was.
  PICTWriter w(1, 0, 0, 2, 16, false);
  w.u8(0x90);
  w.u16(2);  // rowBytes, no PixMap flag
  w.rect(0, 0, 2, 16);
  w.rect(0, 0, 2, 16);
  w.rect(0, 0, 2, 16);
  w.u16(1);  // srcOr
  w.raw({0xFF, 0x00, 0xFF, 0x00});
  auto rep = adopt(NSPICTImageRep::alloc()->initWithData(dataOf(w.finish())));
  ASSERT_TRUE(rep);
  Canvas canvas(16, 2, kGreen);
  ASSERT_TRUE(rep->drawInRect(NSMakeRect(0, 0, 16, 2)));
  EXPECT_EQ(canvas.at(3, 1), (RGBA{0, 0, 0, 255}));
  EXPECT_EQ(canvas.at(12, 1), kGreen);
}

TEST_F(VectorRepsTest, MalformedPicturesKeepWhatWasReadBefore) {
  const Bytes good = directPicture();
  // Cut anywhere: a rep (or nil when the header goes), and drawing never reads past the end.
  for (size_t cut = 0; cut < good.size(); cut += 5) {
    objc::AutoreleasePool pool;
    auto rep = adopt(NSPICTImageRep::alloc()->initWithData(
        dataOf(Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut)))));
    Canvas canvas(4, 4);
    if (rep) rep->drawInRect(NSMakeRect(0, 0, 4, 4));
  }
  // An indexed picture first, then a PixMap of 16000 x 16000 pixels whose rows the data
  // cannot hold (refused before its pixels are allocated), then one claiming rows
  // shorter than its pixels: the first draws, the others are refused.
  Bytes picture = indexedPicture();
  picture.resize(picture.size() - 2);  // drop the end opcode
  PICTWriter tail(2, 0, 0, 1, 1, false);
  for (int side : {16000, 32767}) {
    tail.opcode(0x0098);
    tail.u16(0x8000 | (side == 16000 ? 16000 : 8));
    tail.rect(0, 0, side, side);
    tail.pixMapFields(0, 8, 1, 8);
    tail.u32(0);
    tail.u16(0);
    tail.u16(0);
    tail.raw(Bytes(8, 0));
    tail.rect(0, 0, 1, 1);
    tail.rect(0, 0, 1, 1);
    tail.u16(0);
  }
  Bytes rest = tail.finish();
  picture.insert(picture.end(), rest.begin() + 2 + 8 + 30, rest.end());  // its opcodes only
  auto rep = adopt(NSPICTImageRep::alloc()->initWithData(dataOf(picture)));
  ASSERT_TRUE(rep);
  Canvas canvas(8, 4);
  ASSERT_TRUE(rep->drawInRect(NSMakeRect(0, 0, 8, 4)));
  EXPECT_EQ(canvas.at(1, 1), kRed);
}

TEST_F(VectorRepsTest, RepsAndTheirCopiesDrawFromSeveralThreadsAtOnce) {
  // A PDF page and a picture, each drawn by threads of their own at once through the
  // rep and its copies, which share the renderer and the decoded picture.
  auto pdf = adopt(NSPDFImageRep::alloc()->initWithData(dataOf(pagedPDF())));
  auto pict = adopt(NSPICTImageRep::alloc()->initWithData(dataOf(indexedPicture())));
  ASSERT_TRUE(pdf && pict);
  std::vector<Ref<NSImageRep>> reps;
  for (int i = 0; i < 2; ++i) {
    reps.push_back(adopt(static_cast<NSImageRep*>(pdf->copy())));
    reps.push_back(adopt(static_cast<NSImageRep*>(pict->copy())));
  }
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (const Ref<NSImageRep>& rep : reps)
    threads.emplace_back([&wrong, rep = rep.get()] {
      for (int round = 0; round < 3; ++round) {
        objc::AutoreleasePool pool;
        Canvas canvas(20, 10);
        rep->drawInRect(NSMakeRect(0, 0, 20, 10));
        const RGBA left = canvas.at(2, 5);
#ifdef VOQ_PDF_RENDERING
        if (!near(left, kRed, 3)) ++wrong;
#else
        if (!near(left, kRed, 3) && left != kClear) ++wrong;
#endif
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(VectorRepsTest, OtherFormatsAreNotPictures) {
  // Data of another format is that format, whatever lies at the picture's offsets.
  auto red = adopt(makeSolidBitmap(300, 300, kRed));
  NSData* png = red->representationUsingType_properties(NSBitmapImageFileTypePNG, nullptr);
  Bytes forged(static_cast<const uint8_t*>(png->bytes()),
               static_cast<const uint8_t*>(png->bytes()) + png->length());
  forged.resize(std::max<size_t>(forged.size(), 600));
  forged[522] = 0x11;
  forged[523] = 0x01;
  EXPECT_FALSE(NSPICTImageRep::canInitWithData(dataOf(forged)));
  EXPECT_EQ(NSPICTImageRep::alloc()->initWithData(png), nullptr);
  EXPECT_EQ(NSPICTImageRep::alloc()->initWithData(nullptr), nullptr);
  EXPECT_FALSE(NSPICTImageRep::canInitWithData(nullptr));
  for (const char* text : {"", "%PDF-1.4", "%!PS-Adobe", "not a picture at all"})
    EXPECT_EQ(NSPICTImageRep::alloc()->initWithData(dataOf(std::string(text))), nullptr) << text;

  // Loaded from files, the content decides and the name does not.
  voq::test::TempFolder folder;
  struct Case {
    std::string name;
    NSData* data;
    Class expected;
  };
  for (const Case& c :
       {Case{"picture.pict", png, NSBitmapImageRep::classObject()},
        Case{"page.png", dataOf(pagedPDF()), NSPDFImageRep::classObject()},
        Case{"drawing.pdf", dataOf(eps("%%BoundingBox: 0 0 1 1\n")), NSEPSImageRep::classObject()},
        Case{"photo.jpg", dataOf(indexedPicture()), NSPICTImageRep::classObject()}}) {
    const std::string path = folder / c.name;
    ASSERT_TRUE(c.data->writeToFile_atomically(NSString::stringWithUTF8String(path.c_str()), true));
    auto fromFile = adopt(
        NSImage::alloc()->initWithContentsOfFile(NSString::stringWithUTF8String(path.c_str())));
    ASSERT_TRUE(fromFile) << c.name;
    EXPECT_TRUE(firstRep(fromFile.get())->isKindOfClass(c.expected)) << c.name;
    auto fromURL = adopt(NSImage::alloc()->initWithContentsOfURL(
        NSURL::fileURLWithPath(NSString::stringWithUTF8String(path.c_str()))));
    ASSERT_TRUE(fromURL) << c.name;
    EXPECT_TRUE(firstRep(fromURL.get())->isKindOfClass(c.expected)) << c.name;
  }
}

TEST_F(VectorRepsTest, TypeListsNameTheVectorFormatsAfterTheBitmaps) {
  auto indexOf = [](NSArray* list, const char* text) {
    NSInteger i = 0;
    for (id item : *list) {
      if (static_cast<NSString*>(item)->isEqualToString(NSString::stringWithUTF8String(text)))
        return i;
      ++i;
    }
    return NSInteger(-1);
  };
  for (NSArray* list : {NSImage::imageTypes(), NSImage::imageUnfilteredTypes()}) {
    const NSInteger png = indexOf(list, "public.png"), pdf = indexOf(list, "com.adobe.pdf"),
                    eps = indexOf(list, "com.adobe.encapsulated-postscript"),
                    pict = indexOf(list, "com.apple.pict");
    EXPECT_GE(png, 0);
    EXPECT_GT(pdf, png);
    EXPECT_GT(eps, pdf);
    EXPECT_GT(pict, eps);
  }
  for (NSArray* list : {NSImage::imageFileTypes(), NSImage::imageUnfilteredFileTypes()}) {
    const NSInteger png = indexOf(list, "png"), pdf = indexOf(list, "pdf"),
                    eps = indexOf(list, "eps"), pict = indexOf(list, "pict");
    EXPECT_GT(pdf, png);
    EXPECT_GT(eps, pdf);
    EXPECT_GT(pict, eps);
    EXPECT_GT(indexOf(list, "pct"), pict);
  }
  EXPECT_GE(indexOf(NSImage::imagePasteboardTypes(), "com.adobe.pdf"), 0);
  EXPECT_EQ(NSImageRep::imageRepClassForFileType(NSString::stringWithUTF8String("PDF")),
            NSPDFImageRep::classObject());
  EXPECT_EQ(NSImageRep::imageRepClassForFileType(NSString::stringWithUTF8String("epsf")),
            NSEPSImageRep::classObject());
  EXPECT_EQ(NSImageRep::imageRepClassForFileType(NSString::stringWithUTF8String("pct")),
            NSPICTImageRep::classObject());
  EXPECT_EQ(NSImageRep::imageRepClassForData(dataOf(pagedPDF())), NSPDFImageRep::classObject());
}

}  // namespace
