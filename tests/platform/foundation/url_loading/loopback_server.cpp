#include "platform/foundation/url_loading/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace urltest {

namespace {

constexpr size_t kLargestHead = 16 * 1024;
constexpr size_t kLargestBody = size_t(64) << 20;
constexpr int kSilenceMs = 20000;

// Reads errno, so it has to be called straight after the failed system call, before another call
// can overwrite it.
void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Port and address are stored in network byte order, hence htons and htonl. Port 0 asks the kernel
// to choose a free port on bind, which boundPort() then reads back.
sockaddr_in loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

uint16_t boundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) fail("getsockname");
  return ntohs(address.sin_port);
}

// False once the peer is gone (the client gave up): the route then just ends.
bool sendAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    // MSG_NOSIGNAL makes a write to a closed connection return an error. Without it SIGPIPE would
    // by default end the whole test process.
    const ssize_t sent = ::send(fd, bytes, length, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // send() may take only part of the bytes, so the loop goes on from the first unsent one.
    bytes += sent;
    length -= size_t(sent);
  }
  return true;
}

bool sendText(int fd, const std::string& text) { return sendAll(fd, text.data(), text.size()); }

// The pattern depends on the offset in the whole body, so from lets a body sent in pieces continue
// it. For /chunked/10000 the calls are (0, 8192) and (8192, 1808).
bool sendPattern(int fd, size_t from, size_t count) {
  char chunk[16384];
  while (count > 0) {
    const size_t n = std::min(count, sizeof chunk);
    for (size_t i = 0; i < n; ++i) chunk[i] = char(patternByte(from + i));
    if (!sendAll(fd, chunk, n)) return false;
    from += n;
    count -= n;
  }
  return true;
}

// The fields must be empty or whole lines that each end in CRLF, since the CRLF added last is the
// empty line that ends the head.
std::string head(const char* status, const std::string& fields) {
  return std::string("HTTP/1.1 ") + status + "\r\nConnection: close\r\n" + fields + "\r\n";
}

void sendResponse(int fd, const char* status, const std::string& fields, const std::string& body) {
  sendText(fd,
           head(status, fields + "Content-Length: " + std::to_string(body.size()) + "\r\n") + body);
}

// The N of "<prefix>N", when path has that form and N is not too large.
bool sizeAfter(const std::string& path, const char* prefix, size_t& n) {
  const size_t length = std::strlen(prefix);
  if (path.compare(0, length, prefix) != 0) return false;
  const char* first = path.data() + length;
  const char* last = path.data() + path.size();
  auto [end, error] = std::from_chars(first, last, n);
  // For the prefix "/bytes/", "/bytes/12" gives 12, while "/bytes/", "/bytes/-1" and "/bytes/12x"
  // are refused. A refusal can still change n: "12x" leaves 12 in it.
  return error == std::errc() && end == last && first != last && n <= kLargestBody;
}

}  // namespace

LoopbackServer::LoopbackServer(std::string image) : image_(std::move(image)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) fail("socket");
  const sockaddr_in address = loopback(0);
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    fail("bind");
  if (::listen(listener_, 16) != 0) fail("listen");
  port_ = boundPort(listener_);
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_ < 0) fail("eventfd");
  // Started last, because run() uses listener_ and wake_. Clients can connect as soon as the
  // constructor returns, since the socket already listens and queues them. The thread keeps this,
  // so the object must stay at its address.
  thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
  const uint64_t one = 1;
  // Nothing reads the eventfd back, so it stays readable: waitForHangUp() returns first if a route
  // is silent, then run() does. Without this wake-up the join could wait forever, as run() polls
  // with no time-out. The descriptors are closed only after the join, while no thread uses them.
  if (::write(wake_, &one, sizeof one) != sizeof one) std::terminate();
  thread_.join();
  ::close(listener_);
  ::close(wake_);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<Request> LoopbackServer::requests() const {
  // The server thread may append at the same moment, so the caller gets a copy made under the
  // lock.
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackServer::run() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the listener, so a stop wins over a connection that is still waiting.
    if (fds[1].revents) return;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    serve(fd);
    ::close(fd);
  }
}

void LoopbackServer::serve(int fd) {
  // Bounded waits, so that a client that neither sends nor reads cannot hold the
  // server.
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  std::string received;
  // Searches everything received so far, so an end of head that is split across two reads is still
  // found.
  while (received.find("\r\n\r\n") == std::string::npos) {
    if (received.size() > kLargestHead) return;
    char chunk[2048];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the peer closed; a negative value includes the receive time-out set above. Either
    // way the request is not recorded.
    if (got <= 0) return;
    received.append(chunk, size_t(got));
    // Not HTTP (a TLS handshake, say): answered at once, as a plain server would.
    if (received[0] < 'A' || received[0] > 'Z') {
      sendResponse(fd, "400 Bad Request", "", "");
      return;
    }
  }
  Request request;
  // The + 2 keeps the CRLF of the last header line and drops the empty line, so a search for
  // "\r\nname:" works on every header.
  request.head = received.substr(0, received.find("\r\n\r\n") + 2);
  const size_t start = request.head.find(' ');
  const size_t end = start == std::string::npos ? start : request.head.find(' ', start + 1);
  if (end == std::string::npos) return;
  // The path lies between the first two spaces. In "GET /text HTTP/1.1" they are at 3 and 9, which
  // gives the 5 characters of "/text".
  request.path = request.head.substr(start + 1, end - start - 1);
  {
    std::lock_guard lock(mutex_);
    // Recorded before the response goes out, so a client that has its answer finds its request in
    // requests().
    requests_.push_back(request);
  }
  respond(fd, request.path);
}

void LoopbackServer::respond(int fd, const std::string& path) {
  const std::string here = "http://127.0.0.1:" + std::to_string(port_);
  size_t n = 0;
  if (path == "/image.png") {
    sendResponse(fd, "200 OK", "Content-Type: image/png\r\n", image_);
  } else if (path == "/text") {
    sendResponse(fd, "200 OK", "Content-Type: text/plain\r\n", "This is plain text, no image.\n");
  } else if (path == "/empty") {
    sendResponse(fd, "200 OK", "", "");
  } else if (path == "/missing") {
    sendResponse(fd, "404 Not Found", "Content-Type: text/plain\r\n", "not found\n");
  } else if (path == "/broken") {
    sendResponse(fd, "500 Internal Server Error", "", "broken\n");
  } else if (path == "/redirect") {
    sendResponse(fd, "302 Found", "Location: /image.png\r\n", "moved to /image.png\n");
  } else if (sizeAfter(path, "/chain/", n)) {
    // /chain/2 leads to /chain/1, then to /chain/0, which is the image: N is the number of
    // redirects.
    if (n == 0)
      sendResponse(fd, "200 OK", "Content-Type: image/png\r\n", image_);
    else
      sendResponse(fd, "301 Moved Permanently",
                   "Location: " + here + "/chain/" + std::to_string(n - 1) + "\r\n", "");
  } else if (path == "/loop") {
    sendResponse(fd, "302 Found", "Location: /loop\r\n", "");
  } else if (path == "/no-location") {
    sendResponse(fd, "302 Found", "", "");
  } else if (path == "/to-ftp") {
    sendResponse(fd, "302 Found",
                 "Location: ftp://127.0.0.1:" + std::to_string(port_) + "/image.png\r\n", "");
  } else if (path == "/to-file") {
    sendResponse(fd, "302 Found", "Location: file:///etc/passwd\r\n", "");
  } else if (path == "/cookie") {
    sendResponse(fd, "302 Found", "Set-Cookie: session=secret; Path=/\r\nLocation: /echo\r\n", "");
  } else if (path == "/echo") {
    sendResponse(fd, "200 OK", "Content-Type: text/plain\r\n", "ok");
  } else if (sizeAfter(path, "/bytes/", n)) {
    if (sendText(fd, head("200 OK", "Content-Length: " + std::to_string(n) + "\r\n")))
      sendPattern(fd, 0, n);
  } else if (sizeAfter(path, "/chunked/", n)) {
    if (!sendText(fd, head("200 OK", "Transfer-Encoding: chunked\r\n"))) return;
    // For /chunked/10000 this sends the size line "2000" (hex for 8192) with its bytes, then "710"
    // with the other 1808. Each chunk ends in CRLF.
    for (size_t done = 0; done < n;) {
      const size_t part = std::min<size_t>(n - done, 8192);
      char size[32];
      char* end = std::to_chars(size, size + sizeof size, part, 16).ptr;
      if (!sendText(fd, std::string(size, end) + "\r\n") || !sendPattern(fd, done, part) ||
          !sendText(fd, "\r\n"))
        return;
      done += part;
    }
    sendText(fd, "0\r\n\r\n");
  } else if (sizeAfter(path, "/close/", n)) {
    // No length is announced, so the close of the connection after this route is what ends the
    // body.
    if (sendText(fd, head("200 OK", ""))) sendPattern(fd, 0, n);
  } else if (path == "/announce-huge") {
    if (sendText(fd, head("200 OK", "Content-Length: 1099511627776\r\n")) &&
        sendPattern(fd, 0, 1024))
      waitForHangUp(fd);
  } else if (path == "/stall") {
    waitForHangUp(fd);
  } else if (path == "/stall-body") {
    if (sendText(fd, head("200 OK", "Content-Length: 1000\r\n")) && sendPattern(fd, 0, 10))
      waitForHangUp(fd);
  } else if (path == "/truncated") {
    if (sendText(fd, head("200 OK", "Content-Length: 1000\r\n"))) sendPattern(fd, 0, 500);
  } else {
    sendResponse(fd, "404 Not Found", "", "");
  }
}

void LoopbackServer::waitForHangUp(int fd) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, kSilenceMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || fds[1].revents) return;
    // Input is read and thrown away; left in the socket, it would make poll() return at once on
    // each pass. A result of 0 means the peer has closed.
    char chunk[256];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0 && !(got < 0 && errno == EINTR)) return;
  }
}

uint16_t closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) fail("socket");
  const sockaddr_in address = loopback(0);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) fail("bind");
  const uint16_t port = boundPort(fd);
  ::close(fd);
  return port;
}

}  // namespace urltest
