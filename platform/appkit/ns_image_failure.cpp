#include "appkit/ns_image_failure.h"

#include <utility>

#include "foundation/ns_string.h"
#include "imageio/decode_failure.h"

namespace {

thread_local std::string t_reason;

}  // namespace

NSString* NSImageFailureReasonVOQ() {
  return t_reason.empty() ? nullptr : NSString::stringWithUTF8String(t_reason.c_str());
}

namespace voq::appkit {

std::string imageFailureReason() { return t_reason; }

void setImageFailureReason(std::string reason) { t_reason = std::move(reason); }

void setImageFailureFromDecoding() {
  const imageio::DecodeFailure why = imageio::lastDecodeFailure();
  t_reason = why ? why.message() : "the data cannot be decoded";
}

void clearImageFailureReason() { t_reason.clear(); }

}  // namespace voq::appkit
