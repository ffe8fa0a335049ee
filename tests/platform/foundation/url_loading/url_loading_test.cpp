// The URL loader and NSData's URL factory against the loopback server: whole bodies,
// redirects, HTTP errors, the size and time limits, schemes that are never fetched,
// no cookies, loads from several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ns_data.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "foundation/ns_url_loading.h"
#include "objc/objc.h"
#include "support/books.h"
#include "platform/foundation/url_loading/url_test_support.h"

namespace {

using urltest::server;
using voq::foundation::loadURL;
using voq::foundation::URLLoadError;
using voq::foundation::URLLoadLimits;
using voq::foundation::URLLoadResult;

// Large enough that a body at the limit spans several writes of the server: eight chunks of 8192
// bytes on /chunked, four pieces of 16384 on /bytes and /close.
constexpr size_t kLimit = 64 * 1024;

const char* nameOf(URLLoadError error) {
  // There is no default label, so a compiler can warn when an enumerator has no case here.
  switch (error) {
    case URLLoadError::none:
      return "none";
    case URLLoadError::unsupportedURL:
      return "unsupportedURL";
    case URLLoadError::httpStatus:
      return "httpStatus";
    case URLLoadError::tooLarge:
      return "tooLarge";
    case URLLoadError::timedOut:
      return "timedOut";
    case URLLoadError::tooManyRedirects:
      return "tooManyRedirects";
    case URLLoadError::transfer:
      return "transfer";
    case URLLoadError::outOfMemory:
      return "outOfMemory";
  }
  return "?";
}

URLLoadLimits testLimits() {
  URLLoadLimits limits;
  limits.maxBytes = kLimit;
  // Longer than the 4 seconds the tests allow a load, so one that ends only by this time-out fails
  // their clock check as well. maxRedirects keeps its default, on which the /chain cases depend.
  limits.timeoutMs = 5000;
  limits.connectTimeoutMs = 2000;
  return limits;
}

// True for an empty body, so callers check the length too.
bool isPattern(const std::vector<uint8_t>& body) {
  for (size_t i = 0; i < body.size(); ++i)
    if (body[i] != urltest::patternByte(i)) return false;
  return true;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Sets an environment variable for the scope of the object (unset again afterwards).
class ScopedEnvironment {
 public:
  // Only the pointer is kept, so the name must outlive the object; string literals do. A value
  // already set is overwritten.
  ScopedEnvironment(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
  ~ScopedEnvironment() { ::unsetenv(name_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
};

// Every test inside a pool of its own; no platform object may outlive it.
class URLLoading : public voq::test::BooksTest {
 protected:
  void SetUp() override {
    // Comes before the base set-up, so the shared server is running and the proxy variables are
    // gone before the test's own pool and books begin.
    server();
    BooksTest::SetUp();
  }

  URLLoadResult load(const std::string& path, const URLLoadLimits& limits = testLimits()) {
    // Releases the URL objects made for the load when the function returns. The result holds its
    // body as plain bytes and can leave the pool.
    objc::AutoreleasePool pool;
    return loadURL(urltest::urlOf(server().url(path)), limits);
  }
};

TEST_F(URLLoading, TheImageArrivesWholeDirectlyAndThroughRedirects) {
  const std::vector<uint8_t> image = bytesOf(urltest::testFile(urltest::kImage));
  // An empty fixture would compare equal to an empty body and make the checks below worthless.
  ASSERT_FALSE(image.empty());
  // /chain/5 uses up exactly the redirects that are allowed. The server matches the path as a
  // whole, so the last URL reaches the image only if the fragment is not sent along.
  for (const char* path : {"/image.png", "/redirect", "/chain/5", "/image.png#fragment"}) {
    SCOPED_TRACE(path);
    const URLLoadResult result = load(path);
    EXPECT_EQ(result.error, URLLoadError::none) << nameOf(result.error);
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(result.body, image) << "the redirect's own body is not part of the result";
  }
}

TEST_F(URLLoading, BodiesUpToTheLimitArriveWhole) {
  const struct {
    std::string path;
    // The limit is inclusive, whichever way the end of the body is marked: by a length, by a last
    // chunk or by closing.
    size_t length;
  } cases[] = {
      {"/bytes/" + std::to_string(kLimit), kLimit},
      {"/chunked/" + std::to_string(kLimit), kLimit},
      {"/close/" + std::to_string(kLimit), kLimit},
      {"/bytes/1", 1},
      {"/empty", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const URLLoadResult result = load(c.path);
    EXPECT_EQ(result.error, URLLoadError::none) << nameOf(result.error);
    EXPECT_EQ(result.body.size(), c.length);
    EXPECT_TRUE(isPattern(result.body));
  }
}

TEST_F(URLLoading, FailuresGiveNoBodyAndTheirReason) {
  const std::string over = std::to_string(kLimit + 1);
  const std::string https = "https://127.0.0.1:" + std::to_string(server().port()) + "/image.png";
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(urltest::closedPort()) + "/image.png";
  // /chain/6 needs one redirect more than is allowed. A 302 without Location has nowhere to go and
  // counts as the final answer, so it is reported as an HTTP status. On /chunked and /close no
  // total is announced, so the excess shows only as bytes arrive, while /announce-huge sends far
  // less than the limit and has to be refused by its announced length. The refused connection has
  // status 0 because no response ever came.
  const struct {
    std::string url;
    URLLoadError error;
    long status;  // -1: not checked
  } cases[] = {
      {server().url("/missing"), URLLoadError::httpStatus, 404},
      {server().url("/broken"), URLLoadError::httpStatus, 500},
      {server().url("/no-location"), URLLoadError::httpStatus, 302},
      {server().url("/loop"), URLLoadError::tooManyRedirects, -1},
      {server().url("/chain/6"), URLLoadError::tooManyRedirects, -1},
      {server().url("/to-ftp"), URLLoadError::unsupportedURL, -1},
      {server().url("/to-file"), URLLoadError::unsupportedURL, -1},
      {server().url("/bytes/" + over), URLLoadError::tooLarge, -1},
      {server().url("/chunked/" + over), URLLoadError::tooLarge, -1},
      {server().url("/close/" + over), URLLoadError::tooLarge, -1},
      {server().url("/announce-huge"), URLLoadError::tooLarge, -1},
      {server().url("/truncated"), URLLoadError::transfer, -1},
      {https, URLLoadError::transfer, -1},  // the server speaks no TLS
      {refused, URLLoadError::transfer, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A pool for each case, so its URL is released before the next one starts.
    objc::AutoreleasePool pool;
    const auto started = std::chrono::steady_clock::now();
    const URLLoadResult result = loadURL(urltest::urlOf(c.url), testLimits());
    EXPECT_EQ(result.error, c.error) << nameOf(result.error);
    EXPECT_TRUE(result.body.empty());
    if (c.status >= 0) {
      EXPECT_EQ(result.httpStatus, c.status);
    }
    // None of them waits for the time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  }
}

TEST_F(URLLoading, AServerThatStallsIsLeftAtTheTimeOut) {
  URLLoadLimits limits = testLimits();
  limits.timeoutMs = 500;
  for (const char* path : {"/stall", "/stall-body"}) {
    SCOPED_TRACE(path);
    const auto started = std::chrono::steady_clock::now();
    const URLLoadResult result = load(path, limits);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.error, URLLoadError::timedOut) << nameOf(result.error);
    EXPECT_TRUE(result.body.empty());
    // The lower bound shows that the load did wait and did not fail at once for another reason; it
    // lies 50 ms under the limit to leave room for timer rounding.
    EXPECT_GE(took, std::chrono::milliseconds(450));
    EXPECT_LT(took, std::chrono::seconds(4)) << "well within the server's silence of 20 s";
  }
}

TEST_F(URLLoading, OtherSchemesAndNoURLAreNeverFetched) {
  // The server is shared by the tests of the binary, so its count is compared with this earlier
  // one and not with zero.
  const size_t requestsBefore = server().requests().size();
  const std::string port = std::to_string(server().port());
  for (const std::string& text :
       {"ftp://127.0.0.1:" + port + "/image.png", "file://" + urltest::testPath(urltest::kImage),
        "gopher://127.0.0.1:" + port + "/", std::string("image.png"),
        std::string("data:image/png;base64,iVBORw0KGgo=")}) {
    SCOPED_TRACE(text);
    objc::AutoreleasePool pool;
    NSURL* url = urltest::urlOf(text);
    // "image.png" is a valid relative URL, so it has an object; what makes the loader refuse it is
    // the lack of a network scheme.
    ASSERT_NE(url, nullptr);
    EXPECT_FALSE(voq::foundation::isNetworkURL(url));
    EXPECT_EQ(loadURL(url, testLimits()).error, URLLoadError::unsupportedURL);
  }
  EXPECT_EQ(loadURL(nullptr, testLimits()).error, URLLoadError::unsupportedURL);
  EXPECT_EQ(server().requests().size(), requestsBefore);
  objc::AutoreleasePool pool;
  // The scheme is compared without regard to case. The pools of the loop are closed by now, so
  // this URL needs the one just opened.
  EXPECT_TRUE(voq::foundation::isNetworkURL(urltest::urlOf("HTTPS://127.0.0.1/")));
}

TEST_F(URLLoading, NoCookieOrCredentialGoesAlongARedirect) {
  const URLLoadResult result = load("/cookie");
  ASSERT_EQ(result.error, URLLoadError::none) << nameOf(result.error);
  EXPECT_EQ(result.body, bytesOf("ok"));
  const std::vector<urltest::Request> requests = server().requests();
  ASSERT_GE(requests.size(), 2u);
  // Requests are recorded in the order they are served, so /cookie comes before the /echo it
  // redirects to, and /echo is last.
  const urltest::Request& echo = requests.back();
  EXPECT_EQ(echo.path, "/echo");
  std::string head;
  // Header names may come in either case, so the head is lowered before the search. The cast
  // matters because std::tolower is undefined for negative char values.
  for (char c : echo.head) head += char(std::tolower(static_cast<unsigned char>(c)));
  // The leading CRLF ties the match to the start of a line, so the word inside another header's
  // value does not count.
  EXPECT_EQ(head.find("\r\ncookie:"), std::string::npos) << echo.head;
  EXPECT_EQ(head.find("\r\nauthorization:"), std::string::npos) << echo.head;
}

TEST_F(URLLoading, TheEnvironmentSetsTheLimits) {
  {
    // Holds only while the process environment does not set these variables itself.
    const URLLoadLimits defaults = voq::foundation::urlLoadLimitsFromEnvironment();
    EXPECT_EQ(defaults.maxBytes, size_t(256) << 20);
    EXPECT_EQ(defaults.timeoutMs, 30000);
    EXPECT_EQ(defaults.connectTimeoutMs, 10000);
    EXPECT_EQ(defaults.maxRedirects, 5);
  }
  // Values that are not wholly a positive number in range give the default: "12x" is not read as
  // 12, nor " 7" as 7, and the last one overflows 64 bits.
  for (const char* junk : {"", "0", "-5", "12x", " 7", "99999999999999999999999"}) {
    SCOPED_TRACE(junk);
    ScopedEnvironment bytes("VOQ_URL_MAX_BYTES", junk);
    ScopedEnvironment time("VOQ_URL_TIMEOUT_MS", junk);
    const URLLoadLimits limits = voq::foundation::urlLoadLimitsFromEnvironment();
    EXPECT_EQ(limits.maxBytes, size_t(256) << 20);
    EXPECT_EQ(limits.timeoutMs, 30000);
  }
  // The objects of the loop have unset both names by now. These two stay in force to the end of
  // the test, so the fetches below run under them too.
  ScopedEnvironment bytes("VOQ_URL_MAX_BYTES", "1000");
  ScopedEnvironment time("VOQ_URL_TIMEOUT_MS", "500");
  const URLLoadLimits limits = voq::foundation::urlLoadLimitsFromEnvironment();
  EXPECT_EQ(limits.maxBytes, 1000u);
  EXPECT_EQ(limits.timeoutMs, 500);
  // The connect time-out is the smaller of its default 10000 and the total of 500.
  EXPECT_EQ(limits.connectTimeoutMs, 500) << "never longer than the whole transfer";

  // NSData's factory keeps them.
  auto fetch = [](const char* path) {
    return NSData::dataWithContentsOfURL(urltest::urlOf(server().url(path)));
  };
  NSData* exact = fetch("/bytes/1000");
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->length(), 1000u);
  // One byte over the limit gives no data at all, not the first 1000 bytes, whether or not the
  // length was announced.
  EXPECT_EQ(fetch("/bytes/1001"), nullptr);
  EXPECT_EQ(fetch("/chunked/1001"), nullptr);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch("/stall"), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

TEST_F(URLLoading, DataWithContentsOfURLReadsFilesAndFetchesHttp) {
  const std::string image = urltest::testFile(urltest::kImage);
  NSData* file = NSData::dataWithContentsOfURL(NSURL::fileURLWithPath(
      NSString::stringWithUTF8String(urltest::testPath(urltest::kImage).c_str())));
  NSData* fetched = NSData::dataWithContentsOfURL(urltest::urlOf(server().url("/image.png")));
  ASSERT_NE(file, nullptr);
  ASSERT_NE(fetched, nullptr);
  // Built with an explicit length because image bytes can contain zeros, at which a C string would
  // end.
  EXPECT_EQ(std::string(static_cast<const char*>(fetched->bytes()), fetched->length()), image);
  EXPECT_TRUE(fetched->isEqualToData(file));
  EXPECT_EQ(fetched->retainCount(), 1u) << "autoreleased, owned by the pool alone";

  NSData* empty = NSData::dataWithContentsOfURL(urltest::urlOf(server().url("/empty")));
  ASSERT_NE(empty, nullptr) << "an empty body is data too";
  EXPECT_EQ(empty->length(), 0u);

  // Every failure below gives null, which callers can tell apart from the empty data above.
  EXPECT_EQ(NSData::dataWithContentsOfURL(nullptr), nullptr);
  EXPECT_EQ(NSData::dataWithContentsOfURL(urltest::urlOf(server().url("/missing"))), nullptr);
  EXPECT_EQ(NSData::dataWithContentsOfURL(urltest::urlOf("file:///no/such/file.png")), nullptr);
  EXPECT_EQ(NSData::dataWithContentsOfURL(urltest::urlOf(
                "ftp://127.0.0.1:" + std::to_string(server().port()) + "/image.png")),
            nullptr);
  // Asks the class object, since the method is a class method, by its Objective-C selector.
  EXPECT_TRUE(NSData::classObject()->respondsToSelector("dataWithContentsOfURL:"));
}

TEST_F(URLLoading, LoadsFromSeveralThreadsAtOnce) {
  const std::vector<uint8_t> image = bytesOf(urltest::testFile(urltest::kImage));
  const std::string address = server().url("/image.png");
  constexpr int kThreads = 4, kRounds = 5;
  // Each thread writes only its own element, which needs no lock, and the main thread reads them
  // after the joins.
  std::vector<int> good(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Opened on the worker thread itself, so the objects of a round are released there before
        // the next round.
        objc::AutoreleasePool pool;
        NSData* data = NSData::dataWithContentsOfURL(urltest::urlOf(address));
        // The order of the tests matters: std::equal reads image.size() bytes from data, so null
        // and a different length have to be ruled out first.
        if (data && data->length() == image.size() &&
            std::equal(image.begin(), image.end(), static_cast<const uint8_t*>(data->bytes())))
          ++good[size_t(t)];
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(good[size_t(t)], kRounds) << "thread " << t;
}

}  // namespace
