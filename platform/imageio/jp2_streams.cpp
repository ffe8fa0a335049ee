/*
 * Gives OpenJPEG its input from memory and collects its output there, through callbacks that share
 * one cursor per stream. Each callback gets the cursor back as its user pointer and moves pos, so
 * reads, skips and seeks continue from one another. Writing grows the OutputBuffer on demand and
 * can return to earlier bytes to overwrite them.
 */
#include "imageio/jp2_streams.h"

#include <algorithm>
#include <cstring>

namespace voq::imageio {
namespace {

constexpr OPJ_SIZE_T kChunk = 1 << 16;
constexpr OPJ_SIZE_T kEnd = static_cast<OPJ_SIZE_T>(-1);

OPJ_SIZE_T readBytes(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* c = static_cast<Jp2ReadCursor*>(user);
  // OpenJPEG takes -1, not 0, as the end of the data.
  if (c->pos >= c->bytes.size()) return kEnd;
  const size_t count = std::min<size_t>(n, c->bytes.size() - c->pos);
  std::memcpy(buffer, c->bytes.data() + c->pos, count);
  c->pos += count;
  return count;
}

OPJ_OFF_T skipRead(OPJ_OFF_T n, void* user) {
  auto* c = static_cast<Jp2ReadCursor*>(user);
  if (n < 0 || c->pos >= c->bytes.size()) return -1;
  // A skip past the end is cut short: at 8 of 10 bytes, skipping 5 returns 2, and the next skip
  // returns -1.
  const size_t count = std::min<uint64_t>(uint64_t(n), c->bytes.size() - c->pos);
  c->pos += count;
  return static_cast<OPJ_OFF_T>(count);
}

OPJ_BOOL seekRead(OPJ_OFF_T to, void* user) {
  auto* c = static_cast<Jp2ReadCursor*>(user);
  if (to < 0 || uint64_t(to) > c->bytes.size()) return OPJ_FALSE;
  c->pos = static_cast<size_t>(to);
  return OPJ_TRUE;
}

// Writes at the cursor, over what is there or past the end.
bool place(Jp2WriteCursor* c, const void* bytes, size_t n) {
  // Without this test pos + n could wrap to a small number, pass as fitting, and memcpy would
  // write outside the buffer.
  if (c->pos > SIZE_MAX - n) return false;
  if (c->pos + n > c->out->size() && !c->out->resize(c->pos + n)) return false;
  if (n) std::memcpy(c->out->data() + c->pos, bytes, n);
  c->pos += n;
  return true;
}

OPJ_SIZE_T writeBytes(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* c = static_cast<Jp2WriteCursor*>(user);
  if (!place(c, buffer, n)) {
    // Stays set in the cursor, where encodeJP2 checks it after encoding.
    c->failed = true;
    return kEnd;
  }
  return n;
}

OPJ_OFF_T skipWrite(OPJ_OFF_T n, void* user) {
  auto* c = static_cast<Jp2WriteCursor*>(user);
  if (n < 0 || uint64_t(n) > SIZE_MAX - c->pos) return -1;
  // Only the position moves; the buffer grows at the next write.
  c->pos += static_cast<size_t>(n);
  return n;
}

OPJ_BOOL seekWrite(OPJ_OFF_T to, void* user) {
  auto* c = static_cast<Jp2WriteCursor*>(user);
  if (to < 0) return OPJ_FALSE;
  c->pos = static_cast<size_t>(to);
  return OPJ_TRUE;
}

void ignoreMessage(const char*, void*) {}

}  // namespace

Jp2Stream jp2ReadStream(Jp2ReadCursor* cursor) {
  Jp2Stream s(opj_stream_create(kChunk, OPJ_TRUE));
  if (!s) return s;
  // No free function is given: the cursor remains the caller's.
  opj_stream_set_user_data(s.get(), cursor, nullptr);
  opj_stream_set_user_data_length(s.get(), cursor->bytes.size());
  opj_stream_set_read_function(s.get(), readBytes);
  opj_stream_set_skip_function(s.get(), skipRead);
  opj_stream_set_seek_function(s.get(), seekRead);
  return s;
}

Jp2Stream jp2WriteStream(Jp2WriteCursor* cursor) {
  Jp2Stream s(opj_stream_create(kChunk, OPJ_FALSE));
  if (!s) return s;
  opj_stream_set_user_data(s.get(), cursor, nullptr);
  opj_stream_set_write_function(s.get(), writeBytes);
  opj_stream_set_skip_function(s.get(), skipWrite);
  opj_stream_set_seek_function(s.get(), seekWrite);
  return s;
}

void silenceJp2(opj_codec_t* codec) {
  opj_set_info_handler(codec, ignoreMessage, nullptr);
  opj_set_warning_handler(codec, ignoreMessage, nullptr);
  opj_set_error_handler(codec, ignoreMessage, nullptr);
}

}  // namespace voq::imageio
