#include "bridge/rb_urls.h"

#include "bridge/rb_strings.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"

namespace voq {

CFURLRef RBString2CFURL(REALstring text) {
  if (!text) return nullptr;
  CFStringRef string = RBString2CFString(text);
  if (!string) return nullptr;
  CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, string, nullptr);
  CFRelease(string);
  return url;
}

NSURL* NewNSURL(REALstring text) {
  CFURLRef url = RBString2CFURL(text);
  if (url) url->autorelease();
  return url;
}

REALstring NSURLRB(NSURL* url) {
  if (!url) return nullptr;
  NSString* absolute = url->absoluteString();
  if (!absolute) return nullptr;
  return CFString2RBString(absolute);
}

}  // namespace voq
