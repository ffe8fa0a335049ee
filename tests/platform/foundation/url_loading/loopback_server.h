// A small HTTP/1.1 server on 127.0.0.1 for the URL loading tests. It listens on an
// ephemeral port, answers one connection at a time on a thread of its own, closes each
// connection after its response, and stops when it is destroyed. Every route is fixed:
//
//   /image.png         the image given to the constructor (image/png)
//   /text              200, text that is no image
//   /empty             200 with no body
//   /missing           404 with a body          /broken       500 with a body
//   /redirect          302 to /image.png (the redirect carries a body of its own)
//   /chain/N           N redirects, then the image
//   /loop              302 to itself            /no-location  302 without Location
//   /to-ftp, /to-file  302 to an ftp URL on this server, or to a file URL
//   /cookie            302 to /echo, setting a cookie;  /echo  200 "ok"
//   /bytes/N           N bytes with Content-Length
//   /chunked/N         N bytes, chunked         /close/N      N bytes, ended by closing
//   /announce-huge     Content-Length of 1 TiB, 1 KiB of it, then silence
//   /stall             reads the request, then never answers
//   /stall-body        the head and 10 of 1000 announced bytes, then silence
//   /truncated         500 of 1000 announced bytes, then the connection closes
//
// A request that does not start like HTTP (a TLS handshake) gets a 400 at once.
//
// Bodies of N bytes hold patternByte(i) at offset i. "Silence" lasts until the client
// goes away or the server stops, at most 20 seconds.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace urltest {

struct Request {
  std::string path;  // of the request line
  std::string head;  // request line and header lines as received
};

inline uint8_t patternByte(size_t i) { return uint8_t((i * 131 + i / 256) & 0xff); }

class LoopbackServer {
 public:
  explicit LoopbackServer(std::string image);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string url(const std::string& path) const;
  std::vector<Request> requests() const;

 private:
  void run();
  void serve(int fd);
  void respond(int fd, const std::string& path);
  // Waits until the peer closes the connection or the server stops.
  void waitForHangUp(int fd);

  std::string image_;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd; readable once the server stops
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (taken and given back).
uint16_t closedPort();

}  // namespace urltest
