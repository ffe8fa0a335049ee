// What a file says about its image besides the pixels, and what an encoder may be
// asked to write: the values behind NSBitmapImageRep's property keys, plus resolution
// and orientation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace voq::imageio {

// An EXIF value: integers, reals (rationals), text, or a list of these.
struct ExifValue {
  std::variant<int64_t, double, std::string, std::vector<ExifValue>> value;
  bool operator==(const ExifValue&) const = default;
};
// Tag name -> value, in file order.
using ExifDictionary = std::vector<std::pair<std::string, ExifValue>>;

struct ImageProperties {
  // Resolution in dots per inch; the size in points is pixels * 72 / dpi.
  double dpiX = 72;
  double dpiY = 72;
  // EXIF/TIFF orientation 1..8, kept as read (never applied to the pixels).
  int orientation = 1;

  std::optional<double> gamma;              // PNG gAMA
  std::optional<bool> interlaced;           // PNG Adam7
  std::optional<bool> progressive;          // JPEG
  std::optional<double> compressionFactor;  // JPEG quality, 0..1
  std::optional<uint32_t> tiffCompression;  // TIFF tag 259 value
  std::optional<bool> ditherTransparency;   // GIF, write only
  std::vector<uint8_t> rgbColorTable;       // GIF, packed RGB triples
  std::vector<uint8_t> iccProfile;
  std::optional<ExifDictionary> exif;

  // Animated GIF.
  std::optional<int> frameCount;
  std::optional<int> currentFrame;
  std::optional<double> currentFrameDuration;  // seconds
  std::optional<int> loopCount;                // 0 = forever
};

}  // namespace voq::imageio
