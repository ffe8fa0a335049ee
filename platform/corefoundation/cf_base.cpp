#include "corefoundation/cf_base.h"

#include <atomic>
#include <climits>
#include <map>
#include <mutex>


namespace {

constexpr CFAllocatorTag kSystemDefault{"kCFAllocatorSystemDefault"};
constexpr CFAllocatorTag kMalloc{"kCFAllocatorMalloc"};
constexpr CFAllocatorTag kMallocZone{"kCFAllocatorMallocZone"};
constexpr CFAllocatorTag kNull{"kCFAllocatorNull"};

struct TypeRegistry {
  std::mutex lock;
  std::map<CFTypeID, Class> classes;
};

TypeRegistry& types() {
  static TypeRegistry* registry = new TypeRegistry;  // outlives static teardown
  return *registry;
}

}  // namespace

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorSystemDefault = &kSystemDefault;
const CFAllocatorRef kCFAllocatorMalloc = &kMalloc;
const CFAllocatorRef kCFAllocatorMallocZone = &kMallocZone;
const CFAllocatorRef kCFAllocatorNull = &kNull;

namespace cf {

CFTypeID newTypeID() {
  static std::atomic<CFTypeID> next{64};  // below are the fixed IDs of Foundation's types
  return next.fetch_add(1);
}

void registerType(Class cls, CFTypeID typeID) {
  if (!cls || !typeID) return;
  cls->cfTypeID = typeID;
  cls->addNativeMethods({"_cfTypeID"});
  TypeRegistry& r = types();
  std::lock_guard guard(r.lock);
  r.classes.emplace(typeID, cls);
}

Class classForTypeID(CFTypeID typeID) {
  TypeRegistry& r = types();
  std::lock_guard guard(r.lock);
  auto it = r.classes.find(typeID);
  return it == r.classes.end() ? nullptr : it->second;
}

}  // namespace cf

CFTypeRef CFRetain(CFTypeRef object) {
  if (object) cf::object(object)->retain();
  return object;
}

void CFRelease(CFTypeRef object) {
  if (object) cf::object(object)->release();
}

CFTypeRef CFAutorelease(CFTypeRef object) {
  if (object) cf::object(object)->autorelease();
  return object;
}

CFIndex CFGetRetainCount(CFTypeRef object) {
  if (!object) return 0;
  NSUInteger count = cf::object(object)->retainCount();
  return count > NSUInteger(LONG_MAX) ? LONG_MAX : CFIndex(count);
}

CFTypeID CFGetTypeID(CFTypeRef object) {
  if (!object) return 0;
  for (Class c = cf::object(object)->class_(); c; c = c->superclass)
    if (c->cfTypeID) return c->cfTypeID;
  return 0;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return cf::object(a)->isEqual(cf::object(b));
}

CFHashCode CFHash(CFTypeRef object) { return object ? cf::object(object)->hash() : 0; }

CFAllocatorRef CFGetAllocator(CFTypeRef) { return kCFAllocatorDefault; }
