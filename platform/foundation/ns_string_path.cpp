// Path methods of NSString: '/' separated, as Foundation treats them.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "corefoundation/string_codec.h"
#include "foundation/ns_string.h"

namespace {

constexpr char16_t kSlash = u'/';
constexpr char16_t kDot = u'.';

NSString* autoreleased(std::u16string chars) {
  return static_cast<NSString*>(NSString::create(std::move(chars))->autorelease());
}

// The path without trailing slashes; a path of slashes only becomes "/".
std::u16string stripTrailingSlashes(const std::u16string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == kSlash) --end;
  return path.substr(0, end);
}

// Collapses runs of slashes and drops a trailing one (except for the root).
std::u16string cleanSlashes(const std::u16string& path) {
  std::u16string out;
  out.reserve(path.size());
  for (char16_t c : path) {
    if (c == kSlash && !out.empty() && out.back() == kSlash) continue;
    out.push_back(c);
  }
  if (out.size() > 1 && out.back() == kSlash) out.pop_back();
  return out;
}

// Start of the last component of a path without trailing slashes.
size_t lastComponentStart(const std::u16string& path) {
  size_t slash = path.rfind(kSlash);
  return slash == std::u16string::npos ? 0 : slash + 1;
}

// Index of the extension's dot in the last component, or npos. A leading dot (a
// hidden file's name) does not start an extension.
size_t extensionDot(const std::u16string& path) {
  if (path == u"/") return std::u16string::npos;
  size_t start = lastComponentStart(path);
  size_t dot = path.rfind(kDot);
  if (dot == std::u16string::npos || dot <= start) return std::u16string::npos;
  return dot;
}

std::u16string fromUTF8(const char* text) {
  std::u16string out;
  if (text) cf::codec::appendUTF8Lenient(text, std::char_traits<char>::length(text), out);
  return out;
}

}  // namespace

NSString* NSString::lastPathComponent() const {
  std::u16string path = stripTrailingSlashes(chars_);
  if (path == u"/") return autoreleased(path);
  return autoreleased(path.substr(lastComponentStart(path)));
}

NSString* NSString::pathExtension() const {
  std::u16string path = stripTrailingSlashes(chars_);
  size_t dot = extensionDot(path);
  return autoreleased(dot == std::u16string::npos ? std::u16string() : path.substr(dot + 1));
}

NSString* NSString::stringByAppendingPathComponent(NSString* component) const {
  const std::u16string tail = component ? component->characters() : std::u16string();
  std::u16string joined;
  if (chars_.empty())
    joined = tail;
  else if (tail.empty())
    joined = chars_;
  else
    joined = chars_ + kSlash + tail;
  return autoreleased(cleanSlashes(joined));
}

NSString* NSString::stringByDeletingLastPathComponent() const {
  std::u16string path = stripTrailingSlashes(chars_);
  if (path == u"/") return autoreleased(path);
  size_t slash = path.rfind(kSlash);
  if (slash == std::u16string::npos) return autoreleased({});
  if (slash == 0) return autoreleased(u"/");
  return autoreleased(stripTrailingSlashes(path.substr(0, slash)));
}

NSString* NSString::stringByDeletingPathExtension() const {
  std::u16string path = stripTrailingSlashes(chars_);
  size_t dot = extensionDot(path);
  return autoreleased(dot == std::u16string::npos ? path : path.substr(0, dot));
}

NSString* NSString::stringByAppendingPathExtension(NSString* extension) const {
  if (!extension || extension->characters().find(kSlash) != std::u16string::npos) return nullptr;
  std::u16string path = stripTrailingSlashes(chars_);
  if (path.empty() || path == u"/") return nullptr;
  return autoreleased(path + kDot + extension->characters());
}

bool NSString::isAbsolutePath() const {
  return !chars_.empty() && (chars_[0] == kSlash || chars_[0] == u'~');
}

NSString* NSString::stringByExpandingTildeInPath() const {
  if (chars_.empty() || chars_[0] != u'~') return autoreleased(chars_);
  size_t end = chars_.find(kSlash);
  if (end == std::u16string::npos) end = chars_.size();
  std::u16string home;
  if (end == 1) {
    const char* env = std::getenv("HOME");
    if (env && *env) {
      home = fromUTF8(env);
    } else if (const passwd* pw = getpwuid(getuid())) {
      home = fromUTF8(pw->pw_dir);
    }
  } else {
    std::string user = cf::codec::toUTF8Lenient(chars_.data() + 1, end - 1);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
      home = fromUTF8(found->pw_dir);
  }
  if (home.empty()) return autoreleased(chars_);  // unknown user: left as it is
  return autoreleased(cleanSlashes(home + chars_.substr(end)));
}
