// Decodes one file through NSBitmapImageRep once and prints the time it took, for
// tools.sh, which measures this process's peak memory beside the libraries' own tools.
// With "-" for the file it only starts, to show the start-up alone. With a count of
// runs it decodes that many times more and prints the median, for peers.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "foundation/ns_data.h"
#include "objc/objc.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: decode_once FILE [RUNS]\n");
    return 2;
  }
  if (std::string(argv[1]) == "-") return 0;
  const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 0;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  objc::AutoreleasePool pool;
  NSData* data = NSData::dataWithBytes_length(bytes.data(), bytes.size());
  std::vector<double> times;
  long width = 0, height = 0;
  for (int i = 0; i <= runs; ++i) {
    objc::AutoreleasePool inner;
    const auto start = std::chrono::steady_clock::now();
    NSBitmapImageRep* rep = NSBitmapImageRep::alloc()->initWithData(data);
    const auto end = std::chrono::steady_clock::now();
    if (!rep) {
      std::fprintf(stderr, "decode_once: %s does not decode\n", argv[1]);
      return 1;
    }
    width = long(rep->pixelsWide());
    height = long(rep->pixelsHigh());
    rep->release();
    // With runs, the first decoding warms up.
    if (i > 0 || runs == 0)
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("%ldx%ld in %.1f ms\n", width, height, times[times.size() / 2]);
  return 0;
}
