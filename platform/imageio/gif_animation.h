// The frames of a GIF and their composition on the logical screen: each frame is
// drawn over what the earlier frames and their disposal methods left, as browsers
// show it (the screen starts transparent; "restore to background" clears to
// transparent).
#pragma once

#include "imageio/imageio_api.h"

#include <memory>
#include <optional>
#include <vector>

#include "imageio/animation.h"
#include "imageio/codec.h"

namespace voq::imageio {

class VOQ_IMAGEIO_API GifAnimation : public Animation {
 public:
  // Reads every frame; nullptr (with the failure noted) when the data is not a GIF,
  // holds no decodable row or needs more than the limits allow: the screen, the
  // drawing canvas, one frame drawn and every frame's pixels count against one image's
  // bytes. Frames are clipped to the logical screen; a frame cut short keeps its rows
  // (the others stay blank, never written). Frames past the frame limit are not read.
  static std::shared_ptr<GifAnimation> decode(Bytes bytes);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  int frameCount() const override { return static_cast<int>(frames_.size()); }
  // True when some frame may leave pixels uncovered or transparent.
  bool hasAlpha() const { return hasAlpha_; }
  double frameDuration(int frame) const override;
  std::optional<int> loopCount() const override { return loopCount_; }
  // The global colour table (or the first frame's local one), packed RGB.
  const std::vector<uint8_t>& colorTable() const { return colorTable_; }

  // RGBA when some frame leaves pixels uncovered or transparent, RGB otherwise.
  PixelLayout layout() const override;
  bool renderFrame(int frame, PixelBuffer* out) override;

 private:
  struct Frame {
    uint32_t left = 0, top = 0, width = 0, height = 0;  // clipped to the screen
    ByteBuffer indices;               // width * rows, blank until the first row arrives
    std::vector<uint8_t> rowDecoded;  // per row, 0 or 1
    uint8_t palette[256 * 3] = {};
    int paletteSize = 0;
    int transparent = -1;
    int disposal = 0;
    int delay = 0;  // hundredths of a second
  };

  friend struct GifReader;

 public:
  // What drawing a frame needs, without its storage.
  struct FrameView {
    uint32_t left, top, width, height;
    const uint8_t* indices;
    const uint8_t* rowDecoded;
    const uint8_t* palette;
    int paletteSize, transparent;
  };

 private:
  static FrameView view(const Frame& f);
  void drawFrame(const Frame& f);
  void dispose(const Frame& f);

  uint32_t width_ = 0, height_ = 0;
  bool hasAlpha_ = false;
  std::optional<int> loopCount_;
  std::vector<uint8_t> colorTable_;
  std::vector<Frame> frames_;

  // The screen before frame next_ is drawn, RGBA, and the copy that "restore to
  // previous" needs.
  ByteBuffer canvas_;
  ByteBuffer saved_;
  int next_ = 0;
};

// GIF87a or GIF89a.
VOQ_IMAGEIO_API bool matchesGIF(Bytes bytes);
// The first frame (or every frame) as decoded images with the GIF properties.
VOQ_IMAGEIO_API std::optional<DecodedImage> decodeGIF(Bytes bytes);
VOQ_IMAGEIO_API std::vector<DecodedImage> decodeGIFFrames(Bytes bytes);

}  // namespace voq::imageio
