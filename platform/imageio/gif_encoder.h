// GIF writing through giflib: at most 256 colours per frame (exact when the frame has
// no more, else median cut with error diffusion) and one transparent index; an
// animation writes every frame with its delay, and the loop count.
#pragma once

#include "imageio/imageio_api.h"

#include <optional>
#include <span>

#include "imageio/animation.h"
#include "imageio/codec.h"

namespace voq::imageio {

// Honours rgbColorTable (the palette to map to) and ditherTransparency (coverage is
// diffused into a pattern of transparent pixels instead of cut at one half).
VOQ_IMAGEIO_API EncodedData encodeGIF(const PixelBuffer& pixels, const ImageProperties& properties);

struct GifFrame {
  const PixelBuffer* pixels;
  double duration;  // seconds, written in hundredths
};
// An animation of the frames, each with its own colour table, on a screen as large as
// the largest; loopCount as the NETSCAPE2.0 extension (0: forever; none: shown once).
// The properties apply to every frame.
VOQ_IMAGEIO_API EncodedData encodeGIFFrames(std::span<const GifFrame> frames,
                                            std::optional<int> loopCount,
                                            const ImageProperties& properties);
// Every frame of the animation with its duration, and its loop count.
VOQ_IMAGEIO_API EncodedData encodeGIFAnimation(Animation& animation,
                                               const ImageProperties& properties);

}  // namespace voq::imageio
