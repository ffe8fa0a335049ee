#include "host/runtime/files/folder_paths.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <vector>

namespace voqhost {

namespace {

std::optional<std::string> workingFolder() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer) || buffer[0] != '/') return std::nullopt;
  return std::string(buffer);
}

bool isUnreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Bytes a POSIX shell reads literally outside quotes.
bool isShellSafe(unsigned char c) {
  return c >= 0x80 || std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' ||
         c == ',' || c == ':' || c == '@' || c == '%' || c == '^';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::optional<std::string> absolutePath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::string full;
  if (path.front() != '/') {
    auto cwd = workingFolder();
    if (!cwd) return std::nullopt;
    full = *cwd + "/";
  }
  full.append(path);
  std::vector<std::string_view> parts;
  std::string_view rest(full);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out.append(part);
  }
  if (out.empty()) out.push_back('/');
  if (out.size() > kMaxFolderItemPath) return std::nullopt;
  return out;
}

std::optional<std::string> parentOf(const std::string& path) {
  if (path == "/") return std::nullopt;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string leafOf(const std::string& path) {
  if (path == "/") return path;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string shellPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (!isShellSafe(static_cast<unsigned char>(c))) out += '\\';
    out += c;
  }
  return out;
}

std::optional<std::string> unescapeShellPath(std::string_view shell) {
  std::string out;
  for (size_t i = 0; i < shell.size(); ++i) {
    if (shell[i] == '\\') {
      if (++i == shell.size()) return std::nullopt;
    }
    out += shell[i];
  }
  return out;
}

std::string fileURL(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char c : path) {
    auto b = static_cast<unsigned char>(c);
    if (b == '/' || isUnreserved(b)) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

std::optional<std::string> pathFromFileURL(std::string_view url) {
  if (!startsWithNoCase(url, "file://")) return std::nullopt;
  std::string_view rest = url.substr(7);
  if (startsWithNoCase(rest, "localhost")) rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '?' || c == '#') return std::nullopt;
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 2 >= rest.size()) return std::nullopt;
    int hi = hexValue(rest[i + 1]), lo = hexValue(rest[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace voqhost
