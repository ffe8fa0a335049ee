// The image formats: one row per format in formats.cpp, and nothing else lists them.
// AppKit's bitmap representation, the host's convert command, the fuzz targets and the
// benchmark read this table, so a new format is its codec's file plus one row.
#pragma once

#include "imageio/imageio_api.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "imageio/codec.h"

namespace voq::imageio {

struct Format {
  // The NSBitmapImageFileType value.
  uint32_t fileType;
  // Upper-case short name: "TIFF", "JPEG".
  const char* name;
  // True when the leading bytes announce a file of the format.
  bool (*matches)(Bytes bytes);
  // The first image; nullopt when the data cannot be decoded.
  std::optional<DecodedImage> (*decode)(Bytes bytes);
  // Every image, for formats that hold several (null for one image per file); frames
  // of one animation when `animated`, pages otherwise.
  std::vector<DecodedImage> (*decodeAll)(Bytes bytes);
  bool animated;
  // One image with the properties the format honours; nullopt when it cannot be written.
  EncodedData (*encode)(const PixelBuffer& pixels, const ImageProperties& properties);
  // Up to three each, the rest null: file name extensions (lower case, without the
  // dot, the usual one first), uniform type identifiers, pasteboard types.
  const char* extensions[4];
  const char* typeIdentifiers[4];
  const char* pasteboardTypes[4];
};

// Every format, in NSBitmapImageFileType order.
VOQ_IMAGEIO_API std::span<const Format> formats();
// The format whose signature the bytes begin with; null when none does.
VOQ_IMAGEIO_API const Format* formatOf(Bytes bytes);
// By NSBitmapImageFileType value; null for a type no codec writes (JPEG 2000, ...).
VOQ_IMAGEIO_API const Format* formatWithFileType(uint64_t fileType);
// By name or by file name extension (without the dot), in any case; null when unknown.
VOQ_IMAGEIO_API const Format* formatNamed(std::string_view name);
VOQ_IMAGEIO_API const Format* formatWithExtension(std::string_view extension);

}  // namespace voq::imageio
