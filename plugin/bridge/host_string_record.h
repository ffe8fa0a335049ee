// The host's string record, read where the plug-in takes a string's bytes itself:
// word 1 points at the string's buffer, whose text starts one byte further on, and
// word 3 holds the text's length in bytes. The encoding is always asked of the host.
#pragma once

#include <cstdint>

#include "frame/rb/rb_types.h"

namespace voq {

struct HostStringBytes {
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

inline HostStringBytes ReadHostStringRecord(REALstring text) {
  if (!text) return {};
  const RBWord* words = reinterpret_cast<const RBWord*>(text);
  const auto* buffer = reinterpret_cast<const uint8_t*>(words[1]);
  RBWord length = words[3];
  if (!buffer || length == 0) return {};
  // Lengths beyond 32 bits cannot be held by rbData; such a record is taken as empty.
  if (length > UINT32_MAX) return {};
  return {buffer + 1, static_cast<uint32_t>(length)};
}

}  // namespace voq
