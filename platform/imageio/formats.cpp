#include "imageio/formats.h"

#include "imageio/bmp_codec.h"
#include "imageio/gif_animation.h"
#include "imageio/gif_encoder.h"
#include "imageio/jpeg_codec.h"
#include "imageio/png_codec.h"
#include "imageio/tiff_codec.h"

namespace voq::imageio {
namespace {

// Signatures do not overlap, so the order of the rows only orders the lists that
// AppKit gathers from them. Columns as in Format: file type, name, signature, decode,
// decode all (animated), encode, extensions, type identifiers, pasteboard types.
// clang-format off
constexpr Format kFormats[] = {
    {0, "TIFF", matchesTIFF, decodeTIFF, decodeTIFFPages, false, encodeTIFFImage,
        {"tiff", "tif"}, {"public.tiff"}, {"NeXT TIFF v4.0 pasteboard type", "public.tiff"}},
    {1, "BMP", matchesBMP, decodeBMP, nullptr, false, encodeBMP,
        {"bmp"}, {"com.microsoft.bmp"}, {}},
    {2, "GIF", matchesGIF, decodeGIF, decodeGIFFrames, true, encodeGIF,
        {"gif"}, {"com.compuserve.gif"}, {}},
    {3, "JPEG", matchesJPEG, decodeJPEG, nullptr, false, encodeJPEG,
        {"jpg", "jpeg", "jpe"}, {"public.jpeg"}, {}},
    {4, "PNG", matchesPNG, decodePNG, nullptr, false, encodePNG,
        {"png"}, {"public.png"}, {"public.png"}},
};
// clang-format on

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const Format> formats() { return kFormats; }

const Format* formatOf(Bytes bytes) {
  for (const Format& f : kFormats)
    if (f.matches(bytes)) return &f;
  return nullptr;
}

const Format* formatWithFileType(uint64_t fileType) {
  for (const Format& f : kFormats)
    if (f.fileType == fileType) return &f;
  return nullptr;
}

const Format* formatNamed(std::string_view name) {
  for (const Format& f : kFormats)
    if (equalIgnoringCase(name, f.name)) return &f;
  return nullptr;
}

const Format* formatWithExtension(std::string_view extension) {
  for (const Format& f : kFormats)
    for (const char* e : f.extensions)
      if (e && equalIgnoringCase(extension, e)) return &f;
  return nullptr;
}

}  // namespace voq::imageio
