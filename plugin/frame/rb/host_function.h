// HostFunction: one host entry point, found by name through the resolver the host
// handed to REALPluginMain and cached after the first successful look-up. A second
// name is tried when the first is missing ("A then B"). While neither resolves, a call
// returns the zero value of the result type and the next call asks again.
#pragma once

#include <atomic>

#include "frame/rb/rb_types.h"

namespace voq {

// The resolver stored by REALPluginMain; null before entry.
REALResolver hostResolver();
void setHostResolver(REALResolver resolver);

// Asks the resolver for `name`, then for `fallback` when that is missing.
void* resolveHostName(const char* name, const char* fallback);

// The look-up is the resolver's by default; the QuickDraw functions of the picture
// code are found the same way in a framework bundle (picture/quickdraw_functions.h).
using FunctionFinder = void* (*)(const char* name, const char* fallback);

template <class Signature, FunctionFinder Find = resolveHostName>
class HostFunction;

template <class R, class... A, FunctionFinder Find>
class HostFunction<R(A...), Find> {
 public:
  using Pointer = R (*)(A...);

  constexpr explicit HostFunction(const char* name, const char* fallback = nullptr)
      : name_(name), fallback_(fallback) {}
  HostFunction(const HostFunction&) = delete;
  HostFunction& operator=(const HostFunction&) = delete;

  // The entry point, or null while the host has none of its names.
  Pointer get() const {
    // A name always resolves the same way, so a racing look-up stores the same value.
    void* cached = cache_.load(std::memory_order_relaxed);
    if (!cached) {
      cached = Find(name_, fallback_);
      if (cached) cache_.store(cached, std::memory_order_relaxed);
    }
    return reinterpret_cast<Pointer>(cached);
  }
  bool available() const { return get() != nullptr; }

  R operator()(A... args) const {
    Pointer function = get();
    if (!function) return R();
    return function(args...);
  }

  const char* name() const { return name_; }

 private:
  const char* name_;
  const char* fallback_;
  mutable std::atomic<void*> cache_{nullptr};
};

}  // namespace voq
