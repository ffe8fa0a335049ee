#include "frame/rb/host_function.h"

namespace voq {

namespace {
std::atomic<REALResolver> gResolver{nullptr};
}

REALResolver hostResolver() { return gResolver.load(std::memory_order_acquire); }

void setHostResolver(REALResolver resolver) {
  gResolver.store(resolver, std::memory_order_release);
}

void* resolveHostName(const char* name, const char* fallback) {
  REALResolver resolver = hostResolver();
  if (!resolver) return nullptr;
  void* found = resolver(name);
  if (!found && fallback) found = resolver(fallback);
  return found;
}

}  // namespace voq
