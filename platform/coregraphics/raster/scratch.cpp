#include "coregraphics/raster/scratch.h"

#include <algorithm>
#include <vector>

namespace cg::raster {
namespace {

constexpr size_t kMaxBlocks = 6;
constexpr size_t kMaxBytes = size_t(256) << 20;

struct Cache {
  std::vector<AlignedBuffer> blocks;
  size_t bytes = 0;
};

Cache& cache() {
  thread_local Cache c;
  return c;
}

}  // namespace

Scratch Scratch::borrow(size_t bytes) {
  Scratch s;
  Cache& c = cache();
  auto best = c.blocks.end();
  for (auto it = c.blocks.begin(); it != c.blocks.end(); ++it)
    if (it->size() >= bytes && (best == c.blocks.end() || it->size() < best->size())) best = it;
  if (best != c.blocks.end()) {
    c.bytes -= best->size();
    s.buffer_ = std::move(*best);
    c.blocks.erase(best);
    return s;
  }
  s.buffer_ = AlignedBuffer::allocate(std::max<size_t>(bytes, 1), false);
  return s;
}

Scratch& Scratch::operator=(Scratch&& other) noexcept {
  if (this != &other) {
    giveBack();
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

Scratch::~Scratch() { giveBack(); }

void Scratch::giveBack() {
  if (!buffer_) return;
  Cache& c = cache();
  size_t size = buffer_.size();
  if (size > kMaxBytes) {
    buffer_ = AlignedBuffer();
    return;
  }
  c.blocks.push_back(std::move(buffer_));
  c.bytes += size;
  // Keep the largest blocks: they are the expensive ones to fault in again.
  while (c.blocks.size() > kMaxBlocks || c.bytes > kMaxBytes) {
    auto smallest = std::min_element(
        c.blocks.begin(), c.blocks.end(),
        [](const AlignedBuffer& a, const AlignedBuffer& b) { return a.size() < b.size(); });
    c.bytes -= smallest->size();
    c.blocks.erase(smallest);
  }
}

size_t Scratch::cachedBlocks() { return cache().blocks.size(); }
size_t Scratch::cachedBytes() { return cache().bytes; }

void Scratch::trim() {
  Cache& c = cache();
  c.blocks.clear();
  c.bytes = 0;
}

}  // namespace cg::raster
