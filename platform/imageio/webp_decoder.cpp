#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imageio/animation.h"
#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"
#include "imageio/embedded_exif.h"
#include "imageio/webp_codec.h"

namespace voq::imageio {
namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxDeleter>;
using AnimDecoder = std::unique_ptr<WebPAnimDecoder, DemuxDeleter>;

struct FrameInfo {
  int duration;  // milliseconds
};

const char* statusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "unsupported feature";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "the data ends early";
    default:
      return "cannot be decoded";
  }
}

// What the container says, read before any pixel is decoded.
struct Container {
  uint32_t width = 0, height = 0;
  bool animated = false;
  bool alpha = false;  // some pixel may be transparent
  int loopCount = 0;
  std::vector<FrameInfo> frames;
  ImageProperties properties;  // exif, orientation, iccProfile
};

std::optional<Container> readContainer(Bytes bytes) {
  WebPData data{bytes.data(), bytes.size()};
  Demuxer demux(WebPDemux(&data));
  if (!demux) {
    noteDamage("the RIFF container cannot be read");
    return std::nullopt;
  }
  Container c;
  c.width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  c.height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  const uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
  c.animated = flags & ANIMATION_FLAG;
  c.loopCount = int(WebPDemuxGetI(demux.get(), WEBP_FF_LOOP_COUNT));
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) {
    noteDamage("no frame");
    return std::nullopt;
  }
  do {
    if (c.frames.size() >= decodeLimits().maxFrames) break;
    c.frames.push_back({frame.duration});
    // Canvas that a frame leaves uncovered or clears stays transparent.
    const bool covers = frame.x_offset == 0 && frame.y_offset == 0 &&
                        uint32_t(frame.width) == c.width && uint32_t(frame.height) == c.height;
    if (frame.has_alpha || !covers ||
        (frame.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND && frame.frame_num < frame.num_frames))
      c.alpha = true;
  } while (WebPDemuxNextFrame(&frame));
  WebPDemuxReleaseIterator(&frame);

  WebPChunkIterator chunk;
  // Metadata past the limit is left out.
  if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) {
    if (!fitsMetadataLimit(chunk.chunk.size)) {
    } else if (int o = readExifBlock({chunk.chunk.bytes, chunk.chunk.size}, &c.properties))
      c.properties.orientation = o;
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  if (WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk)) {
    if (fitsMetadataLimit(chunk.chunk.size))
      c.properties.iccProfile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  return c;
}

// The decode limits, from the container alone: our buffer, and for animations the
// two RGBA canvases libwebp keeps.
std::optional<PixelLayout> layoutWithinLimits(const Container& c) {
  if (c.animated && !fitsLimits(c.width, c.height, 32)) return std::nullopt;
  return meshedLayout(c.width, c.height, ColorModel::RGB, c.alpha, 8);
}

std::optional<DecodedImage> decodeStill(Bytes bytes, const Container& c) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return std::nullopt;
  if (VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
      status != VP8_STATUS_OK) {
    noteDamage(statusText(status));
    return std::nullopt;
  }
  // The bitstream's own size and alpha, which a VP8X header may contradict.
  Container still = c;
  still.width = uint32_t(config.input.width);
  still.height = uint32_t(config.input.height);
  still.alpha = config.input.has_alpha;
  auto layout = layoutWithinLimits(still);
  if (!layout) return std::nullopt;
  DecodedImage image;
  image.pixels.layout = *layout;
  if (!image.pixels.allocate()) return std::nullopt;
  WebPDecBuffer& out = config.output;
  out.colorspace = layout->hasAlpha ? MODE_RGBA : MODE_RGB;
  out.is_external_memory = 1;
  out.u.RGBA.rgba = image.pixels.bytes.data();
  out.u.RGBA.stride = int(layout->bytesPerRow);
  out.u.RGBA.size = layout->totalBytes();
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&out);
  if (status != VP8_STATUS_OK) {
    noteDamage(statusText(status));
    return std::nullopt;
  }
  image.properties = c.properties;
  return image;
}

// The frames of an animated WebP, composed by libwebp's animation decoder over a copy
// of the file.
class WebPAnimation : public Animation {
 public:
  static std::shared_ptr<WebPAnimation> decode(Bytes bytes, Container c) {
    auto anim = std::make_shared<WebPAnimation>();
    anim->file_.assign(bytes.begin(), bytes.end());
    anim->info_ = std::move(c);
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return nullptr;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    WebPData data{anim->file_.data(), anim->file_.size()};
    anim->decoder_.reset(WebPAnimDecoderNew(&data, &options));
    if (!anim->decoder_) {
      noteDamage("the animation cannot be read");
      return nullptr;
    }
    return anim;
  }

  int frameCount() const override { return int(info_.frames.size()); }
  double frameDuration(int frame) const override {
    return frame < 0 || frame >= frameCount() ? 0 : info_.frames[frame].duration / 1000.0;
  }
  std::optional<int> loopCount() const override { return info_.loopCount; }
  PixelLayout layout() const override {
    return *meshedLayout(info_.width, info_.height, ColorModel::RGB, info_.alpha, 8, false);
  }

  bool renderFrame(int frame, PixelBuffer* out) override {
    if (frame < 0 || frame >= frameCount()) return false;
    const PixelLayout l = layout();
    if (!out->bytes || out->bytes.size() < l.totalBytes()) {
      out->layout = l;
      if (!out->allocate()) return false;
    }
    out->layout = l;
    if (next_ > frame) {
      WebPAnimDecoderReset(decoder_.get());
      next_ = 0;
    }
    uint8_t* canvas = nullptr;
    for (int timestamp; next_ <= frame; ++next_)
      if (!WebPAnimDecoderGetNext(decoder_.get(), &canvas, &timestamp)) {
        noteDamage("frame " + std::to_string(next_ + 1) + " cannot be decoded");
        return false;
      }
    for (uint32_t y = 0; y < l.height; ++y) {
      const uint8_t* src = canvas + size_t(y) * l.width * 4;
      uint8_t* row = out->row(y);
      if (l.hasAlpha) {
        std::memcpy(row, src, size_t(l.width) * 4);
      } else {
        for (uint32_t x = 0; x < l.width; ++x, src += 4, row += 3) std::memcpy(row, src, 3);
      }
    }
    return true;
  }

 private:
  std::vector<uint8_t> file_;
  Container info_;
  AnimDecoder decoder_;
  int next_ = 0;  // the frame WebPAnimDecoderGetNext gives next
};

std::shared_ptr<WebPAnimation> animationOf(Bytes bytes, Container c) {
  if (!layoutWithinLimits(c)) return nullptr;
  return WebPAnimation::decode(bytes, std::move(c));
}

void addContainerProperties(const Container& c, DecodedImage* image) {
  ImageProperties& p = image->properties;
  p.orientation = c.properties.orientation;
  p.exif = c.properties.exif;
  p.iccProfile = c.properties.iccProfile;
}

}  // namespace

bool matchesWebP(Bytes bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

std::optional<DecodedImage> decodeWebP(Bytes bytes) {
  auto c = readContainer(bytes);
  if (!c) return std::nullopt;
  if (!c->animated) return decodeStill(bytes, *c);
  auto anim = animationOf(bytes, *c);
  if (!anim) return std::nullopt;
  auto image = animationFrame(anim, 0, true);
  if (image) addContainerProperties(*c, &*image);
  return image;
}

std::vector<DecodedImage> decodeWebPFrames(Bytes bytes) {
  std::vector<DecodedImage> out;
  auto c = readContainer(bytes);
  if (!c) return out;
  if (!c->animated) {
    if (auto image = decodeStill(bytes, *c)) out.push_back(std::move(*image));
    return out;
  }
  auto anim = animationOf(bytes, *c);
  if (!anim) return out;
  out = animationFrames(anim);
  for (DecodedImage& image : out) addContainerProperties(*c, &image);
  return out;
}

}  // namespace voq::imageio
