/*
 * Represents a bundle folder and loads the shared object inside it with dlopen. Initialization
 * settles the folder and searches once for the executable; loading opens that path, and a symbol
 * lookup loads it first when needed. mutex_ guards handle_ and error_, which loading, unloading
 * and lookups share between threads. The C functions at the end check for null and forward to the
 * object.
 */
#include "corefoundation/cf_bundle.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "foundation/ns_string.h"
#include "foundation/ns_url.h"

VOQ_DEFINE_CF_CLASS(CFBundle, NSObject, cf::newTypeID())

namespace {

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string findExecutable(const std::string& folder) {
  std::string name = folder.substr(folder.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.empty()) return {};
  for (const std::string& candidate :
       {folder + "/" + name, folder + "/Versions/Current/" + name,
        folder + "/Contents/MacOS/" + name, folder + "/lib" + name + ".so",
        folder + "/" + name + ".so"}) {
    if (isFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace

// On failure the object releases itself, so the caller must use the returned pointer and not the
// one it called this on.
CFBundle* CFBundle::initWithURL(NSURL* url) {
  const char* path = url ? url->fileSystemRepresentation() : nullptr;
  if (!path || !isFolder(path)) {
    release();
    return nullptr;
  }
  // Trailing slashes go before the search, because findExecutable() takes the name after the last
  // slash and would find none in /a/Foo.bundle/.
  folder_ = path;
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  url_ = static_cast<NSURL*>(url->retain());
  executable_ = findExecutable(folder_);
  return this;
}

CFBundle::~CFBundle() {
  if (handle_) dlclose(handle_);
  if (url_) url_->release();
}

// Loads are not counted: a repeated call returns true on the open handle, and a single
// unloadExecutable() undoes them together.
bool CFBundle::loadExecutable() {
  std::lock_guard lock(mutex_);
  if (handle_) return true;
  if (executable_.empty()) {
    error_ = "no executable in " + folder_;
    return false;
  }
  // RTLD_NOW makes missing symbols fail here and not at a later call; RTLD_LOCAL keeps the
  // bundle's symbols out of the resolution of other libraries.
  handle_ = dlopen(executable_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* message = dlerror();
    error_ = message ? message : "dlopen failed";
    return false;
  }
  error_.clear();
  return true;
}

bool CFBundle::isExecutableLoaded() const {
  std::lock_guard lock(mutex_);
  return handle_ != nullptr;
}

void CFBundle::unloadExecutable() {
  std::lock_guard lock(mutex_);
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

void* CFBundle::symbolNamed(const char* name) {
  if (!name || !*name || !loadExecutable()) return nullptr;
  std::lock_guard lock(mutex_);
  // loadExecutable() has released the mutex by now, so another thread may have unloaded the bundle
  // in between; hence the second check. Pointers returned from here do not keep the executable
  // loaded.
  return handle_ ? dlsym(handle_, name) : nullptr;
}

std::string CFBundle::lastLoadError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::string CFBundle::descriptionText() const {
  return "CFBundle <" + folder_ + "> (" + (isExecutableLoaded() ? "loaded" : "not loaded") + ")";
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) {
  return bundleURL ? CFBundle::alloc()->initWithURL(bundleURL) : nullptr;
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) { return bundle && bundle->loadExecutable(); }

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle) {
  return bundle && bundle->isExecutableLoaded();
}

void CFBundleUnloadExecutable(CFBundleRef bundle) {
  if (bundle) bundle->unloadExecutable();
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
  return bundle && functionName ? bundle->symbolNamed(functionName->utf8().c_str()) : nullptr;
}

void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName) {
  return CFBundleGetFunctionPointerForName(bundle, symbolName);
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
  return bundle ? static_cast<CFURLRef>(bundle->bundleURL()->retain()) : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
  if (!bundle || bundle->executablePath().empty()) return nullptr;
  return NSURL::createFileURL(bundle->executablePath(), false);
}

// The ID is assigned at run time by cf::newTypeID(), so it is read from the class object.
CFTypeID CFBundleGetTypeID() { return CFBundle::classObject()->cfTypeID; }
