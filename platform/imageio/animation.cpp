#include "imageio/animation.h"

#include <algorithm>
#include <cstdint>

#include "imageio/decode_limits.h"

namespace voq::imageio {

std::optional<DecodedImage> animationFrame(const std::shared_ptr<Animation>& anim, int frame,
                                           bool keepAnimation) {
  DecodedImage image;
  if (!anim->renderFrame(frame, &image.pixels)) return std::nullopt;
  ImageProperties& p = image.properties;
  p.frameCount = anim->frameCount();
  p.currentFrame = frame;
  p.currentFrameDuration = anim->frameDuration(frame);
  p.loopCount = anim->loopCount();
  if (keepAnimation) image.animation = anim;
  return image;
}

std::vector<DecodedImage> animationFrames(const std::shared_ptr<Animation>& anim) {
  std::vector<DecodedImage> out;
  // Every frame is a full screen: all of them together fit one image's bytes, or the
  // image is refused before any frame is drawn.
  DecodeBudget budget;
  const uint64_t frameBytes = anim->layout().totalBytes();
  const uint64_t frames = uint64_t(std::max(anim->frameCount(), 0));
  if (frameBytes && frames > UINT64_MAX / frameBytes) return out;
  if (!budget.take(frames * frameBytes)) return out;
  for (int i = 0; i < anim->frameCount(); ++i) {
    auto image = animationFrame(anim, i, false);
    if (!image) break;
    out.push_back(std::move(*image));
  }
  return out;
}

}  // namespace voq::imageio
