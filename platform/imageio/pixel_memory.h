// Memory for pixel buffers. Large buffers are mappings of their own with huge pages
// advised, and the last one of a photograph's size given back is kept for the next
// buffer of about its size that need not be zero (given back when a buffer it does not
// serve is wanted): a fresh 4 KiB page costs a fault when first touched, which for a
// decoded photograph took as much time as the decoding's own arithmetic, and huge
// pages are there only while the system has them. The kept mapping's pages stay
// resident meanwhile (about 3 MB more at the peak of a JPEG to GIF conversion). Small
// buffers come from malloc, zeroed ones from calloc.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voq::imageio {

// At least `bytes` bytes, zero when asked (a fresh mapping is), else not initialised;
// null when the memory cannot be had. *mapped is the mapping's length, 0 for a block
// from malloc; the memory is given back with it.
uint8_t* allocatePixelMemory(size_t bytes, bool zeroed, size_t* mapped);
void freePixelMemory(uint8_t* memory, size_t mapped);
// Gives back what lies past `bytes`: the memory, perhaps moved, and its new *newMapped;
// null (the memory unchanged) when that fails.
uint8_t* shrinkPixelMemory(uint8_t* memory, size_t mapped, size_t bytes, size_t* newMapped);

}  // namespace voq::imageio
