/*
 * Builds a PDF in memory around one image: the premultiplied pixels are split into a colour plane
 * and a coverage plane, both wrapped as image streams, and a short content stream stretches the
 * image over the page rectangle. Unusable input and qpdf exceptions both end in an empty vector.
 */
#include "appkit/ns_pdf_writer.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string>

namespace voq::appkit {

namespace {

// Fixed notation is needed because PDF numbers have no exponent form; 612 becomes "612.0000".
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

QPDFObjectHandle imageStream(QPDF& pdf, std::string samples, size_t width, size_t height,
                             const char* colorSpace) {
  // The dictionary omits /Length, which qpdf fills in when it writes the stream.
  QPDFObjectHandle image = pdf.newStream(samples);
  image.replaceDict(QPDFObjectHandle::parse(
      "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
      std::to_string(height) + " /ColorSpace " + colorSpace + " /BitsPerComponent 8 >>"));
  return image;
}

}  // namespace

std::vector<uint8_t> writeImagePDF(NSRect page, const uint8_t* rgba, size_t width, size_t height,
                                   size_t bytesPerRow) {
  if (!rgba || width == 0 || height == 0 || !(page.size.width > 0 && page.size.height > 0))
    return {};
  try {
    // PDF images are not premultiplied: colour and coverage go apart.
    std::string color, alpha;
    color.reserve(width * height * 3);
    alpha.reserve(width * height);
    bool opaque = true;
    for (size_t y = 0; y < height; ++y) {
      const uint8_t* p = rgba + y * bytesPerRow;
      for (size_t x = 0; x < width; ++x, p += 4) {
        const unsigned a = p[3];
        // Undoes the premultiplication, rounding to nearest: colour 64 at alpha 128 gives (16320 +
        // 64) / 128 = 128. The limit of 255 catches a colour larger than its alpha, and alpha 0 is
        // written as black to avoid dividing by zero.
        for (int c = 0; c < 3; ++c)
          color += char(a == 0 ? 0 : std::min(255u, (unsigned(p[c]) * 255 + a / 2) / a));
        alpha += char(a);
        opaque = opaque && a == 255;
      }
    }
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle image = imageStream(pdf, std::move(color), width, height, "/DeviceRGB");
    if (!opaque)
      image.getDict().replaceKey("/SMask",
                                 imageStream(pdf, std::move(alpha), width, height, "/DeviceGray"));
    const std::string x = number(page.origin.x), y = number(page.origin.y),
                      w = number(page.size.width), h = number(page.size.height);
    // PDF draws an image into the unit square with its first row at the top, so scaling and moving
    // suffice and no flip is needed. A 200 x 100 page at (10, 20) gets the matrix 200 0 0 100 10
    // 20.
    QPDFObjectHandle content =
        pdf.newStream("q " + w + " 0 0 " + h + " " + x + " " + y + " cm /Im0 Do Q");
    QPDFObjectHandle pageObject = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [" + x + " " + y + " " + number(page.origin.x + page.size.width) +
        " " + number(page.origin.y + page.size.height) + "] /Resources << /XObject << >> >> >>"));
    // A stream can only be referred to indirectly, so the image is added to the parsed dictionary
    // afterwards instead of being written in its text.
    pageObject.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
    pageObject.replaceKey("/Contents", content);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pageObject), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Derives the file identifier from the content instead of the time, so equal input gives equal
    // bytes.
    writer.setDeterministicID(true);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // Copied out because the buffer goes away with its shared pointer on return.
    return std::vector<uint8_t>(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace voq::appkit
