// NSAutoreleasePool: a per-thread stack of pools. Releasing a pool releases every
// object autoreleased into it, and first any pools still open above it.
#pragma once

#include <vector>

#include "objc/object.h"

class VOQ_EXPORT NSAutoreleasePool : public NSObject {
  VOQ_DECLARE_CLASS(NSAutoreleasePool)
 public:
  NSAutoreleasePool* init();  // pushes the pool on this thread's stack
  void drain() { release(); }
  // Adds an object to the innermost pool of this thread; without one it is leaked
  // with a warning, as in Cocoa.
  static void addObject(id object);
  // Pools open on this thread, and objects waiting in them (for tests).
  static size_t depth();
  static size_t pendingObjects();

 protected:
  NSAutoreleasePool() = default;
  ~NSAutoreleasePool() override;

 private:
  void drainContents();
  std::vector<id> objects_;
  bool pushed_ = false;
};

namespace objc {

// Keeps an object being raised as an exception alive while the stack unwinds through
// pools that would release it. Takes over one reference, which is given back at the
// next call on this thread, when a pool is released outside any exception handler,
// or when the thread ends.
VOQ_EXPORT void keepRaisedObject(id object);

// A pool for the length of a scope, released on every path out of it.
class AutoreleasePool {
 public:
  AutoreleasePool() : pool_(NSAutoreleasePool::alloc()->init()) {}
  ~AutoreleasePool() { pool_->release(); }
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

 private:
  NSAutoreleasePool* pool_;
};

}  // namespace objc
