/*
 * Strips what a container puts in front of an EXIF block, has parseExif read the rest, and passes
 * on its dictionary and orientation.
 */
#include "imageio/embedded_exif.h"

#include <cstring>

#include "imageio/exif.h"

namespace voq::imageio {

int readExifBlock(Bytes chunk, ImageProperties* p) {
  if (chunk.size() >= sizeof(kExifHeader) &&
      std::memcmp(chunk.data(), kExifHeader, sizeof(kExifHeader)) == 0)
    chunk = chunk.subspan(sizeof(kExifHeader));
  auto exif = parseExif(chunk);
  if (!exif) return 0;
  if (exif->hasExifIFD) p->exif = std::move(exif->exif);
  return exif->orientation;
}

int readHeifExif(Bytes item, ImageProperties* p) {
  if (item.size() < 4) return 0;
  const uint32_t offset =
      uint32_t(item[0]) << 24 | uint32_t(item[1]) << 16 | uint32_t(item[2]) << 8 | item[3];
  // The offset counts from behind its own four bytes: 6 means byte 10.
  if (offset > item.size() - 4) return 0;
  return readExifBlock(item.subspan(4 + offset), p);
}

}  // namespace voq::imageio
