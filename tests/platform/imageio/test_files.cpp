/*
 * Builds small image files and buffers for the tests: GIFs through giflib, a fax-coded TIFF
 * through libtiff, and a JPEG with an orientation tag spliced in. The GIF builders share
 * GifWriter, which writes the header when constructed; frames follow, and finish() closes the
 * stream and returns the bytes. storedForOrientation rearranges pixels while withExifOrientation
 * adds just the tag, so an image meant to appear upright needs the same orientation number in
 * both.
 */
#include "test_files.h"

#include <gif_lib.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace voq::testing {
namespace {

// giflib's output callback. UserData is the vector given to EGifOpen, and returning less than n
// would count as a write error.
int appendToVector(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// giflib's writer into a byte vector, with the four-colour palette of these files.
class GifWriter {
 public:
  GifWriter(int w, int h) {
    int err;
    // giflib keeps the address of bytes_, so the writer must stay in place while the stream is
    // open.
    gif_ = EGifOpen(&bytes_, appendToVector, &err);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    map_ = GifMakeMapObject(4, colors);
    // Must come before the screen descriptor, which writes the version header. The extension
    // blocks used below belong to GIF89a.
    EGifSetGifVersion(gif_, true);
    EGifPutScreenDesc(gif_, w, h, 8, 0, map_);
  }
  ~GifWriter() {
    if (gif_) finish();
    // giflib copied the map for the screen descriptor, so this one is still ours to free.
    GifFreeMapObject(map_);
  }
  GifFileType* gif() { return gif_; }
  std::vector<uint8_t> finish() {
    int err;
    // Closing writes the trailer through the callback, so the bytes are complete only afterwards.
    // It also frees the handle; clearing gif_ stops the destructor from closing it again.
    EGifCloseFile(gif_, &err);
    gif_ = nullptr;
    return bytes_;
  }

 private:
  std::vector<uint8_t> bytes_;
  GifFileType* gif_ = nullptr;
  ColorMapObject* map_ = nullptr;
};

// Low byte first: 0x0112 becomes 12 01. Bits above 16 are dropped, so 32-bit fields take two
// calls, low half first.
void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}

}  // namespace

std::vector<uint8_t> threeFrameGif(int secondDisposal, std::optional<int> loops) {
  GifWriter writer(2, 1);
  GifFileType* gif = writer.gif();
  if (loops) {
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The loop count is little-endian: 300 is stored as 44, 1. With no value given, the whole
    // extension is left out.
    const GifByteType count[] = {1, GifByteType(*loops), GifByteType(*loops >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, sizeof app, app);
    EGifPutExtensionBlock(gif, sizeof count, count);
    EGifPutExtensionTrailer(gif);
  }
  auto frame = [&](int disposal, int left, int width, GifPixelType color) {
    GraphicsControlBlock gcb{disposal, false, 10, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    // The control block applies to the next image, so it has to precede the descriptor. A delay of
    // 10 is a tenth of a second.
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, left, 0, width, 1, false, nullptr);
    GifPixelType line[2] = {color, color};
    EGifPutLine(gif, line, width);
  };
  frame(DISPOSE_DO_NOT, 0, 2, 1);
  frame(secondDisposal, 0, 2, 2);
  // Blue covers the left pixel alone, so the right one reveals the second frame's disposal: green
  // if it was kept, red if the previous picture was restored.
  frame(DISPOSE_DO_NOT, 0, 1, 3);
  return writer.finish();
}

std::vector<uint8_t> interlacedGif() {
  constexpr int kWide = 3, kHigh = 19;
  GifWriter writer(kWide, kHigh);
  EGifPutImageDesc(writer.gif(), 0, 0, kWide, kHigh, true, nullptr);
  // giflib writes lines in the order given, so the loop follows the four interlace passes: 3 + 2 +
  // 5 + 9 = 19 rows. Colour y % 4 makes a misplaced row visible.
  for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
    for (int y = start; y < kHigh; y += step) {
      GifPixelType line[kWide] = {GifPixelType(y % 4), GifPixelType(y % 4), GifPixelType(y % 4)};
      EGifPutLine(writer.gif(), line, kWide);
    }
  return writer.finish();
}

std::vector<uint8_t> withExifOrientation(std::vector<uint8_t> jpeg, int orientation) {
  // "Exif\0\0", a little-endian TIFF header, IFD0 of one entry: Orientation, a SHORT.
  std::vector<uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  put16(payload, 1);
  put16(payload, 0x0112);
  put16(payload, 3);
  put16(payload, 1), put16(payload, 0);
  put16(payload, uint32_t(orientation)), put16(payload, 0);
  put16(payload, 0), put16(payload, 0);  // no next IFD
  // The length counts its own two bytes but not the marker: 32 bytes of payload give 34.
  std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t((payload.size() + 2) >> 8),
                                  uint8_t(payload.size() + 2)};
  segment.insert(segment.end(), payload.begin(), payload.end());
  // After SOI and, when it is there, the JFIF APP0 segment.
  size_t at = 2;
  // The APP0 length starts at byte 4 and includes itself, so a length of 16 puts the insertion at
  // 20.
  if (jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) at = 4 + (jpeg[4] << 8 | jpeg[5]);
  jpeg.insert(jpeg.begin() + long(at), segment.begin(), segment.end());
  return jpeg;
}

imageio::PixelBuffer storedForOrientation(const imageio::PixelBuffer& upright, int orientation) {
  const imageio::PixelLayout& u = upright.layout;
  const bool swap = orientation >= 5;
  const uint32_t W = u.width, H = u.height;  // as shown
  imageio::PixelBuffer stored;
  stored.layout = u;
  stored.layout.width = swap ? H : W;
  stored.layout.height = swap ? W : H;
  // One byte per sample is assumed, so the source must be interleaved with 8-bit samples.
  stored.layout.bytesPerRow = size_t(stored.layout.width) * u.samplesPerPixel;
  stored.allocate(true);
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x) {
      // The stored pixel that the orientation shows at (x, y).
      uint32_t sx = x, sy = y;
      // For orientation 6 and a shown size of 3 by 2, the stored image is 2 by 3 and the shown top
      // left comes from (0, 2), the stored bottom left. Orientation 1 keeps x and y.
      switch (orientation) {
        case 2:
          sx = W - 1 - x;
          break;
        case 3:
          sx = W - 1 - x, sy = H - 1 - y;
          break;
        case 4:
          sy = H - 1 - y;
          break;
        case 5:
          sx = y, sy = x;
          break;
        case 6:
          sx = y, sy = W - 1 - x;
          break;
        case 7:
          sx = H - 1 - y, sy = W - 1 - x;
          break;
        case 8:
          sx = H - 1 - y, sy = x;
          break;
      }
      std::memcpy(stored.row(sy) + size_t(sx) * u.samplesPerPixel,
                  upright.row(y) + size_t(x) * u.samplesPerPixel, u.samplesPerPixel);
    }
  return stored;
}

std::vector<uint8_t> oneBitTiff(const imageio::PixelBuffer& gray1, int orientation) {
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base && *base ? base : "/tmp") + "/voq-tiff-XXXXXX";
  // mkstemp creates the file and fills in the name; libtiff then reopens it by path, so the
  // descriptor is not needed.
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  close(fd);
  if (TIFF* tif = TIFFOpen(path.c_str(), "w")) {
    const imageio::PixelLayout& l = gray1.layout;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, l.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // libtiff records the tag without moving pixels, so rows are written as stored.
    TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.height);
    std::vector<uint8_t> row(l.bytesPerRow);
    for (uint32_t y = 0; y < l.height; ++y) {
      // TIFFWriteScanline takes a writable buffer and may change it, so it gets a copy.
      std::memcpy(row.data(), gray1.row(y), row.size());
      TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
  }
  // Read after TIFFClose, which writes out the directory. If the TIFF could not be opened, the
  // result is empty.
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::remove(path.c_str());
  return bytes;
}

}  // namespace voq::testing
