// Decodes each hostile file of tests/platform/imageio/hostile_files.h the way NSImage
// does (every image of the data), each in a child process, and prints its size, the
// outcome, the time, the child's peak resident memory and the most its pixel buffers
// held; ratios are to an ordinary 4000 x 3000 RGB JPEG decoded the same way in the same
// run. With --write DIR it also writes the files there, to measure other programs on
// them (`/usr/bin/time -v voq-host convert ...`).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "hostile_files.h"
#include "imageio/codec.h"
#include "imageio/formats.h"
#include "imageio/pixel_buffer.h"

namespace {

struct Measure {
  double ms = 0;
  double peakMB = 0;   // resident, the whole child
  double pixelMB = 0;  // pixel buffers at most
  char outcome[200] = {};
};

Measure measure(const voq::testing::ByteVector& bytes) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Measure m;
    voq::imageio::resetPixelMemoryPeak();
    const auto start = std::chrono::steady_clock::now();
    voq::imageio::DecodeFailure why;
    const auto images = voq::imageio::decodeAllImages(bytes, &why);
    m.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m.pixelMB = double(voq::imageio::pixelMemory().peak) / (1 << 20);
    if (images.empty())
      std::snprintf(m.outcome, sizeof m.outcome, "refused: %s", why.message().c_str());
    else
      std::snprintf(m.outcome, sizeof m.outcome, "decoded: %zu of %u x %u", images.size(),
                    images[0].pixels.layout.width, images[0].pixels.layout.height);
    _exit(write(fds[1], &m, sizeof m) == ssize_t(sizeof m) ? 0 : 1);
  }
  close(fds[1]);
  Measure m;
  if (read(fds[0], &m, sizeof m) != ssize_t(sizeof m)) std::snprintf(m.outcome, 200, "crashed");
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.peakMB = double(usage.ru_maxrss) / 1024;
  return m;
}

voq::testing::ByteVector baselineJpeg() {
  auto layout = voq::imageio::meshedLayout(4000, 3000, voq::imageio::ColorModel::RGB, false, 8);
  voq::imageio::PixelBuffer px;
  px.layout = *layout;
  px.allocate(false);
  uint32_t seed = 1;
  for (size_t i = 0; i < px.bytes.size(); ++i) {
    seed = seed * 1664525 + 1013904223;
    px.bytes.data()[i] = uint8_t((i / 3 % 4000) / 16 + (seed >> 28));
  }
  auto jpeg = voq::imageio::encodeImage(*voq::imageio::formatNamed("JPEG"), px, {});
  return {jpeg->begin(), jpeg->end()};
}

}  // namespace

int main(int argc, char** argv) {
  const char* writeTo = argc == 3 && std::strcmp(argv[1], "--write") == 0 ? argv[2] : nullptr;
  const Measure base = measure(baselineJpeg());
  std::printf("%-50s %9s %9s %6s %9s %6s %9s  %s\n", "file", "bytes", "ms", "ratio", "peak MB",
              "ratio", "pixel MB", "outcome");
  std::printf("%-50s %9s %9.1f %6.2f %9.1f %6.2f %9.1f  %s\n", "baseline: JPEG 4000 x 3000 RGB", "",
              base.ms, 1.0, base.peakMB, 1.0, base.pixelMB, base.outcome);
  int index = 0;
  for (const auto& file : voq::testing::hostileFiles()) {
    const Measure m = measure(file.bytes);
    std::printf("%-50s %9zu %9.1f %6.2f %9.1f %6.2f %9.1f  %s\n", file.name.c_str(),
                file.bytes.size(), m.ms, m.ms / base.ms, m.peakMB, m.peakMB / base.peakMB,
                m.pixelMB, m.outcome);
    if (writeTo) {
      const voq::imageio::Format* format = voq::imageio::formatOf(file.bytes);
      const std::string path = std::string(writeTo) + "/hostile-" + std::to_string(++index) + "." +
                               (format ? format->extensions[0] : "bin");
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.bytes.data()),
                 std::streamsize(file.bytes.size()));
    }
  }
  return 0;
}
