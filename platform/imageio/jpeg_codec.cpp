#include "imageio/jpeg_codec.h"

// jpeglib.h needs size_t and FILE first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "imageio/decode_limits.h"
#include "imageio/exif.h"
#include "imageio/pixel_convert.h"

namespace voq::imageio {
namespace {

constexpr double kDefaultQuality = 0.75;

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void jpegOutputMessage(j_common_ptr) {}
void jpegEmitMessage(j_common_ptr, int) {}

// Fuzzed progressive files can hold thousands of tiny scans, each a pass over the
// whole coefficient buffer; real files have a dozen or so.
constexpr int kMaxScans = 1000;

void jpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    jpegErrorExit(cinfo);
}

void installErrorHandler(JpegError* err) {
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
  if (cinfo->saw_JFIF_marker && (cinfo->density_unit == 1 || cinfo->density_unit == 2) &&
      cinfo->X_density && cinfo->Y_density) {
    p.dpiX = cinfo->X_density * units[cinfo->density_unit];
    p.dpiY = cinfo->Y_density * units[cinfo->density_unit];
  } else if (exif && exif->xResolution > 0 && exif->yResolution > 0 && exif->resolutionUnit != 1) {
    double f = exif->resolutionUnit == 3 ? 2.54 : 1;
    p.dpiX = exif->xResolution * f;
    p.dpiY = exif->yResolution * f;
  }
  if (!(p.dpiX > 0.5 && p.dpiY > 0.5 && p.dpiX < 1e6 && p.dpiY < 1e6)) p.dpiX = p.dpiY = 72;
  if (auto q = estimateQuality(*cinfo)) p.compressionFactor = *q;
  p.progressive = cinfo->progressive_mode != 0;
}

// The only frame libjpeg may longjmp to while decoding.
bool readJpeg(jpeg_decompress_struct* cinfo, JpegError* err, JpegDecodeState* st) {
  if (setjmp(err->jump)) return false;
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
  if (!jpeg_read_icc_profile(cinfo, &st->icc, &st->iccLength)) st->icc = nullptr;

  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != layout->width || cinfo->output_height != layout->height ||
      cinfo->output_components != colorSamplesOf(model))
    return false;
  PixelBuffer& px = st->image->pixels;
  px.layout = *layout;
  if (!px.allocate(false)) return false;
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

struct JpegEncodeState {
  const PixelBuffer* pixels;
  const ImageProperties* properties;
  const std::vector<uint8_t>* exifSegment;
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
  if (p.dpiX > 0 && p.dpiY > 0 && p.dpiX <= 65535 && p.dpiY <= 65535) {
    cinfo->density_unit = 1;
    cinfo->X_density = static_cast<UINT16>(std::lround(p.dpiX));
    cinfo->Y_density = static_cast<UINT16>(std::lround(p.dpiY));
  }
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

std::optional<DecodedImage> decodeJPEG(Bytes bytes) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  DecodedImage image;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpegProgress;
  JpegDecodeState st{bytes.data(), bytes.size(), &image, 0, false, nullptr, 0, &progress};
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
  if (!ok) {
    // Rows libjpeg already gave back are kept only when it got to all of them; a
    // fatal error before that means the data is not what it claims.
    if (!image.pixels || st.rowsRead < image.pixels.layout.height) return std::nullopt;
  }
  return image;
}

EncodedData encodeJPEG(const PixelBuffer& pixels, const ImageProperties& properties) {
  const PixelLayout& s = pixels.layout;
  auto wanted = meshedLayout(s.width, s.height, s.model, false, 8, false);
  if (!wanted || s.width > JPEG_MAX_DIMENSION || s.height > JPEG_MAX_DIMENSION) return std::nullopt;
  LayoutView view(pixels, *wanted);
  if (!view.ok()) return std::nullopt;
  std::vector<uint8_t> exif;
  if (properties.exif) exif = buildExifSegment(*properties.exif);
  std::vector<uint8_t> invertedRow(s.model == ColorModel::CMYK ? wanted->bytesPerRow : 0);
  JpegEncodeState st{&view.buffer(), &properties, &exif, &invertedRow, nullptr, 0, false};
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
