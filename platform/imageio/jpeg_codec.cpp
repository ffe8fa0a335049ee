#include "imageio/jpeg_codec.h"

// jpeglib.h needs size_t and FILE first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h: the message codes.
#include <jerror.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/exif.h"
#include "imageio/pixel_convert.h"

namespace voq::imageio {
namespace {

constexpr double kDefaultQuality = 0.75;
// Resolutions outside these dots per inch are taken for damage and read as 72.
bool plausibleDpi(double x, double y) { return x > 0.5 && y > 0.5 && x < 1e6 && y < 1e6; }

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char text[JMSG_LENGTH_MAX];  // what libjpeg said when it gave up
  uint32_t maxScans;
};

void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  err->mgr.format_message(cinfo, err->text);
  std::longjmp(err->jump, 1);
}
void jpegOutputMessage(j_common_ptr) {}
void jpegEmitMessage(j_common_ptr, int) {}

// Hostile progressive files can hold thousands of tiny scans, each a pass over the
// whole coefficient buffer; real files have a dozen or so. libjpeg reports progress
// while it reads them.
void jpegProgress(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  if (cinfo->is_decompressor &&
      uint32_t(reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number) > err->maxScans) {
    noteLimit("more than the limit of " + std::to_string(err->maxScans) + " progressive scans");
    std::longjmp(err->jump, 1);
  }
}

// How many scans (SOS markers) the data holds, counted up to one past limit by walking
// the marker segments and skipping entropy-coded data: refusing a file of too many
// scans before libjpeg reads any costs a pass over the bytes, where reading them
// costs a pass over the whole coefficient buffer per scan.
uint32_t countScans(const uint8_t* d, size_t n, uint32_t limit) {
  uint32_t scans = 0;
  size_t pos = 2;
  while (pos + 4 <= n && scans <= limit) {
    if (d[pos] != 0xFF) break;
    const uint8_t marker = d[pos + 1];
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0xD9) break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    pos += 2 + (size_t(d[pos + 2]) << 8 | d[pos + 3]);
    if (marker != 0xDA) continue;
    ++scans;
    while (pos + 1 < n &&
           !(d[pos] == 0xFF && d[pos + 1] != 0 && !(d[pos + 1] >= 0xD0 && d[pos + 1] <= 0xD7)))
      ++pos;
  }
  return scans;
}

// The bytes of the ICC profile the APP2 markers hold together, before libjpeg joins them.
uint64_t iccMarkerBytes(const jpeg_decompress_struct& cinfo) {
  static constexpr char kIccTag[] = "ICC_PROFILE";  // with its terminating zero, then 2 bytes
  uint64_t total = 0;
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 2 && m->data_length >= sizeof(kIccTag) + 2 &&
        std::memcmp(m->data, kIccTag, sizeof(kIccTag)) == 0)
      total += m->data_length - sizeof(kIccTag) - 2;
  return total;
}

void installErrorHandler(JpegError* err) {
  err->text[0] = 0;
  err->maxScans = decodeLimits().maxScans;
  jpeg_std_error(&err->mgr);
  err->mgr.error_exit = jpegErrorExit;
  err->mgr.output_message = jpegOutputMessage;
  err->mgr.emit_message = jpegEmitMessage;
}

// The example luminance table of the JPEG standard (Annex K), which libjpeg scales by
// its quality setting; comparing a file's table with it estimates that setting.
constexpr unsigned kStdLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

std::optional<double> estimateQuality(const jpeg_decompress_struct& cinfo) {
  const JQUANT_TBL* t = cinfo.quant_tbl_ptrs[0];
  if (!t) return std::nullopt;
  // The file's table is in zigzag order and the standard one in natural order; sums
  // do not depend on the order.
  double sum = 0, std = 0;
  for (int i = 0; i < 64; ++i) {
    sum += t->quantval[i];
    std += kStdLuminance[i];
  }
  double scale = sum * 100.0 / std;  // libjpeg's percentage
  double q = scale <= 100 ? (200.0 - scale) / 2.0 : 5000.0 / scale;
  return std::clamp(q, 1.0, 100.0) / 100.0;
}

struct JpegDecodeState {
  const uint8_t* data;
  size_t size;
  DecodedImage* image;
  uint32_t rowsRead;
  bool started;
  JOCTET* icc;  // from jpeg_read_icc_profile, freed by the caller
  unsigned iccLength;
  jpeg_progress_mgr* progress;
  uint64_t failedAt;               // how far libjpeg had read when it failed
  int denominator = 1;             // decode at 1/denominator of the size (1, 2, 4, 8)
  bool headersOnly = false;        // stop once libjpeg has started, before any scan data
  bool singleScan = false;         // headersOnly: one interleaved sequential scan of grey or colour
  uint32_t width = 0, height = 0;  // headersOnly: the picture's size
};

// Resolution and EXIF from the saved markers, after the header.
void readJpegMetadata(jpeg_decompress_struct* cinfo, JpegDecodeState* st) {
  ImageProperties& p = st->image->properties;
  std::optional<ExifInfo> exif;
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && !exif && m->data_length > sizeof(kExifHeader) &&
        std::memcmp(m->data, kExifHeader, sizeof(kExifHeader)) == 0)
      exif = parseExif({m->data + sizeof(kExifHeader), m->data_length - sizeof(kExifHeader)});
  }
  if (exif) {
    if (exif->hasExifIFD) p.exif = std::move(exif->exif);
    if (exif->orientation) p.orientation = exif->orientation;
  }
  const double units[] = {0, 1, 2.54};
  const bool jfif = cinfo->saw_JFIF_marker &&
                    (cinfo->density_unit == 1 || cinfo->density_unit == 2) && cinfo->X_density &&
                    cinfo->Y_density;
  const bool exifResolution =
      exif && exif->xResolution > 0 && exif->yResolution > 0 && exif->resolutionUnit != 1;
  double exifDpiX = 0, exifDpiY = 0;
  if (exifResolution) {
    const double f = exif->resolutionUnit == 3 ? 2.54 : 1;
    exifDpiX = exif->xResolution * f;
    exifDpiY = exif->yResolution * f;
  }
  // JFIF holds whole numbers; an EXIF resolution that rounds to them is the same one,
  // more precisely.
  const double unit = units[jfif ? cinfo->density_unit : 1];
  const bool exifRefinesJfif = jfif && exifResolution &&
                               std::lround(exifDpiX / unit) == cinfo->X_density &&
                               std::lround(exifDpiY / unit) == cinfo->Y_density;
  if (jfif && !exifRefinesJfif) {
    p.dpiX = cinfo->X_density * unit;
    p.dpiY = cinfo->Y_density * unit;
  } else if (exifResolution) {
    p.dpiX = exifDpiX;
    p.dpiY = exifDpiY;
  }
  if (!plausibleDpi(p.dpiX, p.dpiY)) p.dpiX = p.dpiY = 72;
  if (auto q = estimateQuality(*cinfo)) p.compressionFactor = *q;
  p.progressive = cinfo->progressive_mode != 0;
}

// Called where readJpeg would start decompressing: a file of one interleaved
// sequential scan has then been checked as far as a decode can fail (what follows,
// scan data, only ever gives warnings), so it is started at the smallest size and left.
// Other files would be read whole by jpeg_start_decompress; they are not started.
bool startWithoutScans(jpeg_decompress_struct* cinfo, ColorModel model, JpegDecodeState* st) {
  st->width = cinfo->image_width;
  st->height = cinfo->image_height;
  if (jpeg_has_multiple_scans(cinfo) || model == ColorModel::CMYK) return true;
  cinfo->scale_num = 1;
  cinfo->scale_denom = 8;
  jpeg_start_decompress(cinfo);
  st->singleScan = true;
  return true;
}

// The only frame libjpeg may longjmp to while decoding.
bool readJpeg(jpeg_decompress_struct* cinfo, JpegError* err, JpegDecodeState* st) {
  if (setjmp(err->jump)) {
    if (st->started && cinfo->src) st->failedAt = st->size - cinfo->src->bytes_in_buffer;
    return false;
  }
  jpeg_create_decompress(cinfo);
  st->started = true;
  cinfo->mem->max_memory_to_use =
      static_cast<long>(std::min<uint64_t>(decodeLimits().maxBytes, LONG_MAX));
  jpeg_mem_src(cinfo, st->data, static_cast<unsigned long>(st->size));
  cinfo->progress = st->progress;
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;

  ColorModel model;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      model = ColorModel::Gray;
      cinfo->out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      model = ColorModel::RGB;
      cinfo->out_color_space = JCS_RGB;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      model = ColorModel::CMYK;
      cinfo->out_color_space = JCS_CMYK;
      break;
    default:
      return false;
  }
  auto layout = meshedLayout(cinfo->image_width, cinfo->image_height, model, false, 8);
  if (!layout) return false;
  readJpegMetadata(cinfo, st);
  if (!fitsMetadataLimit(iccMarkerBytes(*cinfo)) ||
      !jpeg_read_icc_profile(cinfo, &st->icc, &st->iccLength))
    st->icc = nullptr;
  if (st->headersOnly) return startWithoutScans(cinfo, model, st);

  if (st->denominator > 1) {
    cinfo->scale_num = 1;
    cinfo->scale_denom = unsigned(st->denominator);
    jpeg_calc_output_dimensions(cinfo);
    layout = meshedLayout(cinfo->output_width, cinfo->output_height, model, false, 8);
    if (!layout) return false;
  }
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != layout->width || cinfo->output_height != layout->height ||
      cinfo->output_components != colorSamplesOf(model))
    return false;
  PixelBuffer& px = st->image->pixels;
  px.layout = *layout;
  if (!px.allocate(true)) return false;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = px.row(cinfo->output_scanline);
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    st->rowsRead = cinfo->output_scanline;
  }
  // Adobe applications store CMYK inverted and say so with their APP14 marker.
  if (model == ColorModel::CMYK && cinfo->saw_Adobe_marker) {
    for (uint32_t y = 0; y < layout->height; ++y) {
      uint8_t* r = px.row(y);
      for (size_t i = 0; i < layout->bytesPerRow; ++i) r[i] = static_cast<uint8_t>(255 - r[i]);
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Whether a resolution of `candidate` dots per inch gives `pixels` the same size in
// points, as a 32-bit float, as `dpi` does.
bool sameSizeInPoints(uint32_t pixels, double dpi, double candidate) {
  return float(pixels * 72.0 / dpi) == float(pixels * 72.0 / candidate);
}

struct JfifDensity {
  UINT8 unit = 0;  // 0: an aspect ratio only, 1: dots per inch, 2: per centimetre
  UINT16 x = 1, y = 1;
  bool exact = false;  // gives the image its size in points
};

// JFIF's whole dots per inch or per centimetre, whichever keeps the image's size in
// points; otherwise the nearest dots per inch, which the EXIF resolution then refines.
JfifDensity jfifDensity(const PixelLayout& l, double dpiX, double dpiY) {
  JfifDensity d;
  if (!plausibleDpi(dpiX, dpiY)) return d;
  for (UINT8 unit : {1, 2}) {
    const double f = unit == 1 ? 1 : 2.54;
    const long x = std::lround(dpiX / f), y = std::lround(dpiY / f);
    if (x < 1 || y < 1 || x > 65535 || y > 65535) continue;
    if (sameSizeInPoints(l.width, dpiX, x * f) && sameSizeInPoints(l.height, dpiY, y * f))
      return {unit, UINT16(x), UINT16(y), true};
  }
  if (dpiX <= 65535 && dpiY <= 65535) {
    d.unit = 1;
    d.x = UINT16(std::max(1L, std::lround(dpiX)));
    d.y = UINT16(std::max(1L, std::lround(dpiY)));
  }
  return d;
}

// The resolution the EXIF block states: one that JFIF does not hold. libjpeg writes
// JFIF for grey and YCbCr only, so CMYK keeps there any resolution but the readers'
// 72 dpi.
std::optional<ExifResolution> exifResolution(const PixelLayout& l, const ImageProperties& p,
                                             const JfifDensity& density) {
  const bool held = l.model == ColorModel::CMYK ? p.dpiX == 72 && p.dpiY == 72 : density.exact;
  if (held || !plausibleDpi(p.dpiX, p.dpiY)) return std::nullopt;
  return ExifResolution{p.dpiX, p.dpiY};
}

struct JpegEncodeState {
  const PixelBuffer* pixels;
  const ImageProperties* properties;
  const std::vector<uint8_t>* exifSegment;
  JfifDensity density;
  std::vector<uint8_t>* invertedRow;  // CMYK rows, inverted the Adobe way
  unsigned char* out;
  unsigned long outSize;
  bool started;
};

bool writeJpeg(jpeg_compress_struct* cinfo, JpegError* err, JpegEncodeState* st) {
  if (setjmp(err->jump)) return false;
  jpeg_create_compress(cinfo);
  st->started = true;
  jpeg_mem_dest(cinfo, &st->out, &st->outSize);
  const PixelLayout& l = st->pixels->layout;
  const ImageProperties& p = *st->properties;
  cinfo->image_width = l.width;
  cinfo->image_height = l.height;
  cinfo->input_components = l.colorSamples();
  cinfo->in_color_space = l.model == ColorModel::Gray  ? JCS_GRAYSCALE
                          : l.model == ColorModel::RGB ? JCS_RGB
                                                       : JCS_CMYK;
  jpeg_set_defaults(cinfo);
  double factor = p.compressionFactor.value_or(kDefaultQuality);
  if (!std::isfinite(factor)) factor = kDefaultQuality;
  jpeg_set_quality(cinfo, static_cast<int>(std::lround(std::clamp(factor, 0.0, 1.0) * 100)), TRUE);
  if (p.progressive.value_or(false)) jpeg_simple_progression(cinfo);
  cinfo->density_unit = st->density.unit;
  cinfo->X_density = st->density.x;
  cinfo->Y_density = st->density.y;
  jpeg_start_compress(cinfo, TRUE);
  if (!st->exifSegment->empty())
    jpeg_write_marker(cinfo, JPEG_APP0 + 1, st->exifSegment->data(),
                      static_cast<unsigned>(st->exifSegment->size()));
  if (!p.iccProfile.empty())
    jpeg_write_icc_profile(cinfo, p.iccProfile.data(), static_cast<unsigned>(p.iccProfile.size()));
  const bool invert = l.model == ColorModel::CMYK;
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(st->pixels->row(cinfo->next_scanline));
    if (invert) {
      uint8_t* inv = st->invertedRow->data();
      for (size_t i = 0; i < l.bytesPerRow; ++i) inv[i] = static_cast<uint8_t>(255 - row[i]);
      row = inv;
    }
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

bool matchesJPEG(Bytes bytes) { return startsWith(bytes, {0xFF, 0xD8, 0xFF}); }

namespace {

std::optional<DecodedImage> decodeJPEGWith(Bytes bytes, int denominator, JpegOutline* outline) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  const uint32_t maxScans = decodeLimits().maxScans;
  if (countScans(bytes.data(), bytes.size(), maxScans) > maxScans) {
    noteLimit("more than the limit of " + std::to_string(maxScans) + " progressive scans");
    return std::nullopt;
  }
  DecodedImage image;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpegProgress;
  JpegDecodeState st{bytes.data(), bytes.size(), &image, 0, false, nullptr, 0, &progress, 0};
  st.denominator = denominator;
  st.headersOnly = outline != nullptr;
  jpeg_decompress_struct cinfo;
  JpegError err;
  installErrorHandler(&err);
  cinfo.err = &err.mgr;
  bool ok = readJpeg(&cinfo, &err, &st);
  if (st.started) jpeg_destroy_decompress(&cinfo);
  if (st.icc) {
    image.properties.iccProfile.assign(st.icc, st.icc + st.iccLength);
    std::free(st.icc);
  }
  if (outline) {
    if (!ok) return std::nullopt;
    outline->width = st.width;
    outline->height = st.height;
    outline->singleScan = st.singleScan;
    outline->properties = std::move(image.properties);
    return DecodedImage{};
  }
  if (!ok) {
    // Rows libjpeg already gave back are kept only when it got to all of them; a
    // fatal error before that means the data is not what it claims.
    if (!image.pixels || st.rowsRead < image.pixels.layout.height) {
      if (err.mgr.msg_code == JERR_SOF_UNSUPPORTED || err.mgr.msg_code == JERR_NOT_COMPILED)
        noteUnsupported(err.text);
      else if (err.text[0])
        noteDamage(err.text, st.failedAt);
      return std::nullopt;
    }
  }
  return image;
}

}  // namespace

std::optional<DecodedImage> decodeJPEG(Bytes bytes) { return decodeJPEGWith(bytes, 1, nullptr); }

std::optional<DecodedImage> decodeJPEGReduced(Bytes bytes, int denominator) {
  if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8)
    return std::nullopt;
  return decodeJPEGWith(bytes, denominator, nullptr);
}

std::optional<JpegOutline> outlineJPEG(Bytes bytes) {
  JpegOutline outline;
  if (!decodeJPEGWith(bytes, 1, &outline)) return std::nullopt;
  return outline;
}

EncodedData encodeJPEG(const PixelBuffer& pixels, const ImageProperties& properties) {
  const PixelLayout& s = pixels.layout;
  auto wanted = meshedLayout(s.width, s.height, s.model, false, 8, false);
  if (!wanted) return std::nullopt;
  if (s.width > JPEG_MAX_DIMENSION || s.height > JPEG_MAX_DIMENSION) {
    noteEncodeFailure(std::to_string(s.width) + " x " + std::to_string(s.height) +
                      " pixels: JPEG holds at most " + std::to_string(JPEG_MAX_DIMENSION) +
                      " pixels a side");
    return std::nullopt;
  }
  LayoutView view(pixels, *wanted);
  if (!view.ok()) return std::nullopt;
  const JfifDensity density = jfifDensity(s, properties.dpiX, properties.dpiY);
  const std::optional<ExifResolution> resolution = exifResolution(s, properties, density);
  std::vector<uint8_t> exif;
  if (properties.exif || resolution)
    exif = buildExifSegment(properties.exif ? *properties.exif : ExifDictionary{}, resolution);
  std::vector<uint8_t> invertedRow(s.model == ColorModel::CMYK ? wanted->bytesPerRow : 0);
  JpegEncodeState st{&view.buffer(), &properties, &exif, density, &invertedRow, nullptr, 0, false};
  jpeg_compress_struct cinfo;
  JpegError err;
  installErrorHandler(&err);
  cinfo.err = &err.mgr;
  bool ok = writeJpeg(&cinfo, &err, &st);
  if (st.started) jpeg_destroy_compress(&cinfo);
  // jpeg_mem_dest's block comes from malloc: it becomes the result as it is.
  OutputBuffer out = OutputBuffer::adopt(st.out, st.outSize);
  if (!ok || out.empty()) return std::nullopt;
  return out;
}

}  // namespace voq::imageio
