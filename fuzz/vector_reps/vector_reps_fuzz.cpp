// Fuzz entry point: PDF, EPS and PICT data through their representations, as the
// representation classes of the host take them: each class's initWithData:, then what
// the host methods read (bounds, pages with each page selected in turn, the data
// handed back, the EPS file's PDF), drawing into a small bitmap, copying; then the
// same bytes through NSImage's initWithData:, which picks the class. Every platform
// object taken is given back after each input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "appkit/ns_eps_image_rep.h"
#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "appkit/ns_pdf_image_rep.h"
#include "appkit/ns_pict_image_rep.h"
#include "coregraphics/cg_bitmap_context.h"
#include "coregraphics/cg_color_space.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "objc/objc.h"

namespace {

// Pages selected in turn, at most.
constexpr NSInteger kPagesVisited = 4;
// The side of the bitmap drawn into.
constexpr size_t kCanvas = 24;

[[noreturn]] void finding(const char* what, long a = 0, long b = 0) {
  std::fprintf(stderr, "vector_reps_fuzz finding: %s (%ld, %ld)\n", what, a, b);
  std::abort();
}

// A small bitmap made the current graphics context while it lives.
class Canvas {
 public:
  Canvas() {
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    port_ = CGBitmapContextCreate(nullptr, kCanvas, kCanvas, 8, 0, space,
                                  kCGImageAlphaPremultipliedLast);
    CGColorSpaceRelease(space);
    context_ = NSGraphicsContext::alloc()->initWithGraphicsPort_flipped(port_, NO);
    previous_ = NSGraphicsContext::currentContext();
    if (previous_) previous_->retain();
    NSGraphicsContext::setCurrentContext(context_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() {
    NSGraphicsContext::setCurrentContext(previous_);
    if (previous_) previous_->release();
    if (context_) context_->release();
    CGContextRelease(port_);
  }

 private:
  CGContextRef port_ = nullptr;
  NSGraphicsContext* context_ = nullptr;
  NSGraphicsContext* previous_ = nullptr;
};

void drawRep(NSImageRep* rep) {
  (void)rep->size();
  (void)rep->pixelsWide();
  (void)rep->pixelsHigh();
  (void)rep->descriptionText();
  Canvas canvas;
  (void)rep->draw();
  (void)rep->drawInRect(NSMakeRect(0, 0, kCanvas, kCanvas));
  (void)rep->drawInRect(NSMakeRect(-3, 5, 1e9, 0.5));
  id copy = rep->copy();
  if (!copy) finding("a representation does not copy");
  copy->release();
}

void fuzzPDF(NSData* data) {
  NSPDFImageRep* rep = NSPDFImageRep::alloc()->initWithData(data);
  if (!rep) return;
  if (!rep->PDFRepresentation()) finding("a PDF representation without its data");
  const NSInteger pages = rep->pageCount();
  if (pages < 1) finding("a PDF representation without pages", long(pages));
  for (NSInteger page = 0; page < pages && page < kPagesVisited; ++page) {
    rep->setCurrentPage(page);
    if (rep->currentPage() != page) finding("a page was not selected", long(page));
    (void)rep->bounds();
    drawRep(rep);
  }
  rep->setCurrentPage(pages);
  rep->setCurrentPage(-1);
  (void)rep->bounds();
  rep->release();
}

void fuzzEPS(NSData* data) {
  NSEPSImageRep* rep = NSEPSImageRep::alloc()->initWithData(data);
  if (!rep) return;
  if (!rep->EPSRepresentation()) finding("an EPS representation without its data");
  (void)rep->boundingBox();
  if (NSPDFImageRep* pdf = rep->PDFImageRepVOQ()) drawRep(pdf);
  drawRep(rep);
  rep->release();
}

void fuzzPICT(NSData* data) {
  NSPICTImageRep* rep = NSPICTImageRep::alloc()->initWithData(data);
  if (!rep) return;
  if (!rep->PICTRepresentation()) finding("a PICT representation without its data");
  (void)rep->boundingBox();
  drawRep(rep);
  rep->release();
}

void fuzzImage(NSData* data) {
  NSImage* image = NSImage::alloc()->initWithData(data);
  if (!image) return;
  (void)image->size();
  NSArray* reps = image->representations();
  for (NSUInteger i = 0; reps && i < reps->count() && i < NSUInteger(kPagesVisited); ++i)
    drawRep(static_cast<NSImageRep*>(reps->objectAtIndex(i)));
  image->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const long before = objc::totalLiveObjects();
  {
    objc::AutoreleasePool pool;
    NSData* bytes = NSData::dataWithBytes_length(data, size);
    fuzzPDF(bytes);
    fuzzEPS(bytes);
    fuzzPICT(bytes);
    fuzzImage(bytes);
  }
  const long after = objc::totalLiveObjects();
  if (after != before) {
    std::fprintf(stderr, "%s\n", objc::liveObjectReport().c_str());
    finding("platform objects left behind", before, after);
  }
  return 0;
}
