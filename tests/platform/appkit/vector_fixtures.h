// Small PDF, EPS and PICT files made by the tests, so that the vector representations
// are checked on a clone without the shared corpus.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vectorfixtures {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct PDFPage {
  std::string boxes;    // "/MediaBox [...] /CropBox [...] /Rotate 90", as written
  std::string content;  // the page's content stream
};

// A PDF of the pages with a correct cross-reference table; with damagedXref every
// offset in it is wrong, so a reader has to rebuild it.
inline std::string makePDF(const std::vector<PDFPage>& pages, bool damagedXref = false) {
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  // 1: catalog, 2: page tree, then a page and its content stream per page.
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  for (size_t i = 0; i < pages.size(); ++i) {
    object("<< /Type /Page /Parent 2 0 R " + pages[i].boxes + " /Contents " +
           std::to_string(4 + 2 * i) + " 0 R >>");
    object("<< /Length " + std::to_string(pages[i].content.size()) + " >>\nstream\n" +
           pages[i].content + "\nendstream");
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", damagedXref ? offset + 7 : offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(damagedXref ? xref + 3 : xref) +
         "\n%%EOF\n";
  return out;
}

// A DOS EPS binary file: its 30-byte header, the PostScript, then the TIFF preview.
inline Bytes makeDOSEPS(const std::string& postScript, const Bytes& tiff) {
  Bytes out(30 + postScript.size() + tiff.size(), 0);
  const uint8_t signature[] = {0xC5, 0xD0, 0xD3, 0xC6};
  std::copy(signature, signature + 4, out.begin());
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put32(4, 30);
  put32(8, uint32_t(postScript.size()));
  put32(20, tiff.empty() ? 0 : uint32_t(30 + postScript.size()));
  put32(24, uint32_t(tiff.size()));
  out[28] = out[29] = 0xFF;
  std::copy(postScript.begin(), postScript.end(), out.begin() + 30);
  std::copy(tiff.begin(), tiff.end(), out.begin() + 30 + std::ptrdiff_t(postScript.size()));
  return out;
}

// A QuickDraw picture written opcode by opcode.
class PICTWriter {
 public:
  // top, left, bottom, right of the picture frame; version 1 or 2.
  PICTWriter(int version, int top, int left, int bottom, int right, bool preamble = true)
      : version_(version) {
    if (preamble) bytes_.assign(512, 0);
    start_ = bytes_.size();
    u16(0);  // picSize: unused for version 2 and for large pictures
    rect(top, left, bottom, right);
    if (version == 1) {
      u8(0x11);
      u8(0x01);
    } else {
      u16(0x0011);
      u16(0x02FF);
      u16(0x0C00);
      u16(0xFFFE);  // extended version 2 header: 24 bytes
      u16(0);
      u32(72 << 16);
      u32(72 << 16);
      rect(top, left, bottom, right);
      u32(0);
    }
  }
  void u8(uint32_t v) { bytes_.push_back(uint8_t(v)); }
  void u16(uint32_t v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v);
  }
  void rect(int top, int left, int bottom, int right) {
    for (int v : {top, left, bottom, right}) u16(uint32_t(uint16_t(int16_t(v))));
  }
  void raw(const Bytes& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void opcode(uint32_t op) {
    if (version_ == 2 && (bytes_.size() - start_) % 2) u8(0);
    if (version_ == 2)
      u16(op);
    else
      u8(op);
  }
  // The fields of a PixMap after rowBytes and bounds.
  void pixMapFields(uint32_t packType, uint32_t pixelSize, uint32_t cmpCount, uint32_t cmpSize) {
    u16(0);  // pmVersion
    u16(packType);
    u32(0);  // packSize
    u32(72 << 16);
    u32(72 << 16);
    u16(pixelSize == 16 || pixelSize == 32 ? 16 : 0);  // pixelType: RGBDirect or indexed
    u16(pixelSize);
    u16(cmpCount);
    u16(cmpSize);
    u32(0);
    u32(0);
    u32(0);
  }
  Bytes finish() {
    opcode(0x00FF);
    return bytes_;
  }
  size_t size() const { return bytes_.size(); }

 private:
  int version_;
  size_t start_ = 0;
  Bytes bytes_;
};

// One PackBits-packed row: the whole row as literal runs of up to 128 bytes.
inline Bytes packedRow(const Bytes& row, bool twoByteCount) {
  Bytes runs;
  for (size_t i = 0; i < row.size(); i += 128) {
    const size_t n = std::min<size_t>(128, row.size() - i);
    runs.push_back(uint8_t(n - 1));
    runs.insert(runs.end(), row.begin() + std::ptrdiff_t(i), row.begin() + std::ptrdiff_t(i + n));
  }
  Bytes out;
  if (twoByteCount) out.push_back(uint8_t(runs.size() >> 8));
  out.push_back(uint8_t(runs.size()));
  out.insert(out.end(), runs.begin(), runs.end());
  return out;
}

// A run of one byte repeated n times (2..128), as PackBits writes it.
inline Bytes repeatedRun(uint8_t value, int n) { return {uint8_t(int8_t(1 - n)), value}; }

}  // namespace vectorfixtures
