// Small hand-made files that declare far more than they hold, as an attacker makes
// them: headers of huge images with data that ends at once, many pages or frames,
// broken compressed pages, progressive JPEGs of many scans, oversized profiles, tiles
// larger than the image. Made here byte by byte (or from a tiny image of our own
// encoder, patched), never taken from a corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voq::testing {

using ByteVector = std::vector<uint8_t>;

// An 8-bit PNG of the colour type (0 grey, 2 RGB, 6 RGBA) that declares w x h pixels;
// its IDAT holds the given rows (filter byte and samples each) deflated, or nothing.
ByteVector pngDeclaring(uint32_t w, uint32_t h, int colorType, const ByteVector& rows = {});
// A 1 x 1 grey PNG whose iCCP chunk holds a grey profile of profileBytes (header and
// zeros; libpng takes it as it is).
ByteVector pngWithProfile(uint32_t profileBytes);

// A 16 x 16 baseline JPEG of our encoder with the frame header patched to w x h.
ByteVector jpegDeclaring(uint16_t w, uint16_t h);
// A 16 x 16 progressive grey JPEG of our encoder whose last scan is repeated until
// it has `scans` scans, its frame header patched to w x h.
ByteVector progressiveJpeg(int scans, uint16_t w, uint16_t h);
// How many scans (SOS markers) a JPEG holds.
int jpegScanCount(const ByteVector& jpeg);

// A GIF of a screen w x h with `frames` images of frameW x frameH at the origin,
// each holding one pixel's LZW data (a frame of one pixel decodes; a larger one
// ends at once, after its first row when it is one pixel wide).
ByteVector gifDeclaring(uint16_t w, uint16_t h, uint16_t frameW, uint16_t frameH, int frames);

// An RLE8 BMP of w x h with a black and white palette whose data ends at once (an
// end-of-bitmap code).
ByteVector rleBmpDeclaring(int32_t w, int32_t h);

// Little-endian TIFF pages of 8-bit grey, one strip (or one tile, when tileW is set)
// holding `data` as it is: compression 1 (none), 8 (deflate), ...
struct TiffPageSpec {
  uint32_t w = 1, h = 1;
  uint16_t compression = 1;
  ByteVector data = {0};
  uint32_t tileW = 0, tileH = 0;
};
ByteVector tiffPages(const std::vector<TiffPageSpec>& pages);
// A deflated run of zeros, to make pages that decode.
ByteVector deflated(const ByteVector& raw);

// A raw JPEG 2000 codestream (SOC, SIZ) of w x h with 8-bit components in tiles of
// tileW x tileH, and nothing after it.
ByteVector jp2Declaring(uint32_t w, uint32_t h, uint16_t components, uint32_t tileW,
                        uint32_t tileH);

// A lossless WebP (VP8L) whose header declares w x h (at most 16384 a side) and whose
// data ends at once.
ByteVector webpDeclaring(uint32_t w, uint32_t h);

// The hostile files measured by the benchmark, by name.
struct HostileFile {
  std::string name;
  ByteVector bytes;
};
std::vector<HostileFile> hostileFiles();

}  // namespace voq::testing
