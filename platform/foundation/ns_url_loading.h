// Loading the contents of http and https URLs with libcurl: one transfer per call, on
// the calling thread, safe to call from several threads at once. Every transfer is
// bounded in size and time; a failure of any kind is reported, never thrown.
//
// NSData::dataWithContentsOfURL (foundation/ns_data.h) is the usual way in; these
// functions are for callers that need their own limits or want to know why a load
// failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "objc/object.h"

class NSURL;

namespace voq::foundation {

struct URLLoadLimits {
  // The largest body taken; a longer one, or a Content-Length announcing one, stops
  // the transfer as soon as it is seen.
  size_t maxBytes = size_t(256) << 20;
  long timeoutMs = 30000;         // the whole transfer, redirects included
  long connectTimeoutMs = 10000;  // each connection
  long maxRedirects = 5;          // only to http and https
};

// The defaults above, with VOQ_URL_MAX_BYTES and VOQ_URL_TIMEOUT_MS taken from the
// environment when they hold a positive decimal number. The connect time-out never
// exceeds the total one.
VOQ_EXPORT URLLoadLimits urlLoadLimitsFromEnvironment();

enum class URLLoadError {
  none,
  unsupportedURL,  // null, not absolute, or a scheme other than http and https
  httpStatus,      // the final response was not 2xx (see httpStatus)
  tooLarge,        // the body is longer than maxBytes
  timedOut,        // the total or the connect time-out passed
  tooManyRedirects,
  transfer,  // anything else: no connection, TLS failure, a truncated body...
  outOfMemory,
};

struct URLLoadResult {
  URLLoadError error = URLLoadError::none;
  long httpStatus = 0;        // of the last response; 0 when none arrived
  std::vector<uint8_t> body;  // the whole body when error is none, else empty
  explicit operator bool() const { return error == URLLoadError::none; }
};

// Whether the URL's scheme is http or https (any case).
VOQ_EXPORT bool isNetworkURL(NSURL* url);

// Fetches the body of an http or https URL with GET. Redirects are followed to http
// and https only; no cookies, no stored credentials; TLS peers are always verified.
VOQ_EXPORT URLLoadResult loadURL(NSURL* url, const URLLoadLimits& limits);

}  // namespace voq::foundation
