// A fresh folder under $TMPDIR for one test, removed with everything in it.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace voq::test {

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/voq-test-XXXXXX";
    if (char* made = mkdtemp(pattern.data())) {
      char* real = realpath(made, nullptr);
      path_ = real ? real : made;
      std::free(real);
    }
  }
  ~TempFolder() {
    if (!path_.empty())
      nftw(
          path_.c_str(),
          [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
          FTW_DEPTH | FTW_PHYS);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // realpath, or the path unchanged when it does not resolve.
  static std::string canonical(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    std::string result = real ? real : path;
    std::free(real);
    return result;
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file (parents must exist) and returns its path.
  std::string file(const std::string& name, const std::string& contents = "x") const {
    std::string p = *this / name;
    std::ofstream(p, std::ios::binary) << contents;
    return p;
  }
  std::string folder(const std::string& name) const {
    std::string p = *this / name;
    mkdir(p.c_str(), 0755);
    return p;
  }

 private:
  std::string path_;
};

}  // namespace voq::test
