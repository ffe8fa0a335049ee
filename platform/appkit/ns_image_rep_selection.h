// Which of an image's representations draws a destination best: the one whose pixel
// size fits the destination's size in device pixels most closely without enlarging,
// else the largest; ties go to the earlier representation.
#pragma once

#include <cstddef>
#include <span>

#include "objc/types.h"

namespace voq::appkit {

struct RepresentationPixels {
  NSInteger pixelsWide = 0;  // 0 (or less) for a representation that has no pixel grid
  NSInteger pixelsHigh = 0;
};

// Index of the best candidate for a destination of deviceWidth x deviceHeight pixels;
// candidates without a pixel grid render at any size and count as an exact fit.
// Returns candidates.size() when there are none.
VOQ_EXPORT size_t bestRepresentationIndex(std::span<const RepresentationPixels> candidates,
                                          double deviceWidth, double deviceHeight);

}  // namespace voq::appkit
