// Every page of the corpus's tracemonkey.pdf (14 letter pages) drawn at 72 and 150 dpi:
// through NSImage (an NSPDFImageRep drawn with drawInRect: into a bitmap context of the
// page's size at that resolution), against poppler's own rendering of the same pages at
// the same resolution in the same run (the baseline, ratio 1). The rep draws each page
// twice (on white and on black paper, to recover the coverage), so about 2 is the ratio
// to expect. Prints the medians of --runs N runs (default 5), in milliseconds.
#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/ns_graphics_context.h"
#include "appkit/ns_image.h"
#include "appkit/ns_pdf_image_rep.h"
#include "coregraphics/cg_bitmap_context.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "objc/objc.h"

namespace {

using Clock = std::chrono::steady_clock;

double medianMs(int runs, const std::function<void()>& work) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  const std::string path = std::string(VOQ_TESTDATA) + "/pdf/tracemonkey.pdf";
  objc::AutoreleasePool pool;
  NSData* data = NSData::dataWithContentsOfFile(NSString::stringWithUTF8String(path.c_str()));
  NSPDFImageRep* rep = data ? NSPDFImageRep::imageRepWithData(data) : nullptr;
  std::unique_ptr<poppler::document> doc(
      data ? poppler::document::load_from_raw_data(static_cast<const char*>(data->bytes()),
                                                   int(data->length()))
           : nullptr);
  if (!rep || !doc) {
    std::fprintf(stderr, "pdf_bench: cannot read %s\n", path.c_str());
    return 1;
  }
  std::printf("%-8s %12s %14s %7s\n", "dpi", "NSImage ms", "poppler ms", "ratio");
  for (double dpi : {72.0, 150.0}) {
    const double rep_ms = medianMs(runs, [&] {
      for (NSInteger page = 0; page < rep->pageCount(); ++page) {
        objc::AutoreleasePool inner;
        rep->setCurrentPage(page);
        const NSSize s = rep->size();
        const size_t w = size_t(std::ceil(s.width * dpi / 72)),
                     h = size_t(std::ceil(s.height * dpi / 72));
        NSImage* image = NSImage::alloc()->initWithSize(s);
        image->addRepresentation(rep);
        CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
        CGContextRef cg =
            CGBitmapContextCreate(nullptr, w, h, 8, 0, space, kCGImageAlphaPremultipliedLast);
        CGColorSpaceRelease(space);
        CGContextScaleCTM(cg, CGFloat(dpi / 72), CGFloat(dpi / 72));
        NSGraphicsContext::setCurrentContext(
            NSGraphicsContext::graphicsContextWithCGContext_flipped(cg, NO));
        image->drawInRect(NSMakeRect(0, 0, s.width, s.height));
        NSGraphicsContext::setCurrentContext(nullptr);
        CGContextRelease(cg);
        image->release();
      }
    });
    const double poppler_ms = medianMs(runs, [&] {
      poppler::page_renderer renderer;
      renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
      renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
      for (int page = 0; page < doc->pages(); ++page) {
        std::unique_ptr<poppler::page> p(doc->create_page(page));
        poppler::image image = renderer.render_page(p.get(), dpi, dpi);
        if (!image.is_valid()) std::abort();
      }
    });
    std::printf("%-8.0f %12.1f %14.1f %7.2f\n", dpi, rep_ms, poppler_ms, rep_ms / poppler_ms);
  }
  return 0;
}
