// REALPluginMain of the companion plug-in: binds to the host, registers the helper
// classes and adds its class messages to NSException.
#include <cstdint>

#include "class_records.h"
#include "companion_classes.h"
#include "host_calls.h"

namespace companion {

namespace {
std::atomic<Resolver> gResolver{nullptr};
}

void setResolver(Resolver resolver) { gResolver.store(resolver, std::memory_order_release); }

void* resolve(const char* name) {
  Resolver resolver = gResolver.load(std::memory_order_acquire);
  return resolver ? resolver(name) : nullptr;
}

}  // namespace companion

extern "C" __attribute__((visibility("default"))) void REALPluginMain(
    companion::Resolver resolver) noexcept {
  using namespace companion;
  setResolver(resolver);
  if (!resolver) return;
  double hostVersion = 0.0;
  if (auto getVersion = reinterpret_cast<double (*)()>(resolver("REALGetRBVersion"))) {
    hostVersion = getVersion();
  }
  int recordVersion = RecordVersionForHost(hostVersion);
  if (auto announce = reinterpret_cast<void (*)(int32_t)>(resolver("RegisterPluginVersion"))) {
    announce(recordVersion);
  }
  RegisterGeometryClasses(recordVersion);
  RegisterWrapperClasses(recordVersion);
  RegisterCoreFoundationClasses(recordVersion);
  RegisterExceptionClass(recordVersion);
  RegisterTimeClasses(recordVersion);
  AddInstancesDictionary();
  AddObjectWrapperMessages();
}
