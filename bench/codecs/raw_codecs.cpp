#include "raw_codecs.h"

#include <cstddef>
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace voq::bench {
namespace {

// libpng ------------------------------------------------------------------
struct PngIn {
  const uint8_t* d;
  size_t n, pos;
};
void pngRead(png_structp png, png_bytep out, size_t n) {
  auto* in = static_cast<PngIn*>(png_get_io_ptr(png));
  if (n > in->n - in->pos) png_error(png, "eof");
  std::memcpy(out, in->d + in->pos, n);
  in->pos += n;
}
void pngWrite(png_structp png, png_bytep d, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), d, d + n);
}
void pngFlush(png_structp) {}
void pngSilent(png_structp, png_const_charp) {}

// libjpeg -----------------------------------------------------------------
struct JpegErr {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
void jpegExit(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1); }

// libtiff -----------------------------------------------------------------
struct TiffMem {
  const uint8_t* in = nullptr;
  size_t inSize = 0;
  std::vector<uint8_t>* out = nullptr;
  uint64_t pos = 0;
};
uint64_t tiffSize(TiffMem* m) { return m->out ? m->out->size() : m->inSize; }
tsize_t tiffRead(thandle_t h, tdata_t buf, tsize_t n) {
  auto* m = static_cast<TiffMem*>(h);
  const uint8_t* d = m->out ? m->out->data() : m->in;
  uint64_t avail = m->pos < tiffSize(m) ? tiffSize(m) - m->pos : 0;
  size_t c = size_t(std::min<uint64_t>(avail, uint64_t(n)));
  std::memcpy(buf, d + m->pos, c);
  m->pos += c;
  return tsize_t(c);
}
tsize_t tiffWrite(thandle_t h, tdata_t buf, tsize_t n) {
  auto* m = static_cast<TiffMem*>(h);
  if (m->pos + uint64_t(n) > m->out->size()) m->out->resize(m->pos + uint64_t(n));
  std::memcpy(m->out->data() + m->pos, buf, size_t(n));
  m->pos += uint64_t(n);
  return n;
}
toff_t tiffSeek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<TiffMem*>(h);
  m->pos = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : tiffSize(m)) + off;
  return m->pos;
}
int tiffClose(thandle_t) { return 0; }
toff_t tiffSizeProc(thandle_t h) { return tiffSize(static_cast<TiffMem*>(h)); }
int tiffMap(thandle_t h, tdata_t* base, toff_t* size) {
  auto* m = static_cast<TiffMem*>(h);
  if (m->out) return 0;
  *base = const_cast<uint8_t*>(m->in);
  *size = m->inSize;
  return 1;
}
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// giflib ------------------------------------------------------------------
struct GifIn {
  const uint8_t* d;
  size_t n, pos;
};
int gifRead(GifFileType* g, GifByteType* out, int n) {
  auto* in = static_cast<GifIn*>(g->UserData);
  size_t c = std::min(size_t(n), in->n - in->pos);
  std::memcpy(out, in->d + in->pos, c);
  in->pos += c;
  return int(c);
}
int gifWrite(GifFileType* g, const GifByteType* d, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(g->UserData);
  out->insert(out->end(), d, d + n);
  return n;
}

void stbWrite(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  auto* b = static_cast<uint8_t*>(data);
  out->insert(out->end(), b, b + size);
}

}  // namespace

bool rawDecodePNG(const std::vector<uint8_t>& in, RawImage* out) {
  PngIn src{in.data(), in.size(), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngSilent);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, pngRead);
  png_read_info(png, info);
  png_read_update_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->channels = png_get_channels(png, info);
  out->pixels.resize(size_t(out->width) * out->height * out->channels);
  rows.resize(out->height);
  for (uint32_t y = 0; y < out->height; ++y)
    rows[y] = out->pixels.data() + size_t(y) * out->width * out->channels;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool rawDecodeJPEG(const std::vector<uint8_t>& in, RawImage* out) {
  jpeg_decompress_struct cinfo;
  JpegErr err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegExit;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, in.data(), in.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out->width = cinfo.output_width;
  out->height = cinfo.output_height;
  out->channels = 3;
  out->pixels.resize(size_t(out->width) * out->height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out->pixels.data() + size_t(cinfo.output_scanline) * out->width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool rawDecodeGIF(const std::vector<uint8_t>& in, RawImage* out) {
  GifIn src{in.data(), in.size(), 0};
  int err;
  GifFileType* gif = DGifOpen(&src, gifRead, &err);
  if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    if (gif) DGifCloseFile(gif, &err);
    return false;
  }
  const SavedImage& image = gif->SavedImages[0];
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  out->width = uint32_t(gif->SWidth);
  out->height = uint32_t(gif->SHeight);
  out->channels = 3;
  out->pixels.resize(size_t(out->width) * out->height * 3);
  const size_t n = size_t(image.ImageDesc.Width) * image.ImageDesc.Height;
  for (size_t i = 0; i < n; ++i) {
    const GifColorType& c = map->Colors[image.RasterBits[i]];
    out->pixels[i * 3] = c.Red;
    out->pixels[i * 3 + 1] = c.Green;
    out->pixels[i * 3 + 2] = c.Blue;
  }
  DGifCloseFile(gif, &err);
  return true;
}

bool rawDecodeTIFF(const std::vector<uint8_t>& in, RawImage* out) {
  TiffMem mem;
  mem.in = in.data();
  mem.inSize = in.size();
  TIFF* tif = TIFFClientOpen("bench", "r", &mem, tiffRead, tiffWrite, tiffSeek, tiffClose,
                             tiffSizeProc, tiffMap, tiffUnmap);
  if (!tif) return false;
  uint32_t w, h, rps;
  uint16_t spp;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
  out->width = w;
  out->height = h;
  out->channels = spp;
  out->pixels.resize(size_t(w) * h * spp);
  const size_t rowBytes = size_t(w) * spp;
  for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
    uint32_t y = s * rps, rows = std::min(rps, h - y);
    TIFFReadEncodedStrip(tif, s, out->pixels.data() + y * rowBytes, tmsize_t(rows * rowBytes));
  }
  TIFFClose(tif);
  return true;
}

bool rawDecodeBMP(const std::vector<uint8_t>& in, RawImage* out) {
  int w, h, n;
  stbi_uc* p = stbi_load_from_memory(in.data(), int(in.size()), &w, &h, &n, 3);
  if (!p) return false;
  out->width = uint32_t(w);
  out->height = uint32_t(h);
  out->channels = 3;
  out->pixels.assign(p, p + size_t(w) * h * 3);
  stbi_image_free(p);
  return true;
}

std::vector<uint8_t> rawEncodePNG(const RawImage& image) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngSilent);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(image.height);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, image.width, image.height, 8,
               image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < image.height; ++y)
    rows[y] = const_cast<png_bytep>(image.pixels.data() + size_t(y) * image.width * image.channels);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> rawEncodeJPEG(const RawImage& image, int quality) {
  jpeg_compress_struct cinfo;
  JpegErr err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegExit;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(image.pixels.data() + size_t(cinfo.next_scanline) * image.width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

std::vector<uint8_t> rawEncodeGIF(const RawImage& image) {
  const size_t n = size_t(image.width) * image.height;
  std::vector<GifByteType> r(n), g(n), b(n), indices(n);
  for (size_t i = 0; i < n; ++i) {
    r[i] = image.pixels[i * 3];
    g[i] = image.pixels[i * 3 + 1];
    b[i] = image.pixels[i * 3 + 2];
  }
  int colors = 256;
  GifColorType palette[256];
  if (GifQuantizeBuffer(image.width, image.height, &colors, r.data(), g.data(), b.data(),
                        indices.data(), palette) == GIF_ERROR)
    return {};
  std::vector<uint8_t> out;
  int err;
  GifFileType* gif = EGifOpen(&out, gifWrite, &err);
  ColorMapObject* map = GifMakeMapObject(256, palette);
  EGifPutScreenDesc(gif, int(image.width), int(image.height), 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, int(image.width), int(image.height), false, nullptr);
  for (uint32_t y = 0; y < image.height; ++y)
    EGifPutLine(gif, indices.data() + size_t(y) * image.width, int(image.width));
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

std::vector<uint8_t> rawEncodeTIFF(const RawImage& image, int compression) {
  std::vector<uint8_t> out;
  TiffMem mem;
  mem.out = &out;
  TIFF* tif = TIFFClientOpen("bench", "w", &mem, tiffRead, tiffWrite, tiffSeek, tiffClose,
                             tiffSizeProc, tiffMap, tiffUnmap);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, image.channels);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_LZW) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  std::vector<uint8_t> row(size_t(image.width) * image.channels);
  for (uint32_t y = 0; y < image.height; ++y) {
    std::memcpy(row.data(), image.pixels.data() + y * row.size(), row.size());
    TIFFWriteScanline(tif, row.data(), y, 0);
  }
  TIFFWriteDirectory(tif);
  TIFFClose(tif);
  return out;
}

std::vector<uint8_t> rawEncodeBMP(const RawImage& image) {
  std::vector<uint8_t> out;
  stbi_write_bmp_to_func(stbWrite, &out, int(image.width), int(image.height), image.channels,
                         image.pixels.data());
  return out;
}

}  // namespace voq::bench
