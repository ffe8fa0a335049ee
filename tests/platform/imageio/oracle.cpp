/*
 * Decodes image bytes with stb_image or libtiff and brings the results, and the codec's own pixel
 * buffers, into one RGBA form that can be subtracted value by value. A decoder that cannot read
 * its input yields nullopt or an empty vector rather than a test failure, so the caller decides
 * what that means. The comparison needs both images at the same depth and does not look at whether
 * they are premultiplied, so the caller must convert both sides alike first.
 */
#include "oracle.h"

#include <stb/stb_image.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "imageio/pixel_convert.h"

namespace voq::testing {
namespace {

// Lets unique_ptr release stb_image's blocks with the library's own function instead of delete.
struct StbFree {
  void operator()(void* p) const { stbi_image_free(p); }
};

// A read-only memory file for libtiff, written independently of the code under test.
struct MemFile {
  // Borrowed, not copied: the bytes must outlive the TIFF handle that reads through them.
  const uint8_t* data;
  uint64_t size, pos;
};
tsize_t memRead(thandle_t h, tdata_t buf, tsize_t n) {
  auto* m = static_cast<MemFile*>(h);
  if (m->pos >= m->size || n <= 0) return 0;
  // Reads stop at the end of the data: with size 10 and pos 8, a request for 4 bytes copies 2 and
  // returns 2.
  uint64_t c = std::min<uint64_t>(uint64_t(n), m->size - m->pos);
  std::memcpy(buf, m->data + m->pos, c);
  m->pos += c;
  return tsize_t(c);
}
tsize_t memWrite(thandle_t, tdata_t, tsize_t) { return -1; }
toff_t memSeek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<MemFile*>(h);
  // The offset is unsigned, so a negative one arrives wrapped and the addition wraps it back. A
  // position past the end is accepted here; memRead then returns 0.
  m->pos = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size) + off;
  return m->pos;
}
int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<MemFile*>(h)->size; }
// Returning 0 tells libtiff that no mapping exists, so it reads through memRead.
int memMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void memUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

std::optional<Rgba> stbDecode(Bytes bytes, bool sixteen) {
  int w, h, n;
  Rgba out;
  out.bits = sixteen ? 16 : 8;
  // The final 4 in both calls asks for RGBA whatever the file holds; n only receives the file's
  // own channel count.
  if (sixteen) {
    std::unique_ptr<stbi_us, StbFree> p(
        stbi_load_16_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4));
    if (!p) return std::nullopt;
    out.px.assign(p.get(), p.get() + size_t(w) * h * 4);
  } else {
    std::unique_ptr<stbi_uc, StbFree> p(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4));
    if (!p) return std::nullopt;
    out.px.assign(p.get(), p.get() + size_t(w) * h * 4);
  }
  out.w = uint32_t(w);
  out.h = uint32_t(h);
  return out;
}

std::vector<Rgba> stbDecodeGifFrames(Bytes bytes) {
  std::vector<Rgba> frames;
  int* delays = nullptr;
  int w, h, z, comp;
  stbi_uc* p =
      stbi_load_gif_from_memory(bytes.data(), int(bytes.size()), &delays, &w, &h, &z, &comp, 4);
  if (!p) return frames;
  for (int i = 0; i < z; ++i) {
    Rgba f;
    f.w = uint32_t(w);
    f.h = uint32_t(h);
    // All frames lie back to back in one block: for 10 x 10 images, frame 2 starts at byte 800.
    const stbi_uc* s = p + size_t(i) * w * h * 4;
    f.px.assign(s, s + size_t(w) * h * 4);
    frames.push_back(std::move(f));
  }
  stbi_image_free(p);
  std::free(delays);
  return frames;
}

std::optional<Rgba> libtiffRGBA(Bytes bytes) {
  // These handlers are global to the process and stay silenced after the return.
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  MemFile mem{bytes.data(), bytes.size(), 0};
  TIFF* tif = TIFFClientOpen("oracle", "rm", &mem, memRead, memWrite, memSeek, memClose, memSize,
                             memMap, memUnmap);
  if (!tif) return std::nullopt;
  std::optional<Rgba> result;
  char msg[1024];
  TIFFRGBAImage img;
  // The 0 asks libtiff to carry on after read errors instead of stopping at the first.
  if (TIFFRGBAImageOK(tif, msg) && TIFFRGBAImageBegin(&img, tif, 0, msg)) {
    img.req_orientation = ORIENTATION_TOPLEFT;
    // With the stored and requested orientation equal, libtiff has no reason to flip rows.
    img.orientation = ORIENTATION_TOPLEFT;
    // Caps the raster at 67108864 pixels (256 MB): 8192 x 8192 still passes, while anything larger
    // gives nullopt.
    if (uint64_t(img.width) * img.height <= (uint64_t(1) << 26)) {
      std::vector<uint32_t> raster(size_t(img.width) * img.height);
      if (TIFFRGBAImageGet(&img, raster.data(), img.width, img.height)) {
        Rgba out;
        out.w = img.width;
        out.h = img.height;
        out.premultiplied = true;
        out.px.resize(raster.size() * 4);
        for (size_t i = 0; i < raster.size(); ++i) {
          out.px[i * 4] = uint16_t(TIFFGetR(raster[i]));
          out.px[i * 4 + 1] = uint16_t(TIFFGetG(raster[i]));
          out.px[i * 4 + 2] = uint16_t(TIFFGetB(raster[i]));
          out.px[i * 4 + 3] = uint16_t(TIFFGetA(raster[i]));
        }
        result = std::move(out);
      }
    }
    // Runs whether or not the raster was filled, and before TIFFClose, since img refers to tif.
    TIFFRGBAImageEnd(&img);
  }
  TIFFClose(tif);
  return result;
}

Rgba toRgba(const imageio::PixelBuffer& px, int bits, bool premultiplied) {
  auto layout = imageio::meshedLayout(px.layout.width, px.layout.height, imageio::ColorModel::RGB,
                                      true, bits, false);
  layout->premultiplied = premultiplied;
  auto converted = imageio::convertPixels(px, *layout);
  Rgba out;
  out.w = px.layout.width;
  out.h = px.layout.height;
  out.bits = bits;
  out.premultiplied = premultiplied;
  out.px.resize(size_t(out.w) * out.h * 4);
  for (uint32_t y = 0; y < out.h; ++y) {
    // Rows are fetched one at a time, so the copy is tightly packed whatever the buffer's row
    // stride.
    const uint8_t* row = converted->row(y);
    for (uint32_t x = 0; x < out.w * 4; ++x) {
      if (bits == 16) {
        uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        out.px[size_t(y) * out.w * 4 + x] = v;
      } else {
        out.px[size_t(y) * out.w * 4 + x] = row[x];
      }
    }
  }
  return out;
}

Rgba to8Bits(const Rgba& image, bool truncate) {
  if (image.bits == 8) return image;
  Rgba out = image;
  out.bits = 8;
  // The two ways differ by up to one level: 255 becomes 0 truncated but 1 rounded, while 65535
  // becomes 255 in both.
  for (auto& v : out.px)
    v = truncate ? uint16_t(v >> 8) : uint16_t((uint32_t(v) * 255 + 32767) / 65535);
  return out;
}

std::string Diff::describe() const {
  std::ostringstream s;
  if (!sameSize) return "sizes differ";
  s << "max " << maxDiff << " at (" << x << "," << y << "), mean " << meanDiff;
  return s.str();
}

Diff compare(const Rgba& a, const Rgba& b, bool ignoreHidden) {
  Diff d;
  // A mismatch returns with maxDiff and meanDiff still 0, so sameSize must be checked before they
  // are trusted.
  if (a.w != b.w || a.h != b.h || a.bits != b.bits) return d;
  d.sameSize = true;
  uint64_t sum = 0, count = 0;
  for (uint32_t y = 0; y < a.h; ++y)
    for (uint32_t x = 0; x < a.w; ++x) {
      const uint16_t *pa = a.at(x, y), *pb = b.at(x, y);
      // Both alphas must be 0; if only one is, all four channels count.
      bool hidden = ignoreHidden && pb[3] == 0 && pa[3] == 0;
      // A hidden pixel adds just its alpha to the mean: one hidden pixel beside one that is off by
      // 5 in a single channel gives 5 / 5 = 1.
      for (int c = hidden ? 3 : 0; c < 4; ++c) {
        uint32_t diff = uint32_t(std::abs(int(pa[c]) - int(pb[c])));
        sum += diff;
        ++count;
        // Strictly greater, so the position kept is the first in row order to reach the maximum.
        if (diff > d.maxDiff) {
          d.maxDiff = diff;
          d.x = x;
          d.y = y;
        }
      }
    }
  d.meanDiff = count ? double(sum) / double(count) : 0;
  return d;
}

}  // namespace voq::testing
