// Pieces the URL loading tests share: the loopback server, the test image, and an
// environment in which libcurl talks to 127.0.0.1 directly.
#pragma once

#include <string>

#include "foundation/ns_url.h"
#include "platform/foundation/url_loading/loopback_server.h"

namespace urltest {

constexpr const char kImage[] = "rgba_32x32.png";  // 32 x 32, RGBA

// A file of the tests' fixtures (support/fixtures.h) and its bytes.
std::string testFile(const std::string& relative);
std::string testPath(const std::string& relative);

// An autoreleased URL of the text.
NSURL* urlOf(const std::string& text);

// The server every test of the binary shares, started on first use (with the test
// image) and stopped when the process ends. Before it starts, the proxy settings of
// the environment are dropped, so that no request of the tests goes anywhere but to
// 127.0.0.1. First used from the main thread, before a test starts threads.
LoopbackServer& server();

}  // namespace urltest
