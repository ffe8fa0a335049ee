/*
 * Assembles compact image files whose headers declare large extents, many frames, pages or scans,
 * or a big profile, mostly with far less picture data than they promise. The JPEGs come from the
 * imageio encoder and are then patched; the other formats are written byte by byte with the
 * helpers for their byte order. Chunk lengths and PNG checksums agree with the bytes written, so
 * the declared sizes are what stands out. hostileFiles() gathers the results under readable names.
 */
#include "hostile_files.h"

#include <zlib.h>

#include <cstring>

#include "imageio/codec.h"
#include "imageio/formats.h"

namespace voq::testing {
namespace {

void be32(ByteVector& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}
void be16(ByteVector& v, uint32_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}
void le16(ByteVector& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void le32(ByteVector& v, uint32_t x) {
  for (int s = 0; s <= 24; s += 8) v.push_back(uint8_t(x >> s));
}
void append(ByteVector& v, const char* text) { v.insert(v.end(), text, text + std::strlen(text)); }

// The length counts the data alone, while the CRC covers type and data, hence the joined body.
// IEND passes no data: length 0 and a CRC over its four letters.
void pngChunk(ByteVector& out, const char* type, const ByteVector& data) {
  be32(out, uint32_t(data.size()));
  ByteVector body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  be32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

ByteVector pngSignatureAndHeader(uint32_t w, uint32_t h, int colorType) {
  ByteVector out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  ByteVector ihdr;
  be32(ihdr, w);
  be32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, uint8_t(colorType), 0, 0, 0});
  pngChunk(out, "IHDR", ihdr);
  return out;
}

// A small image of our own encoder, for the JPEG files.
ByteVector encoded(const char* format, bool progressive) {
  auto layout = imageio::meshedLayout(16, 16, imageio::ColorModel::Gray, false, 8);
  imageio::PixelBuffer px;
  px.layout = *layout;
  px.allocate(false);
  for (size_t i = 0; i < px.bytes.size(); ++i) px.bytes.data()[i] = uint8_t(i * 7);
  imageio::ImageProperties p;
  if (progressive) p.progressive = true;
  auto bytes = imageio::encodeImage(*imageio::formatNamed(format), px, p);
  return bytes ? ByteVector(bytes->begin(), bytes->end()) : ByteVector{};
}

// The JPEG with its SOF0 or SOF2 frame header declaring w x h.
void patchJpegSize(ByteVector& jpeg, uint16_t w, uint16_t h) {
  // Past the marker come two length bytes and one of precision, then height before width,
  // big-endian: 10000 is 0x2710, so 0x27 and 0x10 are written. Starting at 2 skips the SOI marker,
  // and the first frame header ends the search.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = uint8_t(h >> 8), jpeg[i + 6] = uint8_t(h);
      jpeg[i + 7] = uint8_t(w >> 8), jpeg[i + 8] = uint8_t(w);
      return;
    }
}

}  // namespace

ByteVector deflated(const ByteVector& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  ByteVector out(size);
  compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
  out.resize(size);
  return out;
}

// rows holds raw scanlines, each led by its filter byte. When it is empty, no IDAT is written at
// all.
ByteVector pngDeclaring(uint32_t w, uint32_t h, int colorType, const ByteVector& rows) {
  ByteVector out = pngSignatureAndHeader(w, h, colorType);
  if (!rows.empty()) pngChunk(out, "IDAT", deflated(rows));
  pngChunk(out, "IEND", {});
  return out;
}

// profileBytes must be at least 80, as the header fields written here reach offset 79. The rest
// stays zero, so 15 MB deflates to some 15 kB.
ByteVector pngWithProfile(uint32_t profileBytes) {
  ByteVector out = pngSignatureAndHeader(1, 1, 0);
  ByteVector profile(profileBytes, 0);
  auto put = [&](size_t at, const char* four) { std::memcpy(&profile[at], four, 4); };
  for (int s = 0; s < 4; ++s) profile[s] = uint8_t(profileBytes >> (24 - 8 * s));
  profile[8] = 2, profile[9] = 0x10;  // version 2.1
  put(12, "mntr");
  put(16, "GRAY");
  put(20, "XYZ ");
  put(36, "acsp");
  // The D50 illuminant, s15.16: 0.9642, 1.0, 0.8249.
  const uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
  std::memcpy(&profile[68], d50, sizeof d50);
  ByteVector iccp;
  append(iccp, "Hostile");
  iccp.push_back(0);
  iccp.push_back(0);  // deflate
  ByteVector z = deflated(profile);
  iccp.insert(iccp.end(), z.begin(), z.end());
  pngChunk(out, "iCCP", iccp);
  pngChunk(out, "IDAT", deflated({0, 128}));
  pngChunk(out, "IEND", {});
  return out;
}

ByteVector jpegDeclaring(uint16_t w, uint16_t h) {
  ByteVector jpeg = encoded("JPEG", false);
  patchJpegSize(jpeg, w, h);
  return jpeg;
}

int jpegScanCount(const ByteVector& jpeg) {
  int n = 0;
  // Coded data puts a zero after an 0xFF byte, so there this pair can only be a scan marker.
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) n += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
  return n;
}

ByteVector progressiveJpeg(int scans, uint16_t w, uint16_t h) {
  ByteVector jpeg = encoded("JPEG", true);
  // The last scan runs from its SOS marker to the EOI at the end.
  size_t last = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last = i;
  // Both copies leave out the two EOI bytes, which are put back after the repeated scans. If the
  // encoder wrote 6 scans, asking for 999 appends the last one 993 times; a request below its own
  // count removes none.
  const ByteVector scan(jpeg.begin() + ptrdiff_t(last), jpeg.end() - 2);
  ByteVector out(jpeg.begin(), jpeg.end() - 2);
  for (int n = jpegScanCount(jpeg); n < scans; ++n) out.insert(out.end(), scan.begin(), scan.end());
  out.insert(out.end(), {0xFF, 0xD9});
  patchJpegSize(out, w, h);
  return out;
}

// Each frame codes one pixel and then ends, whatever extent it declares.
ByteVector gifDeclaring(uint16_t w, uint16_t h, uint16_t frameW, uint16_t frameH, int frames) {
  ByteVector out;
  append(out, "GIF89a");
  le16(out, w);
  le16(out, h);
  out.insert(out.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two colours: black, white
  for (int i = 0; i < frames; ++i) {
    out.push_back(0x2C);
    le16(out, 0);
    le16(out, 0);
    le16(out, frameW);
    le16(out, frameH);
    out.push_back(0);
    // Minimum code size 2; codes of 3 bits: clear (4), pixel 1, end (5).
    out.insert(out.end(), {2, 2, 0x4C, 0x01, 0});
  }
  out.push_back(0x3B);
  return out;
}

ByteVector rleBmpDeclaring(int32_t w, int32_t h) {
  ByteVector out = {'B', 'M'};
  // File header, info header and two palette entries of four bytes make 62, so the whole file is
  // 64 bytes.
  const uint32_t dataOffset = 14 + 40 + 8;
  le32(out, dataOffset + 2);
  le32(out, 0);
  le32(out, dataOffset);
  le32(out, 40);
  le32(out, uint32_t(w));
  le32(out, uint32_t(h));
  le16(out, 1);
  le16(out, 8);
  le32(out, 1);  // RLE8
  le32(out, 2);  // size of the pixel data
  le32(out, 2835);
  le32(out, 2835);
  le32(out, 2);
  le32(out, 0);
  out.insert(out.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  out.insert(out.end(), {0, 1});  // end of bitmap
  return out;
}

ByteVector tiffPages(const std::vector<TiffPageSpec>& pages) {
  ByteVector out = {'I', 'I', 42, 0, 0, 0, 0, 0};
  // An offset and not a pointer, since out reallocates as it grows. Each page patches this place
  // with its own IFD position, then moves link to its own next-IFD field; the zero left there by
  // the last page ends the chain.
  size_t link = 4;  // where the offset of the next IFD goes
  for (const TiffPageSpec& p : pages) {
    const uint32_t dataAt = uint32_t(out.size());
    out.insert(out.end(), p.data.begin(), p.data.end());
    // TIFF wants an IFD to begin at an even offset.
    if (out.size() % 2) out.push_back(0);
    const uint32_t ifdAt = uint32_t(out.size());
    std::memcpy(&out[link], &ifdAt, 4);
    struct Entry {
      uint16_t tag, type;
      uint32_t value;
    };
    // Tags must ascend within an IFD; both branches below append only tags above 262, in order.
    std::vector<Entry> entries = {
        {256, 4, p.w}, {257, 4, p.h}, {258, 3, 8}, {259, 3, p.compression}, {262, 3, 1}};
    const uint32_t size = uint32_t(p.data.size());
    if (p.tileW) {
      entries.push_back({277, 3, 1});
      entries.push_back({322, 4, p.tileW});
      entries.push_back({323, 4, p.tileH});
      entries.push_back({324, 4, dataAt});
      entries.push_back({325, 4, size});
    } else {
      entries.insert(entries.end(), {{273, 4, dataAt}, {277, 3, 1}, {278, 4, p.h}, {279, 4, size}});
    }
    le16(out, uint32_t(entries.size()));
    for (const Entry& e : entries) {
      le16(out, e.tag);
      le16(out, e.type);
      le32(out, 1);
      if (e.type == 3) {
        le16(out, e.value);
        le16(out, 0);
      } else {
        le32(out, e.value);
      }
    }
    link = out.size();
    le32(out, 0);
  }
  return out;
}

ByteVector jp2Declaring(uint32_t w, uint32_t h, uint16_t components, uint32_t tileW,
                        uint32_t tileH) {
  ByteVector out = {0xFF, 0x4F, 0xFF, 0x51};
  // The length counts itself but not the marker: 47 for three components.
  be16(out, 38 + 3 * components);
  be16(out, 0);
  for (uint32_t v : {w, h, 0u, 0u, tileW, tileH, 0u, 0u}) be32(out, v);
  be16(out, components);
  // Depth is stored less one, so 7 means 8 unsigned bits; the ones mean no subsampling.
  for (int c = 0; c < components; ++c) out.insert(out.end(), {7, 1, 1});
  return out;
}

ByteVector webpDeclaring(uint32_t w, uint32_t h) {
  ByteVector out;
  append(out, "RIFF");
  // WEBP tag, chunk header and payload make 18. The payload is the signature byte, four bytes of
  // bits and one more.
  le32(out, 4 + 8 + 6);
  append(out, "WEBP");
  append(out, "VP8L");
  le32(out, 6);
  out.push_back(0x2F);
  // Each extent is stored less one in 14 bits, so 1 to 16384 fits: 16384 becomes 16383, all ones.
  const uint32_t bits = (w - 1) | (h - 1) << 14;  // no alpha, version 0
  le32(out, bits);
  out.push_back(0);
  return out;
}

// Several extents sit around a round total: 10000 x 10000 is exactly 100 million pixels and 10001
// x 10000 just above, while 70000 x 8 has only 560000 but a very long side.
std::vector<HostileFile> hostileFiles() {
  std::vector<HostileFile> files;
  files.push_back({"PNG 16384 x 16384, no data", pngDeclaring(16384, 16384, 6)});
  // One RGBA row is a filter byte and 10000 x 4 samples, 40001 bytes.
  files.push_back(
      {"PNG 10000 x 10000, one row", pngDeclaring(10000, 10000, 6, ByteVector(40001, 0))});
  files.push_back({"PNG 70000 x 8", pngDeclaring(70000, 8, 0)});
  files.push_back({"PNG 10001 x 10000", pngDeclaring(10001, 10000, 0)});
  files.push_back({"PNG 15 MB ICC profile", pngWithProfile(15 << 20)});
  files.push_back({"JPEG 16000 x 16000", jpegDeclaring(16000, 16000)});
  files.push_back({"JPEG 10000 x 10000", jpegDeclaring(10000, 10000)});
  files.push_back({"JPEG progressive 999 scans 16384", progressiveJpeg(999, 16384, 16384)});
  files.push_back({"JPEG progressive 999 scans 10000", progressiveJpeg(999, 10000, 10000)});
  files.push_back({"JPEG progressive 100 scans 10000", progressiveJpeg(100, 10000, 10000)});
  files.push_back({"GIF 16384 x 16384", gifDeclaring(16384, 16384, 16384, 16384, 1)});
  files.push_back({"GIF 10000 x 10000, one row", gifDeclaring(10000, 10000, 1, 10000, 1)});
  files.push_back({"GIF 10001 frames", gifDeclaring(1, 1, 1, 1, 10001)});
  files.push_back({"BMP RLE 16384 x 16384", rleBmpDeclaring(16384, 16384)});
  files.push_back({"BMP RLE 10000 x 10000", rleBmpDeclaring(10000, 10000)});
  // One page is 200704 bytes when unpacked, but all 10000 come to about 2.0 GB.
  std::vector<TiffPageSpec> many(10000,
                                 TiffPageSpec{448, 448, 8, deflated(ByteVector(448 * 448, 0))});
  files.push_back({"TIFF 10000 pages of 448 x 448", tiffPages(many)});
  files.push_back({"TIFF 10001 pages of 16 x 16",
                   tiffPages(std::vector<TiffPageSpec>(10001, {16, 16, 1, ByteVector(256, 7)}))});
  // 46341 is the smallest side whose square, 2147488281, passes the signed 32-bit maximum.
  std::vector<TiffPageSpec> broken(500, TiffPageSpec{46341, 46341, 8, ByteVector(128, 0x55)});
  files.push_back({"TIFF 500 broken deflate pages of 46341 x 46341", tiffPages(broken)});
  std::vector<TiffPageSpec> fitting(10, TiffPageSpec{10000, 10000, 8, ByteVector(128, 0x55)});
  files.push_back({"TIFF 10 broken deflate pages of 10000 x 10000", tiffPages(fitting)});
  // The image needs 256 bytes, but its one tile declares 268435456.
  files.push_back({"TIFF tile 16384 x 16384 on 16 x 16",
                   tiffPages({{16, 16, 8, deflated(ByteVector(256, 0)), 16384, 16384}})});
  files.push_back({"JP2 70000 x 8", jp2Declaring(70000, 8, 3, 70000, 8)});
  files.push_back({"JP2 10000 x 10000 x 3", jp2Declaring(10000, 10000, 3, 10000, 10000)});
  files.push_back({"WebP 16384 x 16384", webpDeclaring(16384, 16384)});
  files.push_back({"WebP 10000 x 10000", webpDeclaring(10000, 10000)});
  return files;
}

}  // namespace voq::testing
