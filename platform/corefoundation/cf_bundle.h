// CFBundle: a folder holding a loadable executable, loaded with dlopen and searched
// with dlsym.
//
// Layout: for a bundle folder "Name.framework" (any extension, or none) the
// executable is the first regular file of
//   Name.framework/Name                      (a shared object without prefix or suffix)
//   Name.framework/Versions/Current/Name
//   Name.framework/Contents/MacOS/Name
//   Name.framework/libName.so
//   Name.framework/Name.so
// The build makes such bundles with voq_add_framework_bundle (platform/carbon/
// CMakeLists.txt); the frameworks folder of the build tree is build/lib/Frameworks.
// A loaded executable stays loaded until CFBundleUnloadExecutable or until the
// bundle object is deallocated.
#pragma once

#include <mutex>
#include <string>

#include "corefoundation/cf_base.h"
#include "corefoundation/cf_url.h"
#include "objc/object.h"

class VOQ_EXPORT CFBundle : public NSObject {
  VOQ_DECLARE_CLASS(CFBundle)
 public:
  // Null (and released) unless `url` is a file URL of an existing folder.
  CFBundle* initWithURL(NSURL* url);

  bool loadExecutable();  // true when loaded (now or before)
  bool isExecutableLoaded() const;
  void unloadExecutable();
  // Loads the executable first when needed; null when the symbol is not there.
  void* symbolNamed(const char* name);

  NSURL* bundleURL() const { return url_; }
  const std::string& executablePath() const { return executable_; }  // "" when none
  // The loader's message for the last failed load ("" after a success).
  std::string lastLoadError() const;

  std::string descriptionText() const override;

 protected:
  CFBundle() = default;
  ~CFBundle() override;

 private:
  mutable std::mutex mutex_;
  NSURL* url_ = nullptr;  // one reference held
  std::string folder_;
  std::string executable_;
  void* handle_ = nullptr;
  std::string error_;
};

using CFBundleRef = CFBundle*;

// One reference for the caller, or null when the URL is no folder.
VOQ_EXPORT CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
VOQ_EXPORT Boolean CFBundleLoadExecutable(CFBundleRef bundle);
VOQ_EXPORT Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);
VOQ_EXPORT void CFBundleUnloadExecutable(CFBundleRef bundle);
VOQ_EXPORT void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
VOQ_EXPORT void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName);
// One reference for the caller each; the executable URL is null when there is none.
VOQ_EXPORT CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
VOQ_EXPORT CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
VOQ_EXPORT CFTypeID CFBundleGetTypeID();
