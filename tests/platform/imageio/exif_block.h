// A small EXIF block for the container formats' tests: a little-endian TIFF structure
// whose IFD0 holds an orientation and the pointer to an EXIF IFD with DateTimeOriginal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voq::testing {

inline constexpr const char* kExifDate = "2024:05:06 07:08:09";

inline std::vector<uint8_t> exifBlock(uint16_t orientation) {
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0,
                            // IFD0 at 8: Orientation, ExifIFDPointer -> 38
                            2, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, uint8_t(orientation), 0, 0, 0, 0x69,
                            0x87, 4, 0, 1, 0, 0, 0, 38, 0, 0, 0, 0, 0, 0, 0,
                            // EXIF IFD at 38: DateTimeOriginal, 20 characters at 56
                            1, 0, 0x03, 0x90, 2, 0, 20, 0, 0, 0, 56, 0, 0, 0, 0, 0, 0, 0};
  const std::string date = kExifDate;
  b.insert(b.end(), date.begin(), date.end());
  b.push_back(0);
  return b;
}

}  // namespace voq::testing
