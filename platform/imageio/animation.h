// The frames of an animated image (GIF, WebP), drawn on demand: each frame is the
// whole screen as it looks while that frame shows. A bitmap representation keeps its
// image's animation so that another frame can be shown later (NSImageCurrentFrame).
#pragma once

#include "imageio/imageio_api.h"

#include <memory>
#include <optional>
#include <vector>

#include "imageio/codec.h"

namespace voq::imageio {

class VOQ_IMAGEIO_API Animation {
 public:
  virtual ~Animation() = default;
  virtual int frameCount() const = 0;
  // Seconds; 0 for a frame that is not one.
  virtual double frameDuration(int frame) const = 0;
  // 0 = forever; nullopt when the file does not say (played once).
  virtual std::optional<int> loopCount() const = 0;
  // The layout renderFrame fills: 8-bit RGB or RGBA, not premultiplied.
  virtual PixelLayout layout() const = 0;
  // Draws the screen as it looks while frame is shown, into out (allocated when it
  // holds too few bytes). Frames in order are cheap; going back replays from the first.
  virtual bool renderFrame(int frame, PixelBuffer* out) = 0;
};

// The frame as a decoded image with the animation's properties (frame count, current
// frame, its duration, loop count); with keepAnimation the image holds the animation.
VOQ_IMAGEIO_API std::optional<DecodedImage> animationFrame(const std::shared_ptr<Animation>& anim,
                                                           int frame, bool keepAnimation);
// Every frame, as long as all of them together stay within one buffer's limit.
VOQ_IMAGEIO_API std::vector<DecodedImage> animationFrames(const std::shared_ptr<Animation>& anim);

}  // namespace voq::imageio
