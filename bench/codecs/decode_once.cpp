// Decodes one file through NSBitmapImageRep once and prints the time it took, for
// tools.sh, which measures this process's peak memory beside the libraries' own tools.
// With "-" for the file it only starts, to show the start-up alone.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "foundation/ns_data.h"
#include "objc/objc.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: decode_once FILE\n");
    return 2;
  }
  if (std::string(argv[1]) == "-") return 0;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  objc::AutoreleasePool pool;
  NSData* data = NSData::dataWithBytes_length(bytes.data(), bytes.size());
  const auto start = std::chrono::steady_clock::now();
  NSBitmapImageRep* rep = NSBitmapImageRep::alloc()->initWithData(data);
  const auto end = std::chrono::steady_clock::now();
  if (!rep) {
    std::fprintf(stderr, "decode_once: %s does not decode\n", argv[1]);
    return 1;
  }
  std::printf("%ldx%ld in %.1f ms\n", long(rep->pixelsWide()), long(rep->pixelsHigh()),
              std::chrono::duration<double, std::milli>(end - start).count());
  rep->release();
  return 0;
}
