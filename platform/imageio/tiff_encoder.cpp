#include <cstring>

#include "imageio/pixel_convert.h"
#include "imageio/tiff_codec.h"
#include "imageio/tiff_memory_io.h"

namespace voq::imageio {
namespace {

// The libtiff compression for an NSTIFFCompression value; none when the value has no
// writer or does not suit the layout. JPEG (6, and old-style 32865) is not written:
// AppKit supports it for neither input nor output.
uint16_t writableCompression(const PixelLayout& l, uint32_t c) {
  const bool bilevel = l.model == ColorModel::Gray && !l.hasAlpha && l.bitsPerSample == 1;
  switch (c) {
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
      return bilevel ? static_cast<uint16_t>(c) : COMPRESSION_NONE;
    case COMPRESSION_LZW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
      return static_cast<uint16_t>(c);
    default:
      return COMPRESSION_NONE;
  }
}

bool writePage(TIFF* tif, const TiffPage& page, uint16_t pageNumber, uint16_t pageCount) {
  const PixelLayout& s = page.pixels->layout;
  const ImageProperties& props = page.properties;
  auto wanted = meshedLayout(s.width, s.height, s.model, s.hasAlpha, s.bitsPerSample, false);
  if (!wanted) return false;
  wanted->premultiplied = s.hasAlpha && s.premultiplied;
  LayoutView view(*page.pixels, *wanted, {false});
  if (!view.ok()) return false;
  const PixelBuffer& px = view.buffer();
  const PixelLayout& l = px.layout;
  const uint16_t compression =
      writableCompression(l, props.tiffCompression.value_or(COMPRESSION_NONE));
  const bool fax = compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4;

  uint16_t photometric = l.model == ColorModel::Gray
                             ? (fax ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK)
                         : l.model == ColorModel::RGB ? PHOTOMETRIC_RGB
                                                      : PHOTOMETRIC_SEPARATED;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, l.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, l.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bitsPerSample);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samplesPerPixel);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  if (l.model == ColorModel::CMYK) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
  if (l.hasAlpha) {
    uint16_t kind = l.premultiplied ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  if (!TIFFSetField(tif, TIFFTAG_COMPRESSION, compression)) return false;
  if ((compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
       compression == COMPRESSION_DEFLATE) &&
      l.bitsPerSample >= 8) {
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  }
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  double dpiX = props.dpiX > 0 && props.dpiX < 1e6 ? props.dpiX : 72;
  double dpiY = props.dpiY > 0 && props.dpiY < 1e6 ? props.dpiY : 72;
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpiX));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpiY));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (!props.iccProfile.empty())
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(props.iccProfile.size()),
                 props.iccProfile.data());
  if (pageCount > 1) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, pageNumber, pageCount);
  }

  // libtiff may change the row it is given (predictors, fax), so rows go through a copy.
  ByteBuffer row = ByteBuffer::allocate(l.bytesPerRow, false);
  if (!row) return false;
  for (uint32_t y = 0; y < l.height; ++y) {
    const uint8_t* src = px.row(y);
    if (fax) {
      for (size_t i = 0; i < l.bytesPerRow; ++i) row.data()[i] = static_cast<uint8_t>(~src[i]);
    } else {
      std::memcpy(row.data(), src, l.bytesPerRow);
    }
    if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) return false;
  }
  return TIFFWriteDirectory(tif) != 0;
}

}  // namespace

bool canWriteTIFFCompression(const PixelLayout& layout, uint32_t compression) {
  if (compression == COMPRESSION_NONE) return true;
  return writableCompression(layout, compression) != COMPRESSION_NONE;
}

EncodedData encodeTIFF(std::span<const TiffPage> pages) {
  if (pages.empty() || pages.size() > 65535) return std::nullopt;
  OutputBuffer out;
  TiffMemory memory;
  memory.output = &out;
  {
    TiffCloser tif{openTiffMemory(&memory, "w")};
    if (!tif.tif) return std::nullopt;
    for (size_t i = 0; i < pages.size(); ++i)
      if (!pages[i].pixels || !writePage(tif.tif, pages[i], static_cast<uint16_t>(i),
                                         static_cast<uint16_t>(pages.size())))
        return std::nullopt;
  }
  if (memory.failed) return std::nullopt;
  return out;
}

EncodedData encodeTIFFImage(const PixelBuffer& pixels, const ImageProperties& properties) {
  TiffPage page{&pixels, properties};
  return encodeTIFF(std::span<const TiffPage>(&page, 1));
}

}  // namespace voq::imageio
