#include "appkit/ns_image_rep_selection.h"

#include <cmath>

namespace voq::appkit {

namespace {

// Orders candidates: any that covers the destination beats any that does not; among
// covering ones the smaller pixel count wins (less to throw away), among the others
// the larger (less to invent).
struct Fit {
  bool covers;
  double area;

  bool betterThan(const Fit& other) const {
    if (covers != other.covers) return covers;
    return covers ? area < other.area : area > other.area;
  }
};

}  // namespace

size_t bestRepresentationIndex(std::span<const RepresentationPixels> candidates, double deviceWidth,
                               double deviceHeight) {
  // Rounding in the caller's transform must not turn an exact fit into a shortfall.
  constexpr double kSlack = 1e-3;
  const double w = std::isfinite(deviceWidth) ? std::fabs(deviceWidth) : 0;
  const double h = std::isfinite(deviceHeight) ? std::fabs(deviceHeight) : 0;
  size_t best = candidates.size();
  Fit bestFit{};
  for (size_t i = 0; i < candidates.size(); ++i) {
    const RepresentationPixels& c = candidates[i];
    Fit fit;
    if (c.pixelsWide <= 0 || c.pixelsHigh <= 0) {
      fit = {true, w * h};
    } else {
      const double pw = double(c.pixelsWide), ph = double(c.pixelsHigh);
      fit = {pw + kSlack >= w && ph + kSlack >= h, pw * ph};
    }
    if (best == candidates.size() || fit.betterThan(bestFit)) {
      best = i;
      bestFit = fit;
    }
  }
  return best;
}

}  // namespace voq::appkit
