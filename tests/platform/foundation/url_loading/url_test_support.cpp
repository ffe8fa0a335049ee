/*
 * Connects the URL loading tests with the fixture files and with one loopback server, which the
 * first call of server() creates after it has changed the proxy variables.
 */
#include "platform/foundation/url_loading/url_test_support.h"

#include <cstdlib>

#include "foundation/ns_string.h"
#include "support/fixtures.h"

namespace urltest {

std::string testPath(const std::string& relative) { return voq::test::FixturePath(relative); }

std::string testFile(const std::string& relative) { return voq::test::FixtureFile(relative); }

NSURL* urlOf(const std::string& text) {
  return NSURL::URLWithString(NSString::stringWithUTF8String(text.c_str()));
}

LoopbackServer& server() {
  static LoopbackServer shared = [] {
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(name);
    ::setenv("no_proxy", "*", 1);
    ::setenv("NO_PROXY", "*", 1);
    // Built directly in shared, which is required: the server can be neither copied nor moved.
    return LoopbackServer(testFile(kImage));
  }();
  return shared;
}

}  // namespace urltest
