// EXIF: reading the TIFF-structured block of a JPEG APP1 segment or of a TIFF file,
// and writing one for a JPEG.
#pragma once

#include "imageio/imageio_api.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imageio/image_properties.h"

namespace voq::imageio {

struct ExifInfo {
  ExifDictionary exif;  // the EXIF private IFD's tags, by name
  bool hasExifIFD = false;
  int orientation = 0;  // 0 when IFD0 has none
  double xResolution = 0, yResolution = 0;
  int resolutionUnit = 2;  // 1 none, 2 inch, 3 centimetre
};

// Parses a TIFF structure (byte-order mark, IFD0, the EXIF IFD it points to). With
// ifd0Offset, that IFD is used instead of the header's first one (TIFF pages).
// nullopt when the header is not TIFF's; damaged entries are skipped.
VOQ_IMAGEIO_API std::optional<ExifInfo> parseExif(
    std::span<const uint8_t> tiff, std::optional<uint64_t> ifd0Offset = std::nullopt);

// A resolution in dots per inch, as IFD0's XResolution and YResolution state it.
struct ExifResolution {
  double dpiX, dpiY;
};

// The payload of an APP1 segment ("Exif\0\0" and a little-endian TIFF structure)
// holding the tags of the dictionary that we know how to write and, when given, the
// resolution; empty when there is nothing to hold or the block would not fit a JPEG
// segment.
VOQ_IMAGEIO_API std::vector<uint8_t> buildExifSegment(
    const ExifDictionary& exif, std::optional<ExifResolution> resolution = std::nullopt);

// The identifier at the start of an EXIF APP1 payload.
inline constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

}  // namespace voq::imageio
