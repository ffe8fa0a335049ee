#include "frame/framework_bundle.h"

#include "carbon/folders.h"
#include "corefoundation/cf_string.h"
#include "corefoundation/cf_url.h"

namespace voq {

CFBundleRef LoadFrameworkBundle(CFStringRef name) {
  if (!name) return nullptr;
  FSRef folder;
  if (FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, &folder) != noErr) {
    return nullptr;
  }
  CFURLRef folderURL = CFURLCreateFromFSRef(kCFAllocatorSystemDefault, &folder);
  if (!folderURL) return nullptr;

  CFBundleRef bundle = nullptr;
  CFURLRef bundleURL =
      CFURLCreateCopyAppendingPathComponent(kCFAllocatorSystemDefault, folderURL, name, false);
  if (bundleURL) {
    if (CFURLResourceIsReachable(bundleURL, nullptr)) {
      bundle = CFBundleCreate(kCFAllocatorSystemDefault, bundleURL);
      if (bundle && !CFBundleLoadExecutable(bundle)) {
        CFRelease(bundle);
        bundle = nullptr;
      }
    }
    CFRelease(bundleURL);
  }
  CFRelease(folderURL);
  return bundle;
}

CFBundleRef ApplicationServicesFramework() {
  static CFBundleRef framework = nullptr;
  if (!framework) framework = LoadFrameworkBundle(CFSTR("ApplicationServices.framework"));
  return framework;
}

}  // namespace voq
