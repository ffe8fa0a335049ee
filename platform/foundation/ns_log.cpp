#include "foundation/ns_log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "corefoundation/string_codec.h"
#include "foundation/ns_string.h"
#include "foundation/string_format.h"

namespace {

std::string prefix() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[64];
  size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  char rest[256];
  std::snprintf(rest, sizeof rest, ".%03ld %s[%ld:%lx] ", now.tv_nsec / 1000000L,
                program_invocation_short_name, static_cast<long>(getpid()),
                static_cast<long>(syscall(SYS_gettid)));
  return std::string(stamp, n) + rest;
}

void emit(const std::u16string& message) {
  std::string line = prefix();
  line += cf::codec::toUTF8Lenient(message.data(), message.size());
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  // One write per line, so lines of several threads do not interleave.
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t written = ::write(STDERR_FILENO, p, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += written;
    left -= size_t(written);
  }
}

}  // namespace

void NSLogv(NSString* format, va_list args) {
  std::u16string message;
  if (format)
    foundation::appendFormatted(message, format->characters().data(), format->characters().size(),
                                args);
  else
    message = u"(null)";
  emit(message);
}

void NSLog(NSString* format, ...) {
  va_list args;
  va_start(args, format);
  NSLogv(format, args);
  va_end(args);
}

void NSLog(const char* format, ...) {
  std::u16string message;
  if (format) {
    std::u16string fmt;
    cf::codec::appendUTF8Lenient(format, std::strlen(format), fmt);
    va_list args;
    va_start(args, format);
    foundation::appendFormatted(message, fmt.data(), fmt.size(), args);
    va_end(args);
  } else {
    message = u"(null)";
  }
  emit(message);
}
