// WebP through libwebp: lossy (VP8) and lossless (VP8L) images, alpha, animations.
#pragma once

#include "imageio/imageio_api.h"

#include "imageio/codec.h"

namespace voq::imageio {

// A RIFF file of form WEBP.
VOQ_IMAGEIO_API bool matchesWebP(Bytes bytes);
// RGB 8, or RGBA 8 (not premultiplied) for images with alpha; an animation's first
// frame, with the frames kept for NSImageCurrentFrame. Properties: exif, orientation
// (not applied), iccProfile; for animations frameCount, currentFrame,
// currentFrameDuration and loopCount. A file cut short gives nullopt.
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeWebP(Bytes bytes);
// Every frame of an animation, each composed on the canvas; the one image of others.
VOQ_IMAGEIO_API std::vector<DecodedImage> decodeWebPFrames(Bytes bytes);

}  // namespace voq::imageio
