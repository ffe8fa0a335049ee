#include "foundation/ns_url.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>

#include "carbon/utf16_name.h"
#include "corefoundation/cf_base.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"

VOQ_DEFINE_CF_CLASS(NSURL, NSObject, cf::newTypeID(), "absoluteString", "relativeString", "scheme",
                    "host", "port", "query", "fragment", "path", "lastPathComponent",
                    "pathExtension", "baseURL", "absoluteURL", "isFileURL", "hasDirectoryPath",
                    "fileSystemRepresentation", "URLByAppendingPathComponent:",
                    "URLByAppendingPathComponent:isDirectory:", "URLByDeletingLastPathComponent",
                    "checkResourceIsReachableAndReturnError:", "initWithString:",
                    "initWithString:relativeToURL:", "initFileURLWithPath:",
                    "initFileURLWithPath:isDirectory:")

namespace {

using voq::url::percentDecode;

NSString* stringFor(const std::string& text) {
  return NSString::stringWithUTF8String(text.c_str());
}

bool isUTF8(const std::string& text) {
  std::u16string ignored;
  return voq::carbon::utf8ToUTF16(text, &ignored);
}

NSString* utf8OrNull(const std::string& text) { return isUTF8(text) ? stringFor(text) : nullptr; }

std::string textOf(NSString* string) { return string ? string->utf8() : std::string(); }

bool isDirectoryOnDisk(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withoutTrailingSlash(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The last segment of a raw path (trailing '/' ignored); "/" for the root.
std::string_view lastRawSegment(std::string_view raw) {
  if (raw == "/") return raw;
  if (raw.size() > 1 && raw.back() == '/') raw.remove_suffix(1);
  size_t slash = raw.rfind('/');
  return slash == std::string_view::npos ? raw : raw.substr(slash + 1);
}

template <class T>
T* autoreleased(T* object) {
  return object ? static_cast<T*>(object->autorelease()) : nullptr;
}

}  // namespace

NSURL::~NSURL() {
  if (base_) base_->release();
  if (string_) string_->release();
}

bool NSURL::setText(const std::string& text, NSURL* base) {
  if (text.empty()) return false;
  std::optional<voq::url::Parts> parsed = voq::url::parse(text);
  if (!parsed) return false;
  relative_ = text;
  if (base && !parsed->isAbsolute()) {
    parts_ = voq::url::resolve(base->parts_, *parsed);
    absolute_ = voq::url::compose(parts_);
  } else {
    parts_ = std::move(*parsed);
    absolute_ = text;
  }
  if (base) base_ = static_cast<NSURL*>(base->retain());
  if (isFileURL()) fileSystemPath_ = decodedPath();
  return true;
}

NSURL* NSURL::createWithText(const std::string& text, NSURL* base) {
  NSURL* url = alloc();
  if (!url->setText(text, base)) {
    url->release();
    return nullptr;
  }
  return url;
}

std::string NSURL::fileURLText(const std::string& given, bool isDirectory) {
  if (given.empty()) return {};
  std::string path = given;
  if (path.front() != '/') {
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return {};
    std::string folder = here;
    path = (folder == "/" ? folder : folder + "/") + path;
  }
  if (isDirectory && path.back() != '/') path += '/';
  return "file://" + voq::url::percentEncodePath(path);
}

NSURL* NSURL::createFileURL(const std::string& path, bool isDirectory) {
  std::string text = fileURLText(path, isDirectory);
  return text.empty() ? nullptr : createWithText(text, nullptr);
}

NSURL* NSURL::createWithPath(const std::string& rawPath) const {
  voq::url::Parts changed = parts_;
  changed.path = rawPath;
  return createWithText(voq::url::compose(changed), nullptr);
}

NSURL* NSURL::URLWithString(NSString* string) {
  return URLWithString_relativeToURL(string, nullptr);
}

NSURL* NSURL::URLWithString_relativeToURL(NSString* string, NSURL* base) {
  return autoreleased(string ? createWithText(textOf(string), base) : nullptr);
}

NSURL* NSURL::fileURLWithPath(NSString* path) {
  if (!path) return nullptr;
  std::string text = textOf(path);
  return autoreleased(createFileURL(text, !text.empty() && isDirectoryOnDisk(text)));
}

NSURL* NSURL::fileURLWithPath_isDirectory(NSString* path, BOOL isDirectory) {
  return autoreleased(path ? createFileURL(textOf(path), isDirectory) : nullptr);
}

NSURL* NSURL::initWithString(NSString* string) {
  return initWithString_relativeToURL(string, nullptr);
}

NSURL* NSURL::initWithString_relativeToURL(NSString* string, NSURL* base) {
  if (!string || !setText(textOf(string), base)) {
    release();
    return nullptr;
  }
  return this;
}

NSURL* NSURL::initFileURLWithPath(NSString* path) {
  std::string text = textOf(path);
  return initFileURLWithPath_isDirectory(path, !text.empty() && isDirectoryOnDisk(text));
}

NSURL* NSURL::initFileURLWithPath_isDirectory(NSString* path, BOOL isDirectory) {
  if (!path || !setText(fileURLText(textOf(path), isDirectory), nullptr)) {
    release();
    return nullptr;
  }
  return this;
}

NSString* NSURL::absoluteString() const { return stringFor(absolute_); }
NSString* NSURL::relativeString() const { return stringFor(relative_); }
NSString* NSURL::scheme() const { return parts_.scheme ? stringFor(*parts_.scheme) : nullptr; }

std::string NSURL::decodedHost() const {
  if (!parts_.authority || parts_.host.empty()) return {};
  std::string host = parts_.host;
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return percentDecode(host);
}

NSString* NSURL::host() const {
  std::string host = decodedHost();
  return host.empty() ? nullptr : utf8OrNull(host);
}

NSNumber* NSURL::port() const {
  if (parts_.port.empty() || parts_.port.size() > 9) return nullptr;
  return NSNumber::numberWithInteger(std::strtol(parts_.port.c_str(), nullptr, 10));
}

NSString* NSURL::query() const { return parts_.query ? stringFor(*parts_.query) : nullptr; }
NSString* NSURL::fragment() const {
  return parts_.fragment ? stringFor(*parts_.fragment) : nullptr;
}

std::string NSURL::decodedPath() const { return withoutTrailingSlash(percentDecode(parts_.path)); }

std::string NSURL::decodedLastComponent() const {
  return percentDecode(lastRawSegment(parts_.path));
}

NSString* NSURL::path() const { return utf8OrNull(decodedPath()); }
NSString* NSURL::lastPathComponent() const { return utf8OrNull(decodedLastComponent()); }

std::string NSURL::decodedExtension() const {
  std::string name = decodedLastComponent();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
  return name.substr(dot + 1);
}

NSString* NSURL::pathExtension() const { return utf8OrNull(decodedExtension()); }

NSURL* NSURL::baseURL() const { return base_; }

NSURL* NSURL::createAbsolute() const {
  if (!base_) return static_cast<NSURL*>(const_cast<NSURL*>(this)->retain());
  return createWithText(absolute_, nullptr);
}

NSURL* NSURL::absoluteURL() const { return autoreleased(createAbsolute()); }

BOOL NSURL::isFileURL() const {
  return parts_.scheme && voq::url::lowercase(*parts_.scheme) == "file";
}

BOOL NSURL::hasDirectoryPath() const { return !parts_.path.empty() && parts_.path.back() == '/'; }

const char* NSURL::fileSystemRepresentation() const {
  if (!isFileURL() || fileSystemPath_.empty() || fileSystemPath_.find('\0') != std::string::npos)
    return nullptr;
  return fileSystemPath_.c_str();
}

NSURL* NSURL::createAppending(const std::string& component, bool isDirectory) const {
  std::string raw = parts_.path;
  if (raw.empty() || raw.back() != '/') raw += '/';
  raw += voq::url::percentEncodePath(component);
  if (isDirectory && raw.back() != '/') raw += '/';
  return createWithPath(raw);
}

NSURL* NSURL::URLByAppendingPathComponent(NSString* component) const {
  if (!component) return nullptr;
  const std::string name = textOf(component);
  NSURL* plain = createAppending(name, false);
  if (plain && plain->isFileURL() && isDirectoryOnDisk(plain->fileSystemPath_)) {
    plain->release();
    plain = createAppending(name, true);
  }
  return autoreleased(plain);
}

NSURL* NSURL::URLByAppendingPathComponent_isDirectory(NSString* component, BOOL isDirectory) const {
  return component ? autoreleased(createAppending(textOf(component), isDirectory)) : nullptr;
}

NSURL* NSURL::createDeletingLastComponent() const {
  const std::string& raw = parts_.path;
  std::string result;
  std::string_view last = lastRawSegment(raw);
  if (raw.empty()) {
    result = parts_.authority ? "/../" : "../";
  } else if (raw == "/" || last == ".." || last == ".") {
    result = raw + (raw.back() == '/' ? "" : "/") + "../";
  } else {
    std::string trimmed = withoutTrailingSlash(raw);
    size_t slash = trimmed.rfind('/');
    result = slash == std::string::npos ? "./" : trimmed.substr(0, slash + 1);
  }
  return createWithPath(result);
}

NSURL* NSURL::URLByDeletingLastPathComponent() const {
  return autoreleased(createDeletingLastComponent());
}

BOOL NSURL::checkResourceIsReachable() const {
  struct stat st;
  return fileSystemRepresentation() && stat(fileSystemPath_.c_str(), &st) == 0;
}

NSString* NSURL::relativeStringNoCopy() const {
  std::call_once(stringOnce_,
                 [this] { string_ = NSString::alloc()->initWithUTF8String(relative_.c_str()); });
  return string_;
}

bool NSURL::isEqual(const NSObject* other) const {
  if (other == this) return true;
  if (!other || !other->isKindOfClass(NSURL::classObject())) return false;
  const NSURL* url = static_cast<const NSURL*>(other);
  if (url->relative_ != relative_) return false;
  if (!base_ || !url->base_) return base_ == url->base_;
  return base_->isEqual(url->base_);
}

NSUInteger NSURL::hash() const { return std::hash<std::string>()(absolute_); }

std::string NSURL::descriptionText() const {
  return base_ ? relative_ + " -- " + base_->descriptionText() : relative_;
}
