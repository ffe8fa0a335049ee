// Loading URL contents: libcurl's easy interface, one handle per transfer, so that
// transfers on different threads share nothing but libcurl's global state (set up
// once). NSData's URL factory lives here too.
#include "foundation/ns_url_loading.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"

namespace voq::foundation {

namespace {

[[maybe_unused]] const bool kClassMethods = [] {
  NSData::classObject()->addNativeClassMethods({"dataWithContentsOfURL:"});
  return true;
}();

constexpr const char kProtocols[] = "http,https";
constexpr const char kUserAgent[] = "voqplatform-url-loading/1.0";

bool globalInit() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

// A positive decimal number from the environment, or 0.
unsigned long long environmentNumber(const char* name) {
  const char* text = std::getenv(name);
  if (!text || *text < '0' || *text > '9') return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0' ? value : 0;
}

struct CurlCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

// What the write callback sees of a transfer.
struct Transfer {
  CURL* handle = nullptr;
  size_t maxBytes = 0;
  std::vector<uint8_t> body;
  bool tooLarge = false;
  bool outOfMemory = false;
};

// Returning less than it was given makes libcurl stop the transfer.
size_t appendBody(char* bytes, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;  // size is 1 for body data
  if (length > transfer->maxBytes - transfer->body.size()) {
    transfer->tooLarge = true;
    return 0;
  }
  try {
    if (transfer->body.empty()) {
      curl_off_t announced = -1;
      if (curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
              CURLE_OK &&
          announced > 0)
        transfer->body.reserve(std::min(size_t(announced), transfer->maxBytes));
    }
    transfer->body.insert(transfer->body.end(), bytes, bytes + length);
  } catch (const std::bad_alloc&) {
    transfer->outOfMemory = true;
    return 0;
  }
  return length;
}

// Sets every option of the transfer; false when libcurl refused one (the transfer
// then does not start: none of them may be left out).
bool configure(CURL* handle, const std::string& address, const URLLoadLimits& limits,
               Transfer& transfer) {
  const long timeout = std::max(limits.timeoutMs, 1L);  // 0 would mean "no limit"
  const long connectTimeout = std::clamp(limits.connectTimeoutMs, 1L, timeout);
  constexpr auto kLargestOffset = std::numeric_limits<curl_off_t>::max();
  const auto maxFileSize =
      limits.maxBytes > size_t(kLargestOffset) ? kLargestOffset : curl_off_t(limits.maxBytes);
  bool ok =
      curl_easy_setopt(handle, CURLOPT_URL, address.c_str()) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_MAXREDIRS, std::max(limits.maxRedirects, 0L)) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeout) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectTimeout) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_NETRC, long(CURL_NETRC_IGNORED)) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  // A limit of 0 bytes is kept by the write callback alone: for libcurl 0 is "none".
  if (ok && maxFileSize > 0)
    ok = curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, maxFileSize) == CURLE_OK;
  return ok;
}

URLLoadError errorOf(CURLcode code, const Transfer& transfer, long status) {
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return URLLoadError::tooLarge;
  if (transfer.outOfMemory || code == CURLE_OUT_OF_MEMORY) return URLLoadError::outOfMemory;
  switch (code) {
    case CURLE_OK:
      return status >= 200 && status <= 299 ? URLLoadError::none : URLLoadError::httpStatus;
    case CURLE_OPERATION_TIMEDOUT:
      return URLLoadError::timedOut;
    case CURLE_TOO_MANY_REDIRECTS:
      return URLLoadError::tooManyRedirects;
    case CURLE_HTTP_RETURNED_ERROR:
      return URLLoadError::httpStatus;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return URLLoadError::unsupportedURL;
    default:
      return URLLoadError::transfer;
  }
}

}  // namespace

URLLoadLimits urlLoadLimitsFromEnvironment() {
  URLLoadLimits limits;
  if (const auto bytes = environmentNumber("VOQ_URL_MAX_BYTES"); bytes > 0)
    limits.maxBytes =
        size_t(std::min<unsigned long long>(bytes, std::numeric_limits<size_t>::max()));
  if (const auto ms = environmentNumber("VOQ_URL_TIMEOUT_MS"); ms > 0) {
    limits.timeoutMs = long(std::min<unsigned long long>(ms, std::numeric_limits<long>::max()));
    limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, limits.timeoutMs);
  }
  return limits;
}

bool isNetworkURL(NSURL* url) {
  if (!url) return false;
  const auto& scheme = url->parts().scheme;
  if (!scheme) return false;
  const std::string lower = voq::url::lowercase(*scheme);
  return lower == "http" || lower == "https";
}

URLLoadResult loadURL(NSURL* url, const URLLoadLimits& limits) {
  URLLoadResult result;
  if (!isNetworkURL(url)) {
    result.error = URLLoadError::unsupportedURL;
    return result;
  }
  try {
    // The fragment names a part of the resource and is not sent.
    voq::url::Parts parts = url->parts();
    parts.fragment.reset();
    const std::string address = voq::url::compose(parts);

    CurlHandle handle(globalInit() ? curl_easy_init() : nullptr);
    Transfer transfer;
    transfer.handle = handle.get();
    transfer.maxBytes = limits.maxBytes;
    if (!handle || !configure(handle.get(), address, limits, transfer)) {
      result.error = URLLoadError::transfer;
      return result;
    }
    const CURLcode code = curl_easy_perform(handle.get());
    if (curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &result.httpStatus) != CURLE_OK)
      result.httpStatus = 0;
    result.error = errorOf(code, transfer, result.httpStatus);
    if (result.error == URLLoadError::none) result.body = std::move(transfer.body);
  } catch (const std::bad_alloc&) {
    result.body.clear();
    result.error = URLLoadError::outOfMemory;
  }
  return result;
}

}  // namespace voq::foundation

NSData* NSData::dataWithContentsOfURL(NSURL* url) {
  if (!url) return nullptr;
  if (url->isFileURL()) {
    NSString* path = url->path();
    return path ? dataWithContentsOfFile(path) : nullptr;
  }
  if (!voq::foundation::isNetworkURL(url)) return nullptr;
  voq::foundation::URLLoadResult loaded =
      voq::foundation::loadURL(url, voq::foundation::urlLoadLimitsFromEnvironment());
  if (!loaded) return nullptr;
  NSData* data = objc::make<NSData>();
  data->adoptOwned(std::move(loaded.body));
  return static_cast<NSData*>(data->autorelease());
}
