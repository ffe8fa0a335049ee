#include "imageio/animation.h"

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
  // Every frame is a full screen: all of them together stay within one buffer's limit.
  const uint64_t budget = decodeLimits().maxBytes;
  uint64_t used = 0;
  for (int i = 0; i < anim->frameCount(); ++i) {
    used += anim->layout().totalBytes();
    if (used > budget) break;
    auto image = animationFrame(anim, i, false);
    if (!image) break;
    out.push_back(std::move(*image));
  }
  return out;
}

}  // namespace voq::imageio
