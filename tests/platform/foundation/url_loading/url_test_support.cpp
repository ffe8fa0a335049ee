#include "platform/foundation/url_loading/url_test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/ns_string.h"

namespace urltest {

std::string testPath(const std::string& relative) {
  const char* root = std::getenv("VOQ_TESTDATA");
  return std::string(root ? root : "") + "/" + relative;
}

std::string testFile(const std::string& relative) {
  std::ifstream in(testPath(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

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
    return LoopbackServer(testFile(kImage));
  }();
  return shared;
}

}  // namespace urltest
