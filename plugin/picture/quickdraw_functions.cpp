/*
 * Finds a QuickDraw function by name in the ApplicationServices bundle, giving null when the
 * bundle, the name string or the function cannot be had.
 */
#include "picture/quickdraw_functions.h"

#include "corefoundation/cf_string.h"
#include "frame/framework_bundle.h"

namespace voq {

void* FindQuickDrawFunction(const char* name, const char*) {
  CFBundleRef bundle = ApplicationServicesFramework();
  if (!bundle) return nullptr;
  CFStringRef cfName = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
  if (!cfName) return nullptr;
  void* function = CFBundleGetFunctionPointerForName(bundle, cfName);
  CFRelease(cfName);
  return function;
}

}  // namespace voq
