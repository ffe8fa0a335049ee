/*
 * Finds the format of the data, hands the work to that format's functions and turns the outcome
 * into a result plus a per-thread failure record. Each entry point clears the record first,
 * because the first note wins and a stale one would hide the new reason.
 */
#include "imageio/codec.h"

#include "imageio/formats.h"

#include <string>

namespace voq::imageio {

namespace {

// Ends one decoding: a success leaves no failure behind, a failure always has one.
void settle(bool decoded, const Format* format, DecodeFailure* why) {
  // A decoder may note a failure and still deliver an image, so success wipes the note.
  if (decoded) {
    clearDecodeFailure();
    return;
  }
  // These notes take effect only if the decoder left none. The format is named afterwards, since
  // naming needs a noted failure.
  if (!format)
    noteFailure(DecodeFailureKind::UnknownFormat, {});
  else
    noteDamage("the data cannot be decoded");
  if (format) nameFailureFormat(format->name);
  if (why) *why = lastDecodeFailure();
}

}  // namespace

std::optional<DecodedImage> decodeImage(Bytes bytes, DecodeFailure* why) {
  clearDecodeFailure();
  const Format* format = formatOf(bytes);
  std::optional<DecodedImage> image;
  if (format) image = format->decode(bytes);
  settle(image.has_value(), format, why);
  return image;
}

std::vector<DecodedImage> decodeAllImages(Bytes bytes, DecodeFailure* why) {
  clearDecodeFailure();
  const Format* format = formatOf(bytes);
  std::vector<DecodedImage> out;
  if (format && format->decodeAll) {
    out = format->decodeAll(bytes);
  } else if (format) {
    if (auto image = format->decode(bytes)) out.push_back(std::move(*image));
  }
  settle(!out.empty(), format, why);
  return out;
}

EncodedData encodeImage(const Format& format, const PixelBuffer& pixels,
                        const ImageProperties& properties) {
  clearEncodeFailure();
  if (!format.encode) {
    noteEncodeFailure(std::string(format.name) + " is read, not written");
    return std::nullopt;
  }
  // Encoders can then rely on at least one pixel and on totalBytes() bytes being present.
  if (!pixels || pixels.layout.width == 0 || pixels.layout.height == 0 ||
      pixels.bytes.size() < pixels.layout.totalBytes()) {
    noteEncodeFailure("the bitmap holds no pixels");
    return std::nullopt;
  }
  EncodedData out = format.encode(pixels, properties);
  if (out)
    clearEncodeFailure();
  else
    noteEncodeFailure(std::string("the ") + format.name + " encoder failed");
  return out;
}

}  // namespace voq::imageio
