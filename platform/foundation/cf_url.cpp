#include "corefoundation/cf_url.h"

#include <cstring>

#include "carbon/utf16_name.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"

// Create and Copy results are made with one reference and never autoreleased, so
// these functions work without an autorelease pool.
namespace {

// A new string, or null when the bytes are not UTF-8.
NSString* newString(const std::string& bytes) {
  std::u16string units;
  if (!voq::carbon::utf8ToUTF16(bytes, &units)) return nullptr;
  return NSString::create(std::move(units));
}

std::string textOf(CFStringRef string) { return string ? string->utf8() : std::string(); }

}  // namespace

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef string, CFURLRef baseURL) {
  return string ? NSURL::createWithText(textOf(string), baseURL) : nullptr;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory) {
  if (!filePath || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  return NSURL::createFileURL(textOf(filePath), isDirectory);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory) {
  if (!buffer || bufLen <= 0) return nullptr;
  std::string path(reinterpret_cast<const char*>(buffer), static_cast<size_t>(bufLen));
  if (path.find('\0') != std::string::npos) path.erase(path.find('\0'));
  return NSURL::createFileURL(path, isDirectory);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory) {
  if (!url || !pathComponent) return nullptr;
  return url->createAppending(textOf(pathComponent), isDirectory);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
  return url ? url->createDeletingLastComponent() : nullptr;
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef url) { return url ? url->createAbsolute() : nullptr; }

CFStringRef CFURLGetString(CFURLRef url) { return url ? url->relativeStringNoCopy() : nullptr; }
CFURLRef CFURLGetBaseURL(CFURLRef url) { return url ? url->baseURL() : nullptr; }
CFStringRef CFURLCopyScheme(CFURLRef url) {
  return url && url->parts().scheme ? newString(*url->parts().scheme) : nullptr;
}

CFStringRef CFURLCopyHostName(CFURLRef url) {
  std::string host = url ? url->decodedHost() : std::string();
  return host.empty() ? nullptr : newString(host);
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
  return url ? newString(url->decodedLastComponent()) : nullptr;
}

CFStringRef CFURLCopyPathExtension(CFURLRef url) {
  std::string extension = url ? url->decodedExtension() : std::string();
  return extension.empty() ? nullptr : newString(extension);
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle) {
  if (!url || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  return newString(url->decodedPath());
}

Boolean CFURLHasDirectoryPath(CFURLRef url) { return url && url->hasDirectoryPath(); }

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen) {
  const char* path = url ? url->fileSystemRepresentation() : nullptr;
  if (!path || !buffer || maxBufLen <= 0) return false;
  size_t length = std::strlen(path);
  if (length + 1 > static_cast<size_t>(maxBufLen)) return false;
  std::memcpy(buffer, path, length + 1);
  return true;
}

Boolean CFURLResourceIsReachable(CFURLRef url, CFErrorRef* error) {
  if (error) *error = nullptr;
  return url && url->checkResourceIsReachable();
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* fsRef) {
  if (!fsRef) return nullptr;
  UInt8 path[4096];
  if (FSRefMakePath(fsRef, path, sizeof path) != noErr) return nullptr;
  FSRef check;
  Boolean isDirectory = false;
  if (FSPathMakeRef(path, &check, &isDirectory) != noErr) return nullptr;
  return NSURL::createFileURL(reinterpret_cast<const char*>(path), isDirectory);
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef) {
  const char* path = url ? url->fileSystemRepresentation() : nullptr;
  if (!path || !fsRef) return false;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(path), fsRef, nullptr) == noErr;
}

CFTypeID CFURLGetTypeID() { return NSURL::classObject()->cfTypeID; }
