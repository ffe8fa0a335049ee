#include "imageio/tiff_memory_io.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "imageio/decode_failure.h"
#include "imageio/decode_limits.h"

namespace voq::imageio {
namespace {

TiffMemory* mem(thandle_t h) { return static_cast<TiffMemory*>(h); }

uint64_t sizeOf(const TiffMemory* m) { return m->output ? m->output->size() : m->inputSize; }

tsize_t readProc(thandle_t h, tdata_t buf, tsize_t n) {
  TiffMemory* m = mem(h);
  const uint8_t* data = m->output ? m->output->data() : m->input;
  uint64_t size = sizeOf(m);
  if (n <= 0 || m->pos >= size) return 0;
  uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(n), size - m->pos);
  std::memcpy(buf, data + m->pos, count);
  m->pos += count;
  return static_cast<tsize_t>(count);
}

tsize_t writeProc(thandle_t h, tdata_t buf, tsize_t n) {
  TiffMemory* m = mem(h);
  if (!m->output || n < 0) return -1;
  uint64_t end = m->pos + static_cast<uint64_t>(n);
  if (end > m->output->size()) {
    // Only a gap left by a seek past the end is zeroed; the rest is written at once.
    const bool grown = (m->pos <= m->output->size() || m->output->resize(m->pos)) &&
                       m->output->resizeForOverwrite(end);
    if (!grown) {
      m->failed = true;
      return -1;
    }
  }
  std::memcpy(m->output->data() + m->pos, buf, static_cast<size_t>(n));
  m->pos = end;
  return n;
}

toff_t seekProc(thandle_t h, toff_t off, int whence) {
  TiffMemory* m = mem(h);
  uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : sizeOf(m);
  uint64_t target = base + off;  // libtiff passes negative offsets as wrapped values
  if (target > (uint64_t(1) << 40)) return static_cast<toff_t>(-1);
  m->pos = target;
  return target;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return sizeOf(mem(h)); }

int mapProc(thandle_t h, tdata_t* base, toff_t* size) {
  TiffMemory* m = mem(h);
  if (m->output) return 0;
  *base = const_cast<uint8_t*>(m->input);
  *size = m->inputSize;
  return 1;
}
void unmapProc(thandle_t, tdata_t, toff_t) {}

int silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff's errors are not printed; the first is the reason a decoding fails.
int noteError(TIFF*, void*, const char* module, const char* format, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  noteDamage(module && *module ? std::string(module) + ": " + text : std::string(text));
  return 1;
}

}  // namespace

TIFF* openTiffMemory(TiffMemory* memory, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      options, static_cast<tmsize_t>(std::min<uint64_t>(decodeLimits().maxBytes, INT64_MAX)));
  TIFFOpenOptionsSetErrorHandlerExtR(options, noteError, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, silent, nullptr);
  TIFF* tif = TIFFClientOpenExt("memory", mode, memory, readProc, writeProc, seekProc, closeProc,
                                sizeProc, mapProc, unmapProc, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

}  // namespace voq::imageio
