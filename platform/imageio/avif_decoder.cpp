#include <avif/avif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/embedded_exif.h"
#include "imageio/heif_codec.h"
#include "imageio/heif_container.h"

namespace voq::imageio {
namespace {

struct AvifDeleter {
  void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
  void operator()(avifImage* i) const { avifImageDestroy(i); }
};
template <class T>
using AvifPtr = std::unique_ptr<T, AvifDeleter>;

// The decode limits, in two steps: libavif's own, for parsing (pixels per image,
// images per file), and after the container is parsed and before any frame is
// decoded, our buffer and the decoder's planes of the whole stored image (YCbCr and
// alpha, at the stored depth).
void limitDecoder(avifDecoder* dec) {
  const DecodeLimits limits = decodeLimits();
  dec->imageSizeLimit =
      uint32_t(std::clamp<uint64_t>(limits.maxPixels, 1, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
  dec->imageCountLimit = std::max<uint32_t>(limits.maxFrames, 1);
  dec->imageDimensionLimit = uint32_t(std::clamp<uint64_t>(limits.maxSide, 1, UINT32_MAX));
}

std::optional<PixelLayout> layoutWithinLimits(const avifDecoder& dec, const avifCropRect& keep) {
  const avifImage& im = *dec.image;
  const int bits = im.depth > 8 ? 16 : 8;
  if (!fitsLimits(im.width, im.height, uint64_t(bits) * 4)) return std::nullopt;
  auto layout = meshedLayout(keep.width, keep.height, ColorModel::RGB, dec.alphaPresent, bits);
  if (layout) layout->premultiplied = dec.alphaPresent && im.alphaPremultiplied;
  return layout;
}

// The whole image, or its clean aperture when it has a valid one.
avifCropRect keptRect(const avifImage& im) {
  avifCropRect all{0, 0, im.width, im.height}, rect;
  avifDiagnostics diag;
  if ((im.transformFlags & AVIF_TRANSFORM_CLAP) &&
      avifCropRectConvertCleanApertureBox(&rect, &im.clap, im.width, im.height, im.yuvFormat,
                                          &diag))
    return rect;
  return all;
}

void readMetadata(const avifImage& im, ImageProperties* p) {
  const Bytes exif(im.exif.data, fitsMetadataLimit(im.exif.size) ? im.exif.size : 0);
  // libavif hands over the TIFF structure; older writers left HEIF's offset before it.
  if (startsWith(exif, {'I', 'I', 0x2A, 0}) || startsWith(exif, {'M', 'M', 0, 0x2A}) ||
      startsWith(exif, {'E', 'x', 'i', 'f', 0, 0}))
    readExifBlock(exif, p);
  else if (!exif.empty())
    readHeifExif(exif, p);
  if (im.icc.size && fitsMetadataLimit(im.icc.size))
    p->iccProfile.assign(im.icc.data, im.icc.data + im.icc.size);
  const int rotation = im.transformFlags & AVIF_TRANSFORM_IROT ? im.irot.angle : 0;
  const int mirror = im.transformFlags & AVIF_TRANSFORM_IMIR ? im.imir.mode : -1;
  p->orientation = orientationOfTransforms(rotation, mirror);
}

// Notes libavif's reason; true when there was none.
bool ok(avifResult result) {
  if (result == AVIF_RESULT_OK) return true;
  noteDamage(avifResultToString(result));
  return false;
}

}  // namespace

bool matchesAVIF(Bytes bytes) { return heifKindOf(bytes) == HeifKind::AVIF; }

std::optional<DecodedImage> decodeAVIF(Bytes bytes) {
  if (!matchesAVIF(bytes)) return std::nullopt;
  AvifPtr<avifDecoder> dec(avifDecoderCreate());
  if (!dec) return std::nullopt;
  limitDecoder(dec.get());
  dec->maxThreads = 1;
  dec->ignoreXMP = AVIF_TRUE;
  // Files of older writers lack properties that strict reading demands; browsers read them.
  dec->strictFlags = AVIF_STRICT_DISABLED;
  if (!ok(avifDecoderSetIOMemory(dec.get(), bytes.data(), bytes.size()))) return std::nullopt;
  if (avifResult r = avifDecoderParse(dec.get()); r != AVIF_RESULT_OK) {
    // libavif holds the extents to our limits while it parses, and says so.
    const std::string diag = dec->diag.error;
    if (diag.find("too large") != std::string::npos)
      noteLimit(diag);
    else
      noteDamage(std::string(avifResultToString(r)) + (diag.empty() ? "" : ": " + diag));
    return std::nullopt;
  }
  const avifCropRect keep = keptRect(*dec->image);
  auto layout = layoutWithinLimits(*dec, keep);
  if (!layout) return std::nullopt;
  if (!ok(avifDecoderNextImage(dec.get()))) return std::nullopt;

  // The frame's size may differ from what the container announced.
  const avifImage& frame = *dec->image;
  if (uint64_t(keep.x) + keep.width > frame.width || uint64_t(keep.y) + keep.height > frame.height)
    return std::nullopt;
  AvifPtr<avifImage> view(avifImageCreateEmpty());
  if (!view || avifImageSetViewRect(view.get(), &frame, &keep) != AVIF_RESULT_OK)
    return std::nullopt;
  DecodedImage out;
  out.pixels.layout = *layout;
  if (!out.pixels.allocate()) return std::nullopt;
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, view.get());
  rgb.format = layout->hasAlpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  rgb.depth = layout->bitsPerSample;
  rgb.alphaPremultiplied = layout->premultiplied;
  rgb.pixels = out.pixels.bytes.data();
  rgb.rowBytes = uint32_t(layout->bytesPerRow);
  if (avifImageYUVToRGB(view.get(), &rgb) != AVIF_RESULT_OK) return std::nullopt;
  readMetadata(frame, &out.properties);
  return out;
}

}  // namespace voq::imageio
