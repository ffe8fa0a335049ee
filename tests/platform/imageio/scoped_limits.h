// Decode limits set for one test and put back after it.
#pragma once

#include "imageio/decode_limits.h"

namespace voq::testing {

class ScopedDecodeLimits {
 public:
  explicit ScopedDecodeLimits(const imageio::DecodeLimits& limits)
      : saved_(imageio::decodeLimits()) {
    imageio::setDecodeLimits(limits);
  }
  ~ScopedDecodeLimits() { imageio::setDecodeLimits(saved_); }
  ScopedDecodeLimits(const ScopedDecodeLimits&) = delete;
  ScopedDecodeLimits& operator=(const ScopedDecodeLimits&) = delete;

 private:
  imageio::DecodeLimits saved_;
};

}  // namespace voq::testing
