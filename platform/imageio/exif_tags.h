// The tags of the EXIF private IFD, by number, name and field type (EXIF 2.32 tag
// names; ISOSpeedRatings keeps its EXIF 2.2 name, the one most readers know).
#pragma once

#include <cstdint>
#include <string_view>

namespace voq::imageio {

enum class TiffType : uint16_t {
  Byte = 1,
  Ascii = 2,
  Short = 3,
  Long = 4,
  Rational = 5,
  SByte = 6,
  Undefined = 7,
  SShort = 8,
  SLong = 9,
  SRational = 10,
  Float = 11,
  Double = 12,
};

struct ExifTag {
  uint16_t tag;
  std::string_view name;
  TiffType type;  // the type an encoder writes
};

// nullptr for a tag we do not report.
const ExifTag* exifTagByNumber(uint16_t tag);
const ExifTag* exifTagByName(std::string_view name);

}  // namespace voq::imageio
