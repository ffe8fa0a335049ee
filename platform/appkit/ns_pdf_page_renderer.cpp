#include "appkit/ns_pdf_page_renderer.h"

#include "foundation/ns_data.h"

#ifdef VOQ_PDF_RENDERING
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#endif

namespace voq::appkit {

#ifdef VOQ_PDF_RENDERING

namespace {

// poppler's documents are not safe to draw from two threads, and its global settings
// are shared by all of them: every call into it holds this lock.
std::mutex& popplerLock() {
  static std::mutex* lock = new std::mutex;  // outlives the documents of static objects
  return *lock;
}

void silence(const std::string&, void*) {}

}  // namespace

struct PDFPageRenderer::Document {
  objc::Ref<NSData> data;  // poppler reads the bytes in place
  std::unique_ptr<poppler::document> pdf;
};

std::shared_ptr<PDFPageRenderer> PDFPageRenderer::open(NSData* data) {
  if (!data || !data->bytes() || data->length() == 0 || data->length() > size_t(INT32_MAX))
    return nullptr;
  std::lock_guard guard(popplerLock());
  static const bool silenced = (poppler::set_debug_error_function(silence, nullptr), true);
  (void)silenced;
  auto document = std::make_unique<Document>();
  document->data = objc::Ref<NSData>::retain(data);
  document->pdf.reset(poppler::document::load_from_raw_data(static_cast<const char*>(data->bytes()),
                                                            int(data->length())));
  if (!document->pdf || document->pdf->is_locked()) return nullptr;
  return std::shared_ptr<PDFPageRenderer>(new PDFPageRenderer(std::move(document)));
}

bool PDFPageRenderer::render(int pageIndex, const PDFPage& page, NSRect part, size_t width,
                             size_t height, uint8_t* rgba, size_t bytesPerRow) const {
  if (!rgba || width == 0 || height == 0 || width > size_t(INT32_MAX / 4) ||
      height > size_t(INT32_MAX) || !(part.size.width > 0 && part.size.height > 0))
    return false;
  std::lock_guard guard(popplerLock());
  if (pageIndex < 0 || pageIndex >= document_->pdf->pages()) return false;
  std::unique_ptr<poppler::page> p(document_->pdf->create_page(pageIndex));
  if (!p) return false;
  const double xres = 72.0 * double(width) / part.size.width;
  const double yres = 72.0 * double(height) / part.size.height;
  // poppler turns the page by its /Rotate and then by what is asked: ask for the rest
  // of the full turn, so the page comes out as stored.
  static constexpr poppler::rotation_enum kUndo[] = {poppler::rotate_0, poppler::rotate_270,
                                                     poppler::rotate_180, poppler::rotate_90};
  const int x = int(std::lround((part.origin.x - page.cropBox.origin.x) * xres / 72.0));
  const int y = int(std::lround((NSMaxY(page.cropBox) - NSMaxY(part)) * yres / 72.0));
  // poppler paints on an opaque paper; drawing on white and on black tells the
  // coverage of every pixel (white - black = 255 - alpha for source-over painting),
  // and the drawing on black is the premultiplied colour.
  auto draw = [&](poppler::argb paper) {
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_argb32);
    renderer.set_paper_color(paper);
    return renderer.render_page(p.get(), xres, yres, x, y, int(width), int(height),
                                kUndo[page.rotation / 90 % 4]);
  };
  const poppler::image onWhite = draw(0xffffffff);
  const poppler::image onBlack = draw(0xff000000);
  for (const poppler::image* image : {&onWhite, &onBlack})
    if (!image->is_valid() || image->width() != int(width) || image->height() != int(height) ||
        image->format() != poppler::image::format_argb32)
      return false;
  for (size_t row = 0; row < height; ++row) {
    // format_argb32 is one 0xAARRGGBB word per pixel: B, G, R, A in memory here.
    const auto* w = reinterpret_cast<const uint8_t*>(onWhite.const_data()) +
                    row * size_t(onWhite.bytes_per_row());
    const auto* b = reinterpret_cast<const uint8_t*>(onBlack.const_data()) +
                    row * size_t(onBlack.bytes_per_row());
    uint8_t* out = rgba + row * bytesPerRow;
    for (size_t i = 0; i < width; ++i, w += 4, b += 4, out += 4) {
      const int lift = (int(w[0]) - b[0]) + (int(w[1]) - b[1]) + (int(w[2]) - b[2]);
      const int alpha = std::clamp(255 - (lift + 1) / 3, 0, 255);
      out[0] = uint8_t(std::min<int>(b[2], alpha));
      out[1] = uint8_t(std::min<int>(b[1], alpha));
      out[2] = uint8_t(std::min<int>(b[0], alpha));
      out[3] = uint8_t(alpha);
    }
  }
  return true;
}

#else

struct PDFPageRenderer::Document {};

std::shared_ptr<PDFPageRenderer> PDFPageRenderer::open(NSData*) { return nullptr; }

bool PDFPageRenderer::render(int, const PDFPage&, NSRect, size_t, size_t, uint8_t*, size_t) const {
  return false;
}

#endif

PDFPageRenderer::PDFPageRenderer(std::unique_ptr<Document> document)
    : document_(std::move(document)) {}

PDFPageRenderer::~PDFPageRenderer() {
#ifdef VOQ_PDF_RENDERING
  std::lock_guard guard(popplerLock());
#endif
  document_.reset();
}

}  // namespace voq::appkit
