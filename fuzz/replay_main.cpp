// Runs the fuzz entry point on each file named on the command line, and on every file
// below each folder named there (a seed corpus). Exits with 1 when a name cannot be
// read, so that a replay over a missing corpus does not pass unseen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  std::printf("%s\n", file.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    std::filesystem::path name(argv[i]);
    if (!std::filesystem::is_directory(name, error)) {
      if (!replay(name)) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        status = 1;
      }
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(name, error))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (error || files.empty()) {
      std::fprintf(stderr, "no files in %s\n", argv[i]);
      status = 1;
    }
    for (const auto& file : files)
      if (!replay(file)) status = 1;
  }
  return status;
}
