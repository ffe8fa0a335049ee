// Why the data of an image could not be decoded: the first failure a decoder notes on
// this thread, kept until the next decoding starts (decodeImage clears it), so that
// the callers up to the host's tool can say why in one line. Encoders note theirs the
// same way, apart from it.
#pragma once

#include "imageio/imageio_api.h"

#include <cstdint>
#include <optional>
#include <string>

namespace voq::imageio {

enum class DecodeFailureKind : uint8_t {
  None,
  UnknownFormat,  // no format of the table recognises the data
  Damaged,        // the data is not what it claims (cut short, corrupt, inconsistent)
  Limit,          // it declares more than DecodeLimits allow
  Unsupported,    // a variant of the format the decoders do not read
  OutOfMemory,    // an allocation within the limits failed
};

struct DecodeFailure {
  DecodeFailureKind kind = DecodeFailureKind::None;
  std::string format;              // the table's name ("PNG"); empty when unknown
  std::string detail;              // what the decoder or its library said, one line
  std::optional<uint64_t> offset;  // of the damaged data in the file, where known

  explicit operator bool() const { return kind != DecodeFailureKind::None; }
  // One line: "damaged PNG data at byte 1234: incorrect data check",
  // "JPEG image refused: 70000 x 8 pixels exceed the limit of 65535 pixels a side".
  VOQ_IMAGEIO_API std::string message() const;
};

// The failure noted on this thread since the last clear; kind None when there is none.
VOQ_IMAGEIO_API DecodeFailure lastDecodeFailure();
VOQ_IMAGEIO_API void clearDecodeFailure();

// For the decoders. The first note wins: it is the most specific one (a limit noted
// deep inside is not replaced by the "cannot decode" of the function above it).
VOQ_IMAGEIO_API void noteFailure(DecodeFailureKind kind, std::string detail,
                                 std::optional<uint64_t> offset = std::nullopt);
inline void noteDamage(std::string detail, std::optional<uint64_t> offset = std::nullopt) {
  noteFailure(DecodeFailureKind::Damaged, std::move(detail), offset);
}
inline void noteLimit(std::string detail) {
  noteFailure(DecodeFailureKind::Limit, std::move(detail));
}
inline void noteUnsupported(std::string detail) {
  noteFailure(DecodeFailureKind::Unsupported, std::move(detail));
}
VOQ_IMAGEIO_API void noteOutOfMemory(uint64_t bytes);
// Names the format of a failure noted without one (decodeImage does so).
VOQ_IMAGEIO_API void nameFailureFormat(const char* format);

// Why the last encoding on this thread failed, one line ("JPEG holds at most 65500
// pixels a side"); empty when it did not. encodeImage clears it first and names a
// failure the encoder did not explain; the first note wins.
VOQ_IMAGEIO_API std::string lastEncodeFailure();
VOQ_IMAGEIO_API void clearEncodeFailure();
VOQ_IMAGEIO_API void noteEncodeFailure(std::string why);

}  // namespace voq::imageio
