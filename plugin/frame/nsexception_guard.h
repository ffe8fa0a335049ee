// The NSException guard around every AppKit and Foundation message the plug-in sends
// for host code:
//
//   return NSExceptionGuard([&] { ... send messages, convert, return the result ... });
//   return NSExceptionGuardWithPool([&] { ... makes temporary objects ... });
//
// An NSException (or an object of a subclass) that escapes the body is logged and
// raised as a host exception (RaiseNSExceptionVOQ) and the guard returns the zero value
// of the body's result type. Any other thrown object, C++ exceptions included, passes
// through unchanged, after the local pool has been released.
#pragma once

#include <type_traits>

#include "foundation/ns_exception.h"
#include "frame/host_exceptions.h"
#include "objc/autorelease_pool.h"

namespace voq {

template <class Body>
auto NSExceptionGuard(Body&& body) -> std::invoke_result_t<Body&> {
  using Result = std::invoke_result_t<Body&>;
  try {
    return body();
  } catch (NSException* exception) {
    RaiseNSExceptionVOQ(exception);
  } catch (NSObject* object) {
    // An exception thrown through a less specific pointer type.
    if (!object || !object->isKindOfClass(NSException::classObject())) throw;
    RaiseNSExceptionVOQ(static_cast<NSException*>(object));
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

// A local autorelease pool opened by the body's guard and released when the guard has
// finished, so that an exception autoreleased inside the body is still alive while the
// guard reports it.
class GuardPool {
 public:
  GuardPool() = default;
  GuardPool(const GuardPool&) = delete;
  GuardPool& operator=(const GuardPool&) = delete;
  ~GuardPool() {
    if (pool_) pool_->release();
  }
  void open() { pool_ = NSAutoreleasePool::alloc()->init(); }

 private:
  NSAutoreleasePool* pool_ = nullptr;
};

template <class Body>
auto NSExceptionGuardWithPool(Body&& body) -> std::invoke_result_t<Body&> {
  GuardPool pool;
  return NSExceptionGuard([&]() -> std::invoke_result_t<Body&> {
    pool.open();
    return body();
  });
}

}  // namespace voq
