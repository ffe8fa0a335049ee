// Small files made for the tests, of what our own encoders do not write: EXIF
// orientation in a JPEG, the orientation of a 1-bit TIFF, animated and interlaced
// GIFs. The tests build what they read, so a clone of the project needs nothing beside
// it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imageio/pixel_buffer.h"

namespace voq::testing {

// A 2 x 1 animation of three frames (palette black, red, green, blue; 0.1 s each): a
// full frame of red, a full frame of green with the given disposal (giflib's
// DISPOSE_* value), then blue on the left pixel. With loops, a NETSCAPE2.0 loop count.
std::vector<uint8_t> threeFrameGif(int secondDisposal, std::optional<int> loops = std::nullopt);

// A 3 x 19 interlaced GIF whose row y has palette colour y % 4 (black, red, green,
// blue), its rows stored in the four passes' order.
std::vector<uint8_t> interlacedGif();

// The JPEG with an EXIF block after its JFIF segment whose IFD0 gives the orientation.
std::vector<uint8_t> withExifOrientation(std::vector<uint8_t> jpeg, int orientation);

// The pixels to store with an orientation (EXIF and TIFF numbering, 1 to 8) so that a
// reader turning them as it says shows `upright`. 8-bit meshed layouts only.
imageio::PixelBuffer storedForOrientation(const imageio::PixelBuffer& upright, int orientation);

// A CCITT G4 TIFF of a 1-bit grey image (as stored) with TIFF's Orientation tag.
std::vector<uint8_t> oneBitTiff(const imageio::PixelBuffer& gray1, int orientation);

}  // namespace voq::testing
