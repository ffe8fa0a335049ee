// Host objects: creation with zero-filled instance data and constructors run from the
// root class down, reference counts, destruction with destructors run from the
// object's own class up; and the object, class and method-lookup entry points.
#include <cstdlib>
#include <cstring>

#include "host/runtime/host_modules.h"
#include "host/runtime/runtime.h"

namespace voqhost {

namespace {
size_t alignUp(size_t n, size_t a) { return (n + a - 1) / a * a; }
}  // namespace

REALobjectStruct* Runtime::newObject(const HostClass* cls) {
  if (!cls) return nullptr;
  size_t size = alignUp(cls->objectSize, 16);
  void* memory = std::aligned_alloc(16, size);
  if (!memory) return nullptr;
  std::memset(memory, 0, size);
  auto* h = static_cast<ObjectHeader*>(memory);
  h->tag = kObjectTag;
  h->state = kObjectAlive;
  h->cls = cls;
  h->refs = 1;
  h->serial = ++objectSerial_;
  auto* obj = static_cast<REALobjectStruct*>(memory);
  objects_.insert(obj);
  cls->live.fetch_add(1);
  cls->created.fetch_add(1);
  for (const HostClass* c : cls->chain())
    if (c->constructor) c->constructor(obj);
  return obj;
}

ObjectHeader* Runtime::header(REALobjectStruct* obj) const {
  return isObject(obj) ? reinterpret_cast<ObjectHeader*>(obj) : nullptr;
}

ObjectHeader* Runtime::checkedHeader(REALobjectStruct* obj, const char* who) {
  if (ObjectHeader* h = header(obj)) return h;
  fault(std::string(who) + ": " + std::to_string(reinterpret_cast<uintptr_t>(obj)) +
        " is not a live host object");
  return nullptr;
}

void* Runtime::instanceData(REALobjectStruct* obj, const HostClass* cls) const {
  return reinterpret_cast<char*>(obj) + cls->dataOffset;
}

void Runtime::lockObject(REALobjectStruct* obj, const char* who) {
  if (!obj) return;
  if (ObjectHeader* h = checkedHeader(obj, who)) ++h->refs;
}

void Runtime::unlockObject(REALobjectStruct* obj, const char* who) {
  if (!obj) return;
  ObjectHeader* h = checkedHeader(obj, who);
  if (!h) return;
  if (h->refs <= 0) {
    fault(std::string(who) + ": object of " + h->cls->name + " has no reference to give back");
    return;
  }
  if (--h->refs == 0 && h->state == kObjectAlive && !keptForCall(obj, h)) destroy(obj, h);
}

void Runtime::releaseDirectFields(REALobjectStruct* obj, const HostClass* cls) {
  // Directly accessed String and object fields hold references the host took when it
  // stored them.
  for (const PropertyDef& p : cls->properties) {
    if (!p.directSetter() && !p.directGetter()) continue;
    CType t = p.type.cType();
    if (t != CType::String && t != CType::Object) continue;
    auto* field = reinterpret_cast<void**>(static_cast<char*>(instanceData(obj, cls)) + p.param);
    void* value = *field;
    *field = nullptr;
    if (!value) continue;
    if (t == CType::String)
      unlockString(static_cast<REALstringStruct*>(value), "object destruction");
    else
      unlockObject(static_cast<REALobjectStruct*>(value), "object destruction");
  }
}

void Runtime::destroy(REALobjectStruct* obj, ObjectHeader* h) {
  h->state = kObjectDestroying;
  const HostClass* cls = h->cls;
  std::vector<const HostClass*> chain = cls->chain();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->destructor) (*it)->destructor(obj);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto hooks = hooks_.find(*it);
    if (hooks != hooks_.end() && hooks->second.release) hooks->second.release(obj);
    releaseDirectFields(obj, *it);
  }
  if (h->refs != 0) {
    // Someone kept a reference from inside a destructor; the memory must stay.
    fault("object of " + cls->name + " kept " + std::to_string(h->refs) +
          " reference(s) taken during its destruction");
    h->state = kObjectAlive;
    return;
  }
  objects_.erase(obj);
  cls->live.fetch_sub(1);
  h->tag = 0;
  std::free(obj);
}

namespace {

REALobjectStruct* PluginNewInstance(const char* className) {
  VOQ_HOST_ENTRY("PluginNewInstance") return nullptr;
  Runtime* rt = runtime();
  if (!className) return nullptr;
  const HostClass* cls = rt->findClass(className);
  // Classes host code cannot name (arrays) are made only by their own entry points.
  if (!cls || cls->name.front() == '<') return nullptr;
  return rt->newObject(cls);
}

void REALLockObject(REALobjectStruct* obj) {
  VOQ_HOST_ENTRY("REALLockObject") return;
  runtime()->lockObject(obj, "REALLockObject");
}

void REALUnlockObject(REALobjectStruct* obj) {
  VOQ_HOST_ENTRY("REALUnlockObject") return;
  runtime()->unlockObject(obj, "REALUnlockObject");
}

REALclassStruct* pluginObjectType(const char* className) {
  VOQ_HOST_ENTRY("pluginObjectType") return nullptr;
  if (!className) return nullptr;
  return classRef(runtime()->findClass(className));
}

signed char RuntimeObjectIsa(REALobjectStruct* obj, REALclassStruct* cls) {
  VOQ_HOST_ENTRY("RuntimeObjectIsa") return 0;
  Runtime* rt = runtime();
  if (!obj || !cls) return 0;
  if (!rt->isClass(cls)) {
    rt->fault("RuntimeObjectIsa: not a class reference");
    return 0;
  }
  ObjectHeader* h = rt->checkedHeader(obj, "RuntimeObjectIsa");
  return h && h->cls->isSubclassOf(reinterpret_cast<const HostClass*>(cls)) ? 1 : 0;
}

void* REALLoadObjectMethod(REALobjectStruct* obj, const char* declaration) {
  VOQ_HOST_ENTRY("REALLoadObjectMethod") return nullptr;
  Runtime* rt = runtime();
  if (!obj || !declaration) return nullptr;
  ObjectHeader* h = rt->checkedHeader(obj, "REALLoadObjectMethod");
  if (!h) return nullptr;
  return reinterpret_cast<void*>(h->cls->loadMethod(declaration));
}

void* REALLoadGlobalMethod(const char* module, const char* declaration) {
  VOQ_HOST_ENTRY("REALLoadGlobalMethod") return nullptr;
  if (!declaration) return nullptr;
  const GlobalMethod* g = runtime()->findGlobalMethod(module ? module : "", declaration);
  return g ? g->function : nullptr;
}

void PluginRegisterClass(Word* record) {
  VOQ_HOST_ENTRY("PluginRegisterClass") return;
  runtime()->registerRecord(record, false);
}

const EntryPoint kEntries[] = {
    {"PluginNewInstance", PluginNewInstance},       {"REALLockObject", REALLockObject},
    {"REALUnlockObject", REALUnlockObject},         {"pluginObjectType", pluginObjectType},
    {"RuntimeObjectIsa", RuntimeObjectIsa},         {"REALLoadObjectMethod", REALLoadObjectMethod},
    {"REALLoadGlobalMethod", REALLoadGlobalMethod}, {"PluginRegisterClass", PluginRegisterClass},
};

}  // namespace

const HostModule kObjectModule{.entries = kEntries};

}  // namespace voqhost
