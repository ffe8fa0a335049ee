// The baselines of the later formats: OpenJPEG, libwebp, libheif and libavif called
// directly, each decoding into 8-bit interleaved RGB in memory as the rep does (and
// as the libraries' own tools do before they write their output).
#include <avif/avif.h>
#include <libheif/heif.h>
#include <openjpeg.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>

#include "raw_codecs.h"

namespace voq::bench {
namespace {

// OpenJPEG -----------------------------------------------------------------
struct Memory {
  // Reading uses in and size, writing uses out; pos is the cursor for both. The data belongs to
  // the caller.
  const uint8_t* in = nullptr;
  size_t size = 0, pos = 0;
  std::vector<uint8_t>* out = nullptr;
};
OPJ_SIZE_T opjRead(void* buf, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<Memory*>(user);
  // OpenJPEG takes -1, not 0, as the end of the stream. For a 100000-byte input read in blocks of
  // 65536, the calls return 65536, 34464 and then -1. The test is >= because a skip can carry pos
  // past the end.
  if (m->pos >= m->size) return OPJ_SIZE_T(-1);
  const size_t c = std::min<size_t>(n, m->size - m->pos);
  std::memcpy(buf, m->in + m->pos, c);
  m->pos += c;
  return c;
}
OPJ_SIZE_T opjWrite(void* buf, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<Memory*>(user);
  // Writes after a seek back overwrite in place, as when OpenJPEG fills in a box length once it
  // knows it; only the part beyond the end makes the vector grow.
  if (m->pos + n > m->out->size()) m->out->resize(m->pos + n);
  std::memcpy(m->out->data() + m->pos, buf, n);
  m->pos += n;
  return n;
}
// Returns n to report success. When writing, a skip leaves room for a header that is written
// later; the bytes skipped over become zeros when the next write resizes the vector.
OPJ_OFF_T opjSkip(OPJ_OFF_T n, void* user) {
  static_cast<Memory*>(user)->pos += size_t(n);
  return n;
}
OPJ_BOOL opjSeek(OPJ_OFF_T to, void* user) {
  static_cast<Memory*>(user)->pos = size_t(to);
  return OPJ_TRUE;
}
void opjQuiet(const char*, void*) {}

// Joins a Memory to an OpenJPEG stream with a 64 KB buffer. The stream keeps the pointer m without
// owning it (no free function is given), so m must outlive the stream.
opj_stream_t* opjStream(Memory* m, bool input) {
  opj_stream_t* s = opj_stream_create(1 << 16, input);
  opj_stream_set_user_data(s, m, nullptr);
  if (input) {
    // OpenJPEG cannot ask the callbacks for the size, and uses this length to work out how many
    // bytes are left.
    opj_stream_set_user_data_length(s, m->size);
    opj_stream_set_read_function(s, opjRead);
  } else {
    opj_stream_set_write_function(s, opjWrite);
  }
  opj_stream_set_skip_function(s, opjSkip);
  opj_stream_set_seek_function(s, opjSeek);
  return s;
}

// With the messages dropped, failures show only in the return values of the calls.
void opjSilence(opj_codec_t* c) {
  opj_set_info_handler(c, opjQuiet, nullptr);
  opj_set_warning_handler(c, opjQuiet, nullptr);
  opj_set_error_handler(c, opjQuiet, nullptr);
}

heif_error heifAppend(heif_context*, const void* data, size_t n, void* user) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
  return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

}  // namespace

bool rawDecodeJP2(const std::vector<uint8_t>& in, RawImage* out) {
  Memory m{in.data(), in.size()};
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
  opjSilence(codec);
  opj_dparameters_t p;
  opj_set_default_decoder_parameters(&p);
  opj_setup_decoder(codec, &p);
  opj_stream_t* stream = opjStream(&m, true);
  opj_image_t* image = nullptr;
  // The order matters: opj_read_header creates the image that opj_decode fills, and numcomps is
  // read last because image is null until the header has been read. A greyscale file, with one
  // component, gives false.
  bool ok = opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
            opj_end_decompress(codec, stream) && image->numcomps >= 3;
  if (ok) {
    out->width = image->comps[0].w;
    out->height = image->comps[0].h;
    out->channels = 3;
    out->pixels.resize(size_t(out->width) * out->height * 3);
    const size_t n = size_t(out->width) * out->height;
    for (int c = 0; c < 3; ++c) {
      const OPJ_INT32* src = image->comps[c].data;
      // Turns the separate planes into interleaved RGB: sample 2 of component 1 goes to byte 7.
      // The samples are 32-bit integers, and a bare cast would wrap 256 to 0 where the clamp gives
      // 255.
      for (size_t i = 0; i < n; ++i) out->pixels[i * 3 + c] = uint8_t(std::clamp(src[i], 0, 255));
    }
  }
  // Reached on failure too. The image may then be null, which opj_image_destroy accepts.
  opj_image_destroy(image);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  return ok;
}

std::vector<uint8_t> rawEncodeJP2(const RawImage& im, float ratio) {
  // Zeroed, so the fields not set below stay 0: no offset, and unsigned samples. dx = dy = 1 gives
  // all three components full resolution.
  opj_image_cmptparm_t params[3] = {};
  for (auto& p : params) {
    p.dx = p.dy = 1;
    p.w = im.width;
    p.h = im.height;
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, params, OPJ_CLRSPC_SRGB);
  // opj_image_create sizes the components but not the image area, and the encoder takes its
  // dimensions from x1 and y1.
  image->x1 = im.width;
  image->y1 = im.height;
  const size_t n = size_t(im.width) * im.height;
  for (int c = 0; c < 3; ++c)
    for (size_t i = 0; i < n; ++i) image->comps[c].data[i] = im.pixels[i * 3 + c];
  opj_cparameters_t p;
  opj_set_default_encoder_parameters(&p);
  p.tcp_numlayers = 1;
  // Makes the encoder allot bytes by the rate in tcp_rates. For 4000 x 3000 RGB, 36,000,000 bytes
  // raw, a ratio of 20 aims at about 1,800,000.
  p.cp_disto_alloc = 1;
  // Together with irreversible this selects the lossy path: a colour transform over the three
  // components, then the 9/7 wavelet.
  p.tcp_mct = 1;
  p.irreversible = 1;
  p.tcp_rates[0] = ratio;
  std::vector<uint8_t> out;
  Memory m;
  m.out = &out;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opjSilence(codec);
  opj_setup_encoder(codec, &p, image);
  opj_stream_t* stream = opjStream(&m, false);
  // The three calls must run in this order. If one fails, the bytes already written are dropped,
  // so that an empty result means failure.
  if (!opj_start_compress(codec, image, stream) || !opj_encode(codec, stream) ||
      !opj_end_compress(codec, stream))
    out.clear();
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return out;
}

bool rawDecodeWebP(const std::vector<uint8_t>& in, RawImage* out) {
  int w = 0, h = 0;
  // Reads just the header, so the output can be sized before the decoder writes straight into it.
  if (!WebPGetInfo(in.data(), in.size(), &w, &h)) return false;
  out->width = uint32_t(w);
  out->height = uint32_t(h);
  out->channels = 3;
  out->pixels.resize(size_t(w) * h * 3);
  // The returned pointer is null on failure and turns into the bool result. By then the width and
  // height in out are already set.
  return WebPDecodeRGBInto(in.data(), in.size(), out->pixels.data(), out->pixels.size(), w * 3);
}

std::vector<uint8_t> rawEncodeWebP(const RawImage& im, float quality) {
  uint8_t* data = nullptr;
  // On failure the size is 0 and data is null, so the vector built from them is empty.
  const size_t n = WebPEncodeRGB(im.pixels.data(), int(im.width), int(im.height), int(im.width) * 3,
                                 quality, &data);
  std::vector<uint8_t> out(data, data + n);
  // libwebp allocated the buffer, so its own function has to release it.
  WebPFree(data);
  return out;
}

bool rawDecodeWithLibheif(const std::vector<uint8_t>& in, RawImage* out) {
  heif_context* ctx = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  // The context refers to the bytes of in without copying them, so in must stay unchanged until
  // heif_context_free. The conditions stop at the first failure, which leaves the later pointers
  // null.
  bool ok =
      heif_context_read_from_memory_without_copy(ctx, in.data(), in.size(), nullptr).code == 0 &&
      heif_context_get_primary_image_handle(ctx, &handle).code == 0 &&
      heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
              .code == 0;
  if (ok) {
    // libheif may pad its rows, hence the copy row by row. With a stride of 12032 and a width of
    // 4000, row 2 starts at byte 24064 of the plane but at 24000 of pixels.
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    out->width = uint32_t(heif_image_get_width(image, heif_channel_interleaved));
    out->height = uint32_t(heif_image_get_height(image, heif_channel_interleaved));
    out->channels = 3;
    out->pixels.resize(size_t(out->width) * out->height * 3);
    for (uint32_t y = 0; y < out->height; ++y)
      std::memcpy(&out->pixels[size_t(y) * out->width * 3], plane + size_t(y) * stride,
                  size_t(out->width) * 3);
  }
  heif_image_release(image);
  heif_image_handle_release(handle);
  heif_context_free(ctx);
  return ok;
}

std::vector<uint8_t> rawEncodeHEIF(const RawImage& im, int quality) {
  std::vector<uint8_t> out;
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
  heif_encoder_set_lossy_quality(encoder, quality);
  heif_image_create(int(im.width), int(im.height), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                    &image);
  // libheif allocates the plane with a stride of its own choosing, which the row copies below have
  // to follow.
  heif_image_add_plane(image, heif_channel_interleaved, int(im.width), int(im.height), 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (uint32_t y = 0; y < im.height; ++y)
    std::memcpy(plane + size_t(y) * stride, &im.pixels[size_t(y) * im.width * 3],
                size_t(im.width) * 3);
  heif_writer writer{1, heifAppend};
  // Encoding only adds the image to the context; heif_context_write then builds the file and
  // passes it to heifAppend, with &out as the user pointer.
  if (heif_context_encode_image(ctx, image, encoder, nullptr, nullptr).code != 0 ||
      heif_context_write(ctx, &writer, &out).code != 0)
    out.clear();
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(ctx);
  return out;
}

bool rawDecodeAVIF(const std::vector<uint8_t>& in, RawImage* out) {
  avifDecoder* dec = avifDecoderCreate();
  // Keeps the decoding on a single thread.
  dec->maxThreads = 1;
  // The decoder reads from in without copying it. Parsing handles the container, and
  // avifDecoderNextImage then decodes the first image into YUV planes.
  bool ok = avifDecoderSetIOMemory(dec, in.data(), in.size()) == AVIF_RESULT_OK &&
            avifDecoderParse(dec) == AVIF_RESULT_OK && avifDecoderNextImage(dec) == AVIF_RESULT_OK;
  if (ok) {
    out->width = dec->image->width;
    out->height = dec->image->height;
    out->channels = 3;
    out->pixels.resize(size_t(out->width) * out->height * 3);
    avifRGBImage rgb;
    // Takes the size and depth from the decoded image and RGBA as the format, so the overrides
    // must follow it. RGB has 3 bytes per pixel, which matches rowBytes, and depth 8 also brings
    // images of higher depth down to 8 bits.
    avifRGBImageSetDefaults(&rgb, dec->image);
    rgb.format = AVIF_RGB_FORMAT_RGB;
    rgb.depth = 8;
    // The conversion writes directly into the caller's pixels, so rgb owns nothing that needs
    // freeing.
    rgb.pixels = out->pixels.data();
    rgb.rowBytes = out->width * 3;
    ok = avifImageYUVToRGB(dec->image, &rgb) == AVIF_RESULT_OK;
  }
  avifDecoderDestroy(dec);
  return ok;
}

std::vector<uint8_t> rawEncodeAVIF(const RawImage& im, int speed) {
  avifImage* image = avifImageCreate(im.width, im.height, 8, AVIF_PIXEL_FORMAT_YUV420);
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.format = AVIF_RGB_FORMAT_RGB;
  // The cast only satisfies the field's type: the conversion to YUV reads these pixels and does
  // not write them.
  rgb.pixels = const_cast<uint8_t*>(im.pixels.data());
  rgb.rowBytes = im.width * 3;
  std::vector<uint8_t> out;
  avifEncoder* encoder = avifEncoderCreate();
  encoder->speed = speed;
  // The two values bound the quantizer on libavif's scale of 0 to 63, where lower means better
  // quality and larger files.
  encoder->minQuantizer = 20;
  encoder->maxQuantizer = 30;
  // Starts empty so that avifRWDataFree can run below even if nothing was written.
  avifRWData written = AVIF_DATA_EMPTY;
  // The encoder works from the YUV planes of image, so the conversion has to come first. If either
  // step fails, out stays empty.
  if (avifImageRGBToYUV(image, &rgb) == AVIF_RESULT_OK &&
      avifEncoderWrite(encoder, image, &written) == AVIF_RESULT_OK)
    out.assign(written.data, written.data + written.size);
  avifRWDataFree(&written);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return out;
}

}  // namespace voq::bench
