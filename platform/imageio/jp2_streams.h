// OpenJPEG glue: its codec, stream and image handles as owners, streams over memory
// (the input bytes; an OutputBuffer that the JP2 writer can seek back into), and its
// messages silenced.
#pragma once

#include <openjpeg.h>

#include <memory>

#include "imageio/codec.h"

namespace voq::imageio {

// Codecs and streams are both void pointers to OpenJPEG, hence a deleter each.
struct Jp2CodecDeleter {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct Jp2StreamDeleter {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct Jp2ImageDeleter {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using Jp2Codec = std::unique_ptr<opj_codec_t, Jp2CodecDeleter>;
using Jp2Stream = std::unique_ptr<opj_stream_t, Jp2StreamDeleter>;
using Jp2Image = std::unique_ptr<opj_image_t, Jp2ImageDeleter>;

// The stream keeps a pointer to cursor, which must outlive it.
struct Jp2ReadCursor {
  Bytes bytes;
  size_t pos = 0;
};
Jp2Stream jp2ReadStream(Jp2ReadCursor* cursor);

struct Jp2WriteCursor {
  OutputBuffer* out;
  size_t pos = 0;
  bool failed = false;  // memory ran out
};
Jp2Stream jp2WriteStream(Jp2WriteCursor* cursor);

// No message of the codec reaches the console.
void silenceJp2(opj_codec_t* codec);

}  // namespace voq::imageio
