#include "objc/autorelease_pool.h"

#include <algorithm>
#include <cstdio>
#include <exception>

VOQ_DEFINE_CLASS(NSAutoreleasePool, NSObject, "drain", "addObject:")

namespace {
thread_local std::vector<NSAutoreleasePool*> poolStack;

struct RaisedObject {
  id object = nullptr;
  ~RaisedObject() {
    if (object) object->release();
  }
};
thread_local RaisedObject raised;

// Once no exception is unwinding or being handled, the raised object is no longer
// needed by anyone who did not retain it.
void dropRaisedObjectIfDone() {
  if (!raised.object || std::uncaught_exceptions() > 0 || std::current_exception()) return;
  id object = raised.object;
  raised.object = nullptr;
  object->release();
}
}  // namespace

void objc::keepRaisedObject(id object) {
  id previous = raised.object;
  raised.object = object;
  if (previous) previous->release();
}

NSAutoreleasePool* NSAutoreleasePool::init() {
  poolStack.push_back(this);
  pushed_ = true;
  return this;
}

NSAutoreleasePool::~NSAutoreleasePool() {
  if (!pushed_) return;
  auto it = std::find(poolStack.begin(), poolStack.end(), this);
  if (it == poolStack.end()) {
    std::fprintf(stderr, "*** NSAutoreleasePool %p released on a thread that does not own it\n",
                 static_cast<void*>(this));
    drainContents();
    return;
  }
  // Pools above this one are released first, innermost first.
  while (poolStack.back() != this) poolStack.back()->release();
  drainContents();
  poolStack.pop_back();
  dropRaisedObjectIfDone();
}

void NSAutoreleasePool::drainContents() {
  // Releasing an object may autorelease others into this pool; keep going until empty.
  while (!objects_.empty()) {
    std::vector<id> batch;
    batch.swap(objects_);
    for (id o : batch) o->release();
  }
}

void NSAutoreleasePool::addObject(id object) {
  if (!object) return;
  if (poolStack.empty()) {
    std::fprintf(stderr,
                 "*** __NSAutoreleaseNoPool(): Object %p of class %s autoreleased with no pool "
                 "in place - just leaking\n",
                 static_cast<void*>(object), object->className());
    return;
  }
  poolStack.back()->objects_.push_back(object);
}

size_t NSAutoreleasePool::depth() { return poolStack.size(); }

size_t NSAutoreleasePool::pendingObjects() {
  size_t n = 0;
  for (NSAutoreleasePool* p : poolStack) n += p->objects_.size();
  return n;
}

id NSObject::autorelease() {
  NSAutoreleasePool::addObject(this);
  return this;
}
