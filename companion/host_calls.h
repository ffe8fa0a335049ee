// The host as the companion knows it: entry points found by name through the resolver
// handed to REALPluginMain, each cached after it was found (a missing one makes the
// call return its zero value and is asked for again next time).
#pragma once

#include <atomic>
#include <cstdint>

namespace companion {

using RBObject = void*;  // a host object, never dereferenced here
using RBString = void*;  // a host string
using Resolver = void* (*)(const char* name);

void setResolver(Resolver resolver);
void* resolve(const char* name);

template <class Signature>
class Entry;

template <class R, class... A>
class Entry<R(A...)> {
 public:
  constexpr explicit Entry(const char* name) : name_(name) {}
  R operator()(A... args) const {
    void* found = cache_.load(std::memory_order_relaxed);
    if (!found) {
      found = resolve(name_);
      if (!found) return R();
      cache_.store(found, std::memory_order_relaxed);
    }
    return reinterpret_cast<R (*)(A...)>(found)(args...);
  }

 private:
  const char* name_;
  mutable std::atomic<void*> cache_{nullptr};
};

inline constinit Entry<void(void* classRecord)> registerClass{"PluginRegisterClass"};
inline constinit Entry<RBObject(const char* className)> newInstance{"PluginNewInstance"};
inline constinit Entry<void(RBObject)> lockObject{"REALLockObject"};
inline constinit Entry<void(RBObject)> unlockObject{"REALUnlockObject"};
inline constinit Entry<RBString(const void*, intptr_t, uint32_t)> buildStringWithEncoding{
    "REALBuildStringWithEncoding"};
inline constinit Entry<void(RBString)> unlockString{"REALUnlockString"};
inline constinit Entry<signed char(RBObject, const char*, RBString)> setStringProperty{
    "REALSetPropValueString"};

}  // namespace companion
