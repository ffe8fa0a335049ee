#include "appkit/ns_eps_header.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace voq::appkit {

namespace {

constexpr uint8_t kDOSSignature[] = {0xC5, 0xD0, 0xD3, 0xC6};
constexpr size_t kDOSHeaderSize = 30;

uint32_t littleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The lines of a text, ended by CR, LF or CR LF.
class Lines {
 public:
  explicit Lines(std::span<const uint8_t> text)
      : text_(reinterpret_cast<const char*>(text.data()), text.size()) {}
  bool next(std::string_view* line) {
    if (pos_ >= text_.size()) return false;
    size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    *line = text_.substr(pos_, end - pos_);
    if (end < text_.size() && text_[end] == '\r') ++end;
    if (end < text_.size() && text_[end] == '\n') ++end;
    pos_ = end;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

constexpr std::string_view kBoundingBox = "%%BoundingBox:";

// The four numbers of a %%BoundingBox value; nullopt for "(atend)" or anything else.
std::optional<NSRect> boxOf(std::string_view value) {
  const std::string text(value);  // strtod needs the terminator
  const char* p = text.c_str();
  double v[4];
  for (double& n : v) {
    char* end = nullptr;
    n = std::strtod(p, &end);
    if (end == p || !std::isfinite(n)) return std::nullopt;
    p = end;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p || v[2] < v[0] || v[3] < v[1]) return std::nullopt;
  return NSMakeRect(float(v[0]), float(v[1]), float(v[2] - v[0]), float(v[3] - v[1]));
}

std::string_view valueOf(std::string_view line) {
  std::string_view value = line.substr(kBoundingBox.size());
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  return value;
}

// The box of the trailer that follows the header: the last one after %%Trailer and
// before that trailer's %%EOF, outside embedded documents.
std::optional<NSRect> trailerBox(Lines& lines) {
  std::optional<NSRect> box;
  int embedded = 0;
  bool inTrailer = false;
  std::string_view line;
  while (lines.next(&line)) {
    if (startsWith(line, "%%BeginDocument")) {
      ++embedded;
    } else if (startsWith(line, "%%EndDocument")) {
      if (embedded > 0) --embedded;
    } else if (embedded == 0 && startsWith(line, "%%Trailer")) {
      inTrailer = true;
      box.reset();  // a later trailer is the document's
    } else if (embedded == 0 && inTrailer && startsWith(line, "%%EOF")) {
      return box;
    } else if (embedded == 0 && inTrailer && startsWith(line, kBoundingBox)) {
      if (auto found = boxOf(valueOf(line))) box = found;
    }
  }
  return box;
}

}  // namespace

bool hasEPSSignature(std::span<const uint8_t> data) {
  return data.size() >= 4 && (std::memcmp(data.data(), "%!PS", 4) == 0 ||
                              std::memcmp(data.data(), kDOSSignature, 4) == 0);
}

std::optional<EPSDocument> readEPSDocument(std::span<const uint8_t> data) {
  if (!hasEPSSignature(data)) return std::nullopt;
  EPSDocument doc;
  // The text to read: all of it, or in a DOS file everything from the PostScript up to
  // the next section (a trailer may follow the PostScript's declared end).
  std::span<const uint8_t> text = data;
  if (std::memcmp(data.data(), kDOSSignature, 4) == 0) {
    if (data.size() < kDOSHeaderSize) return std::nullopt;
    const uint64_t psOffset = littleEndian32(&data[4]), psLength = littleEndian32(&data[8]);
    if (psLength == 0 || psOffset < kDOSHeaderSize || psOffset + psLength > data.size())
      return std::nullopt;
    doc.postScript = data.subspan(size_t(psOffset), size_t(psLength));
    uint64_t textEnd = data.size();
    for (size_t field : {12u, 20u}) {  // the WMF and TIFF sections
      const uint64_t offset = littleEndian32(&data[field]),
                     length = littleEndian32(&data[field + 4]);
      if (length == 0 || offset < kDOSHeaderSize || offset + length > data.size()) continue;
      if (offset >= psOffset + psLength && offset < textEnd) textEnd = offset;
      if (field == 20) doc.tiffPreview = data.subspan(size_t(offset), size_t(length));
    }
    text = data.subspan(size_t(psOffset), size_t(textEnd - psOffset));
  } else {
    doc.postScript = data;
  }
  if (text.size() < 4 || std::memcmp(text.data(), "%!PS", 4) != 0) return std::nullopt;

  Lines lines(text);
  std::string_view line;
  lines.next(&line);  // the %!PS line
  std::optional<NSRect> box;
  bool atEnd = false;
  while (!box && !atEnd && lines.next(&line)) {
    if (line.empty()) continue;  // some writers leave blank lines in the header
    if (!startsWith(line, "%") || startsWith(line, "%%EndComments")) break;
    if (!startsWith(line, kBoundingBox)) continue;
    const std::string_view value = valueOf(line);
    if (startsWith(value, "(atend)")) {
      atEnd = true;
    } else {
      box = boxOf(value);
      if (!box) return std::nullopt;
    }
  }
  if (atEnd) box = trailerBox(lines);
  if (!box) return std::nullopt;
  doc.boundingBox = *box;
  return doc;
}

}  // namespace voq::appkit
