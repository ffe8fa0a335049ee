// NSURL: a URL string (RFC 3986), optionally relative to a base URL. CFURLRef is the
// same object (corefoundation/cf_url.h).
//
// File URLs are "file://" plus the percent-encoded POSIX path (UTF-8 bytes; letters,
// digits, "-._~!$&'()*+,;=:@/" stay as they are). Names keep the Unicode form they
// were given in. A directory's URL ends in '/'.
#pragma once

#include <mutex>
#include <string>

#include "foundation/ns_url_parse.h"
#include "objc/object.h"

class NSNumber;
class NSString;

class VOQ_EXPORT NSURL : public NSObject {
  VOQ_DECLARE_CLASS(NSURL)
 public:
  // Autoreleased; null for a null, empty or unparsable string.
  static NSURL* URLWithString(NSString* string);
  static NSURL* URLWithString_relativeToURL(NSString* string, NSURL* base);
  // Autoreleased file URLs; a relative path is taken from the working folder. Without
  // the flag, the file system says whether the path is a folder. Null for a null or
  // empty path.
  static NSURL* fileURLWithPath(NSString* path);
  static NSURL* fileURLWithPath_isDirectory(NSString* path, BOOL isDirectory);

  NSURL* initWithString(NSString* string);
  NSURL* initWithString_relativeToURL(NSString* string, NSURL* base);
  NSURL* initFileURLWithPath(NSString* path);
  NSURL* initFileURLWithPath_isDirectory(NSString* path, BOOL isDirectory);

  // Autoreleased strings, or null where a URL has no such part.
  NSString* absoluteString() const;  // resolved against the base
  NSString* relativeString() const;  // as given
  NSString* scheme() const;
  NSString* host() const;  // percent-decoded, without "[...]"
  NSNumber* port() const;
  NSString* query() const;
  NSString* fragment() const;
  // Percent-decoded path of the resolved URL without a trailing '/' ("/" stays);
  // null when the decoded bytes are not UTF-8.
  NSString* path() const;
  NSString* lastPathComponent() const;  // percent-decoded; "/" for the root
  NSString* pathExtension() const;      // "" when there is none
  NSURL* baseURL() const;               // not retained for the caller
  NSURL* absoluteURL() const;           // autoreleased (this URL when it has no base)

  BOOL isFileURL() const;
  BOOL hasDirectoryPath() const;  // the path ends in '/'
  // The decoded path of a file URL as bytes, valid while the URL lives; null for
  // other URLs and for paths that hold a NUL byte.
  const char* fileSystemRepresentation() const;

  // Autoreleased new URLs, built on the resolved URL. A component is encoded as a
  // path and may hold '/'. Appending to a file URL without saying whether the result
  // is a folder asks the file system.
  NSURL* URLByAppendingPathComponent(NSString* component) const;
  NSURL* URLByAppendingPathComponent_isDirectory(NSString* component, BOOL isDirectory) const;
  // "/a/b/c" and "/a/b/c/" give "/a/b/"; "/" gives "/../", as Core Foundation does.
  // Both keep the query and the fragment.
  NSURL* URLByDeletingLastPathComponent() const;

  // Whether the item of a file URL exists (false for other URLs).
  BOOL checkResourceIsReachable() const;

  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  // The relative string, then " -- " and the base's description when there is a base.
  std::string descriptionText() const override;

  // C++ access for the Core Foundation functions.
  const std::string& absoluteText() const { return absolute_; }
  const std::string& relativeText() const { return relative_; }
  const voq::url::Parts& parts() const { return parts_; }  // of the resolved URL
  // Decoded parts as bytes: the path (trailing '/' removed as path() does), its last
  // component, the extension ("" when none) and the host (empty when none).
  std::string decodedPath() const;
  std::string decodedLastComponent() const;
  std::string decodedExtension() const;
  std::string decodedHost() const;
  // Returned under the Get rule (valid while the URL lives).
  NSString* relativeStringNoCopy() const;
  // New URLs with one reference for the caller, or null; none is autoreleased.
  static NSURL* createWithText(const std::string& text, NSURL* base);
  static NSURL* createFileURL(const std::string& path, bool isDirectory);
  NSURL* createWithPath(const std::string& rawPath) const;  // rawPath percent-encoded
  NSURL* createAppending(const std::string& component, bool isDirectory) const;
  NSURL* createDeletingLastComponent() const;
  NSURL* createAbsolute() const;  // this URL, retained, when it has no base

 protected:
  NSURL() = default;
  ~NSURL() override;

 private:
  bool setText(const std::string& text, NSURL* base);
  // The string of a file URL for a POSIX path; empty when there is none.
  static std::string fileURLText(const std::string& path, bool isDirectory);

  std::string relative_;
  std::string absolute_;
  voq::url::Parts parts_;
  NSURL* base_ = nullptr;  // one reference held
  std::string fileSystemPath_;
  mutable std::once_flag stringOnce_;
  mutable NSString* string_ = nullptr;  // made on first use, one reference held
};
