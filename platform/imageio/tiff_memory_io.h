// libtiff over memory: a read-only view of encoded bytes, or a growing output buffer.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "imageio/output_buffer.h"

namespace voq::imageio {

struct TiffMemory {
  const uint8_t* input = nullptr;  // reading
  size_t inputSize = 0;
  OutputBuffer* output = nullptr;  // writing
  uint64_t pos = 0;
  bool failed = false;
};

// Opens a TIFF on the memory with silent error and warning handlers and a cap on
// single allocations; null when libtiff refuses it. Close with TIFFClose.
TIFF* openTiffMemory(TiffMemory* memory, const char* mode);

struct TiffCloser {
  TIFF* tif;
  ~TiffCloser() {
    if (tif) TIFFClose(tif);
  }
};

}  // namespace voq::imageio
