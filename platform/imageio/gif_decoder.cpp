/*
 * Parses a GIF held in memory with giflib into palette-indexed frames, and turns those into RGB or
 * RGBA pixels only when a frame is asked for. Decoding walks the records in file order: a graphics
 * control extension is held until the image that follows it takes it, and damage ends the walk but
 * keeps the frames already gathered. Rendering replays frames on a persistent RGBA canvas, so
 * canvas_, saved_ and next_ must change together. Going forward continues from the canvas; going
 * back starts again at frame 0. The free functions at the end wrap both steps for the format
 * table.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/gif_animation.h"

namespace voq::imageio {
namespace {

// giflib keeps a pointer to this as UserData, so it must outlive the open GifFileType. pos never
// passes size.
struct GifInput {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int gifRead(GifFileType* gif, GifByteType* out, int n) {
  auto* in = static_cast<GifInput*>(gif->UserData);
  // The clamp keeps a negative n from becoming a huge size_t. Near the end the count comes out
  // short, for example 3 when 10 bytes are asked for and 3 remain, which giflib treats as a read
  // failure.
  size_t count = std::min(static_cast<size_t>(std::max(n, 0)), in->size - in->pos);
  std::memcpy(out, in->data + in->pos, count);
  in->pos += count;
  return static_cast<int>(count);
}

// Closes the giflib handle on every return path of decode(); gif is null when opening failed.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int err;
    if (gif) DGifCloseFile(gif, &err);
  }
};

// out needs room for 768 bytes. Entries past *size are left untouched, and a missing map gives
// size 0.
void copyPalette(const ColorMapObject* map, uint8_t* out, int* size) {
  *size = 0;
  if (!map || !map->Colors) return;
  int n = std::clamp(map->ColorCount, 0, 256);
  for (int i = 0; i < n; ++i) {
    out[i * 3] = map->Colors[i].Red;
    out[i * 3 + 1] = map->Colors[i].Green;
    out[i * 3 + 2] = map->Colors[i].Blue;
  }
  *size = n;
}

// Code 0 and codes giflib has no text for both give the general message, so the result is never
// built from a null pointer.
std::string gifError(int code) {
  const char* text = code ? GifErrorString(code) : nullptr;
  return text ? text : "unreadable GIF records";
}

}  // namespace

// Reads the records of a GIF into a GifAnimation.
struct GifReader {
  GifAnimation& anim;
  GifFileType* gif;
  // The latest graphics control block, waiting for its image. havePending is cleared once a frame
  // takes it, so its delay, disposal and transparency do not leak into later frames.
  GraphicsControlBlock pending{};
  bool havePending = false;
  DecodeBudget& budget;
  bool refused = false;  // over the budget: the whole image is refused

  // Walks all sub-blocks of one extension; block[0] is the length and the data starts at block[1].
  // False means the record stream broke and reading must stop.
  bool readExtension() {
    int code;
    GifByteType* block;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    bool netscape = false;
    bool first = true;
    while (block) {
      if (code == GRAPHICS_EXT_FUNC_CODE && first) {
        if (DGifExtensionToGCB(block[0], block + 1, &pending) == GIF_OK) havePending = true;
      } else if (code == APPLICATION_EXT_FUNC_CODE) {
        // The first sub-block names the application and a later one carries the count, low byte
        // first: 44 and 1 give 44 + 256 = 300. The first count found in the file wins.
        if (first)
          netscape = block[0] == 11 && (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                                        std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
        else if (netscape && block[0] >= 3 && block[1] == 1 && !anim.loopCount_)
          anim.loopCount_ = block[2] | block[3] << 8;
      }
      first = false;
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
  }

  // Reads one image; false when its data ends early (the rows read so far are kept).
  bool readImage() {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0) return false;
    if (anim.frames_.size() >= decodeLimits().maxFrames) return false;
    GifAnimation::Frame f;
    const uint64_t left = static_cast<uint64_t>(std::max(d.Left, 0));
    const uint64_t top = static_cast<uint64_t>(std::max(d.Top, 0));
    // Clipping keeps left + width within the screen: on a screen 100 wide, a frame at 90 with
    // width 30 is stored 10 wide. A frame starting beyond the edge gets width 0.
    f.left = static_cast<uint32_t>(std::min<uint64_t>(left, anim.width_));
    f.top = static_cast<uint32_t>(std::min<uint64_t>(top, anim.height_));
    f.width = static_cast<uint32_t>(std::min<uint64_t>(d.Width, anim.width_ - f.left));
    f.height = static_cast<uint32_t>(std::min<uint64_t>(d.Height, anim.height_ - f.top));
    copyPalette(d.ColorMap ? d.ColorMap : gif->SColorMap, f.palette, &f.paletteSize);
    if (havePending) {
      f.transparent = pending.TransparentColor;
      f.disposal = pending.DisposalMode;
      f.delay = pending.DelayTime;
      havePending = false;
    }
    const uint64_t clipped = uint64_t(f.width) * f.height;
    // Charged before any pixels are allocated, from the clipped size. Refusal discards the whole
    // image, unlike damaged data, which keeps earlier frames.
    if (!budget.take(clipped)) {
      refused = true;
      return false;
    }
    f.rowDecoded.assign(f.height, 0);
    // giflib delivers full unclipped lines, so this is sized by the file's width and not by
    // f.width.
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));

    // Rows come in file order; interlaced images send every 8th row first, and so on.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    // With 10 interlaced rows the passes deliver 0 8, then 4, then 2 6, then 1 3 5 7 9.
    const int passes = d.Interlace ? 4 : 1;
    bool complete = true;
    for (int pass = 0; pass < passes && complete; ++pass) {
      int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int y = start; y < d.Height; y += step) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) {
          complete = false;
          break;
        }
        uint64_t screenY = top + static_cast<uint64_t>(y);
        // A row outside the screen is dropped only after it was read, because the compressed data
        // has to be consumed in order to reach the next row.
        if (screenY >= anim.height_ || left >= anim.width_) continue;
        uint32_t row = static_cast<uint32_t>(screenY - f.top);
        // Storage waits for the first visible row, so a frame without one costs no index memory.
        // Rows that never arrive stay zero, and rowDecoded keeps them from being painted as colour
        // 0.
        if (!f.indices) {
          f.indices = ByteBuffer::allocate(size_t(clipped), true);
          if (!f.indices) {
            noteOutOfMemory(clipped);
            refused = true;
            return false;
          }
        }
        std::memcpy(f.indices.data() + size_t(row) * f.width, line.data(), f.width);
        f.rowDecoded[row] = 1;
      }
    }
    bool any = std::find(f.rowDecoded.begin(), f.rowDecoded.end(), 1) != f.rowDecoded.end();
    // Set once for the whole animation, since all frames share one layout. An incomplete frame
    // counts too, as its missing rows may show through.
    if (f.transparent >= 0 || f.disposal == DISPOSE_BACKGROUND || f.width < anim.width_ ||
        f.height < anim.height_ || !complete)
      anim.hasAlpha_ = true;
    // A complete frame that lies wholly off the screen is kept although it has no pixels, because
    // its delay still counts in the timing. A frame cut short before any visible row is dropped.
    if (any || (complete && clipped == 0)) anim.frames_.push_back(std::move(f));
    return complete;
  }
};

std::shared_ptr<GifAnimation> GifAnimation::decode(Bytes bytes) {
  if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF", 3) != 0) return nullptr;
  GifInput input{bytes.data(), bytes.size(), 0};
  int err = 0;
  // If opening fails, the closer holds null and err carries the reason.
  GifCloser closer{DGifOpen(&input, gifRead, &err)};
  GifFileType* gif = closer.gif;
  if (!gif) {
    noteDamage(gifError(err), input.pos);
    return nullptr;
  }
  if (gif->SWidth <= 0 || gif->SHeight <= 0) {
    noteDamage("an empty logical screen");
    return nullptr;
  }
  size_t screenBytes = 0;
  if (!fitsLimits(static_cast<uint64_t>(gif->SWidth), static_cast<uint64_t>(gif->SHeight), 32,
                  nullptr, &screenBytes))
    return nullptr;
  // The canvas that frames are drawn on and the frame drawn from it.
  DecodeBudget budget;
  if (!budget.take(screenBytes) || !budget.take(screenBytes)) return nullptr;
  auto anim = std::make_shared<GifAnimation>();
  anim->width_ = static_cast<uint32_t>(gif->SWidth);
  anim->height_ = static_cast<uint32_t>(gif->SHeight);
  if (gif->SColorMap) {
    uint8_t table[256 * 3];
    int n;
    copyPalette(gif->SColorMap, table, &n);
    anim->colorTable_.assign(table, table + n * 3);
  }
  GifReader reader{*anim, gif, {}, false, budget};
  bool done = false;
  while (!done) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE:
        // False also covers the frame limit and a frame with no size. Frames read before it remain
        // usable unless the reader was refused.
        if (!reader.readImage()) done = true;
        break;
      case EXTENSION_RECORD_TYPE:
        if (!reader.readExtension()) done = true;
        break;
      case TERMINATE_RECORD_TYPE:
      default:
        done = true;
    }
  }
  if (reader.refused) return nullptr;
  if (anim->frames_.empty()) {
    noteDamage(gif->Error ? gifError(gif->Error) : "no frame with pixels", input.pos);
    return nullptr;
  }
  if (anim->colorTable_.empty()) {
    const Frame& f = anim->frames_.front();
    anim->colorTable_.assign(f.palette, f.palette + f.paletteSize * 3);
  }
  return anim;
}

// A delay of 7 gives 0.07 seconds; an index out of range gives 0.
double GifAnimation::frameDuration(int frame) const {
  if (frame < 0 || frame >= frameCount()) return 0;
  return frames_[frame].delay / 100.0;
}

PixelLayout GifAnimation::layout() const {
  PixelLayout l;
  l.width = width_;
  l.height = height_;
  l.model = ColorModel::RGB;
  l.hasAlpha = hasAlpha_;
  l.bitsPerSample = 8;
  l.samplesPerPixel = hasAlpha_ ? 4 : 3;
  l.bitsPerPixel = l.samplesPerPixel * 8;
  // Rows are packed without padding: a width of 5 gives 20 bytes with alpha and 15 without.
  l.bytesPerRow = size_t(width_) * l.samplesPerPixel;
  return l;
}

// Draws a frame's pixels over a screen of 8-bit samples, 3 or 4 per pixel.
static void drawOver(const GifAnimation::FrameView& f, uint8_t* screen, size_t stride,
                     int channels) {
  // No visible row ever arrived, so there is nothing to draw.
  if (!f.indices) return;
  for (uint32_t y = 0; y < f.height; ++y) {
    if (!f.rowDecoded[y]) continue;
    const uint8_t* src = f.indices + size_t(y) * f.width;
    uint8_t* dst = screen + size_t(f.top + y) * stride + size_t(f.left) * channels;
    for (uint32_t x = 0; x < f.width; ++x, dst += channels) {
      int i = src[x];
      // Indices past the colour table draw nothing, like the transparent one.
      if (i == f.transparent || i >= f.paletteSize) continue;
      dst[0] = f.palette[i * 3];
      dst[1] = f.palette[i * 3 + 1];
      dst[2] = f.palette[i * 3 + 2];
      if (channels == 4) dst[3] = 255;
    }
  }
}

// Borrows pointers into the frame, so the view is valid only while that frame stays in place.
GifAnimation::FrameView GifAnimation::view(const Frame& f) {
  return {f.left,
          f.top,
          f.width,
          f.height,
          f.indices ? f.indices.data() : nullptr,
          f.rowDecoded.data(),
          f.palette,
          f.paletteSize,
          f.transparent};
}

void GifAnimation::drawFrame(const Frame& f) {
  drawOver(view(f), canvas_.data(), size_t(width_) * 4, 4);
}

// Prepares the canvas for the following frame. Background clears just this frame's rectangle;
// previous swaps back the copy renderFrame took before drawing. Other disposal values leave the
// drawing as it is.
void GifAnimation::dispose(const Frame& f) {
  if (f.disposal == DISPOSE_BACKGROUND) {
    for (uint32_t y = 0; y < f.height; ++y)
      std::memset(canvas_.data() + (size_t(f.top + y) * width_ + f.left) * 4, 0,
                  size_t(f.width) * 4);
  } else if (f.disposal == DISPOSE_PREVIOUS && saved_) {
    std::swap(canvas_, saved_);
  }
}

// Works forward from next_: after frame 4, asking for 6 draws 5 and 6, while asking for 2 replays
// 0 to 2. It changes shared canvas state, so calls on one object must not overlap.
bool GifAnimation::renderFrame(int frame, PixelBuffer* out) {
  if (frame < 0 || frame >= frameCount()) return false;
  const PixelLayout l = layout();
  // Records that the buffer was just allocated blank, which spares the single-frame path a second
  // clear. The multi-frame path overwrites every pixel anyway.
  bool blank = false;
  if (!out->bytes || out->bytes.size() < l.totalBytes()) {
    out->layout = l;
    if (!out->allocate(true)) return false;
    blank = true;
  }
  out->layout = l;
  if (frameCount() == 1) {
    // A still image needs no screen of its own: draw straight into the output.
    if (!blank) std::memset(out->bytes.data(), 0, l.totalBytes());
    drawOver(view(frames_[0]), out->bytes.data(), l.bytesPerRow, l.samplesPerPixel);
    return true;
  }
  const size_t pixels = size_t(width_) * height_;
  if (!canvas_ || next_ > frame) {
    canvas_ = ByteBuffer::allocate(pixels * 4, true);
    if (!canvas_) return false;
    next_ = 0;
  }
  // Replay up to the frame; each frame's disposal applies before the next is drawn.
  for (; next_ <= frame; ++next_) {
    const Frame& f = frames_[next_];
    // The copy must be taken before the frame is drawn, since it is what dispose() brings back.
    // For other disposals the copy is released to save a screen's worth of memory.
    if (f.disposal == DISPOSE_PREVIOUS) {
      if (!saved_ || saved_.size() != canvas_.size())
        saved_ = ByteBuffer::allocate(canvas_.size(), false);
      if (!saved_) return false;
      std::memcpy(saved_.data(), canvas_.data(), canvas_.size());
    } else {
      saved_ = ByteBuffer();
    }
    drawFrame(f);
    // The requested frame is left undisposed here so that the output shows it; its disposal
    // follows after the copy below.
    if (next_ == frame) break;
    dispose(f);
  }
  const uint8_t* c = canvas_.data();
  for (uint32_t y = 0; y < height_; ++y) {
    uint8_t* row = out->row(y);
    const uint8_t* s = c + size_t(y) * width_ * 4;
    if (hasAlpha_) {
      std::memcpy(row, s, size_t(width_) * 4);
    } else {
      for (uint32_t x = 0; x < width_; ++x) {
        row[x * 3] = s[x * 4];
        row[x * 3 + 1] = s[x * 4 + 1];
        row[x * 3 + 2] = s[x * 4 + 2];
      }
    }
  }
  dispose(frames_[frame]);
  // The canvas now stands as it must before the next frame, so playing in order draws one frame
  // per call.
  next_ = frame + 1;
  return true;
}

namespace {

std::optional<DecodedImage> frameImage(const std::shared_ptr<GifAnimation>& anim, int frame,
                                       bool keepAnimation) {
  auto image = animationFrame(anim, frame, keepAnimation);
  // Carries the colour table with the pixels; encodeGIF builds its palette from this property when
  // it is not empty.
  if (image) image->properties.rgbColorTable = anim->colorTable();
  return image;
}

}  // namespace

// Compares all six signature bytes, whereas decode() itself checks only the first three.
bool matchesGIF(Bytes bytes) {
  return startsWith(bytes, {'G', 'I', 'F', '8', '7', 'a'}) ||
         startsWith(bytes, {'G', 'I', 'F', '8', '9', 'a'});
}

std::optional<DecodedImage> decodeGIF(Bytes bytes) {
  auto anim = GifAnimation::decode(bytes);
  if (!anim) return std::nullopt;
  return frameImage(anim, 0, true);
}

std::vector<DecodedImage> decodeGIFFrames(Bytes bytes) {
  auto anim = GifAnimation::decode(bytes);
  if (!anim) return {};
  std::vector<DecodedImage> out = animationFrames(anim);
  for (DecodedImage& image : out) image.properties.rgbColorTable = anim->colorTable();
  return out;
}

}  // namespace voq::imageio
