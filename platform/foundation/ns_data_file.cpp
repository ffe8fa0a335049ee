// Reading and writing NSData from and to files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <random>
#include <string>

#include "corefoundation/cf_string.h"
#include "foundation/ns_data.h"
#include "foundation/ns_string.h"

namespace {

// The path as the file system takes it, or false (a lone surrogate, an embedded NUL).
bool filePath(NSString* path, std::string& out) {
  if (!path || path->length() == 0) return false;
  out.resize(size_t(CFStringGetMaximumSizeOfFileSystemRepresentation(path)));
  if (!CFStringGetFileSystemRepresentation(path, out.data(), CFIndex(out.size()))) return false;
  out.resize(std::char_traits<char>::length(out.c_str()));
  return true;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded (buffered writes can fail here).
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t written = ::write(fd, p, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += written;
    n -= size_t(written);
  }
  return true;
}

std::string temporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  return target + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++) + "." +
         std::to_string(random());
}

}  // namespace

NSData* NSData::initWithContentsOfFile(NSString* path) {
  std::string name;
  if (!filePath(path, name)) {
    release();
    return nullptr;
  }
  FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
    release();
    return nullptr;
  }
  try {
    std::vector<uint8_t> bytes;
    // Regular files announce their size; pipes and the like are read to their end.
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(size_t(info.st_size));
    uint8_t chunk[65536];
    for (;;) {
      ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        release();
        return nullptr;
      }
      if (got == 0) break;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    adoptOwned(std::move(bytes));
  } catch (const std::bad_alloc&) {
    release();
    return nullptr;
  }
  return this;
}

bool NSData::writeToFile_atomically(NSString* path, bool atomically) const {
  std::string name;
  if (!filePath(path, name)) return false;
  if (!atomically) {
    FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.get() >= 0 && writeAll(fd.get(), bytes_, length_) && fd.close();
  }
  std::string temporary;
  int raw = -1;
  for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
    temporary = temporaryName(name);
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) return false;
  }
  if (raw < 0) return false;
  FileDescriptor fd(raw);
  bool ok = writeAll(fd.get(), bytes_, length_) && ::fsync(fd.get()) == 0;
  ok = fd.close() && ok;
  if (ok && ::rename(temporary.c_str(), name.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}
