// The layout conversions of the wide-row path, kept as they were: the reference for the
// direct row conversions.
#pragma once

#include <optional>

#include "imageio/pixel_convert.h"

namespace voq::testing::reference {

std::optional<imageio::PixelBuffer> convertPixels(const imageio::PixelBuffer& src,
                                                  const imageio::PixelLayout& target,
                                                  imageio::ConvertOptions options = {});

}  // namespace voq::testing::reference
