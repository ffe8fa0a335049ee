#include "host/runtime/values/arrays.h"

#include <unordered_map>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"

namespace voqhost {

namespace {

constexpr intptr_t kMaxArrayElements = 1 << 24;

struct ArrayStore {
  int32_t elementType = 0;
  std::vector<void*> items;  // each holds one reference
};

const HostClass* gArrayClass = nullptr;
std::unordered_map<const REALobjectStruct*, ArrayStore> gArrays;

ArrayStore* store(REALobjectStruct* obj, const char* who) {
  auto it = gArrays.find(obj);
  if (it != gArrays.end() && runtime()->isObject(obj)) return &it->second;
  if (who) runtime()->fault(std::string(who) + ": not a host array");
  return nullptr;
}

void retainElement(int32_t type, void* e) {
  if (type == kArrayOfStrings)
    runtime()->lockString(static_cast<REALstringStruct*>(e), "array");
  else
    runtime()->lockObject(static_cast<REALobjectStruct*>(e), "array");
}

void releaseElement(int32_t type, void* e) {
  if (type == kArrayOfStrings)
    runtime()->unlockString(static_cast<REALstringStruct*>(e), "array");
  else
    runtime()->unlockObject(static_cast<REALobjectStruct*>(e), "array");
}

void destroyArray(REALobjectStruct* obj) {
  auto it = gArrays.find(obj);
  if (it == gArrays.end()) return;
  ArrayStore s = std::move(it->second);
  gArrays.erase(it);
  for (void* e : s.items) releaseElement(s.elementType, e);
}

bool validElement(int32_t type, void* e, const char* who) {
  if (!e) return true;
  return type == kArrayOfStrings
             ? runtime()->checkString(static_cast<REALstringStruct*>(e), who)
             : runtime()->checkedHeader(static_cast<REALobjectStruct*>(e), who) != nullptr;
}

void insertElement(REALobjectStruct* array, intptr_t index, void* element, int32_t type,
                   const char* who) {
  ArrayStore* s = store(array, who);
  if (!s) return;
  if (s->elementType != type) {
    runtime()->fault(std::string(who) + ": wrong element type for this array");
    return;
  }
  if (index < 0 || index > static_cast<intptr_t>(s->items.size())) {
    raiseHostException("OutOfBoundsException", "Insert index " + std::to_string(index) +
                                                   " is outside 0 to " +
                                                   std::to_string(s->items.size()));
    return;
  }
  if (!validElement(type, element, who)) return;
  if (element) retainElement(type, element);
  s->items.insert(s->items.begin() + index, element);
}

void insertString(REALobjectStruct* array, intptr_t index, REALstringStruct* value) {
  VOQ_HOST_ENTRY("string array insert") return;
  insertElement(array, index, value, kArrayOfStrings, "string array insert");
}

void insertObject(REALobjectStruct* array, intptr_t index, REALobjectStruct* value) {
  VOQ_HOST_ENTRY("object array insert") return;
  insertElement(array, index, value, kArrayOfObjects, "object array insert");
}

void* getElement(REALobjectStruct* array, intptr_t index, int32_t type, const char* who) {
  ArrayStore* s = store(array, who);
  if (!s || s->elementType != type) return nullptr;
  if (index < 0 || index >= static_cast<intptr_t>(s->items.size())) {
    raiseHostException("OutOfBoundsException", "Index " + std::to_string(index) +
                                                   " is outside 0 to " +
                                                   std::to_string(intptr_t(s->items.size()) - 1));
    return nullptr;
  }
  void* e = s->items[size_t(index)];
  if (e) retainElement(type, e);
  return e;
}

// The getters hand one reference to the caller.
REALstringStruct* getString(REALobjectStruct* array, intptr_t index) {
  VOQ_HOST_ENTRY("string array get") return nullptr;
  return static_cast<REALstringStruct*>(
      getElement(array, index, kArrayOfStrings, "string array get"));
}

REALobjectStruct* getObject(REALobjectStruct* array, intptr_t index) {
  VOQ_HOST_ENTRY("object array get") return nullptr;
  return static_cast<REALobjectStruct*>(
      getElement(array, index, kArrayOfObjects, "object array get"));
}

REALobjectStruct* RuntimeArrayCreateSingleDimBoundedArray(int32_t elementType, intptr_t ubound) {
  VOQ_HOST_ENTRY("RuntimeArrayCreateSingleDimBoundedArray") return nullptr;
  return makeArray(elementType, ubound);
}

intptr_t RuntimeUBound(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("RuntimeUBound") return -1;
  if (!array) return -1;
  ArrayStore* s = store(array, "RuntimeUBound");
  return s ? static_cast<intptr_t>(s->items.size()) - 1 : -1;
}

// Procedure look-ups: null when the array does not hold that element type.
void* procFor(REALobjectStruct* array, int32_t type, void* proc, const char* who) {
  ArrayStore* s = array ? store(array, who) : nullptr;
  return s && s->elementType == type ? proc : nullptr;
}

void* PluginStringArrayInsertProc(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("PluginStringArrayInsertProc") return nullptr;
  return procFor(array, kArrayOfStrings, reinterpret_cast<void*>(&insertString),
                 "PluginStringArrayInsertProc");
}

void* PluginObjectArrayInsertProc(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("PluginObjectArrayInsertProc") return nullptr;
  return procFor(array, kArrayOfObjects, reinterpret_cast<void*>(&insertObject),
                 "PluginObjectArrayInsertProc");
}

void* PluginStringArrayGetProc(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("PluginStringArrayGetProc") return nullptr;
  return procFor(array, kArrayOfStrings, reinterpret_cast<void*>(&getString),
                 "PluginStringArrayGetProc");
}

void* PluginObjectArrayGetProc(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("PluginObjectArrayGetProc") return nullptr;
  return procFor(array, kArrayOfObjects, reinterpret_cast<void*>(&getObject),
                 "PluginObjectArrayGetProc");
}

void* RuntimeArrayDirectGetInsertProc(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("RuntimeArrayDirectGetInsertProc") return nullptr;
  ArrayStore* s = array ? store(array, "RuntimeArrayDirectGetInsertProc") : nullptr;
  if (!s) return nullptr;
  return s->elementType == kArrayOfStrings ? reinterpret_cast<void*>(&insertString)
                                           : reinterpret_cast<void*>(&insertObject);
}

void* RuntimeArrayDirectGetGetterProc(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("RuntimeArrayDirectGetGetterProc") return nullptr;
  ArrayStore* s = array ? store(array, "RuntimeArrayDirectGetGetterProc") : nullptr;
  if (!s) return nullptr;
  return s->elementType == kArrayOfStrings ? reinterpret_cast<void*>(&getString)
                                           : reinterpret_cast<void*>(&getObject);
}

void registerClasses(Runtime& rt) {
  // Arrays are objects of a class that host code cannot name.
  gArrayClass = ClassBuilder(rt, "<array>").registerClass();
  rt.setHooks(gArrayClass, ClassHooks{&destroyArray});
}

const EntryPoint kEntries[] = {
    {"RuntimeArrayCreateSingleDimBoundedArray", RuntimeArrayCreateSingleDimBoundedArray},
    {"RuntimeUBound", RuntimeUBound},
    {"PluginStringArrayInsertProc", PluginStringArrayInsertProc},
    {"PluginObjectArrayInsertProc", PluginObjectArrayInsertProc},
    {"PluginStringArrayGetProc", PluginStringArrayGetProc},
    {"PluginObjectArrayGetProc", PluginObjectArrayGetProc},
    {"RuntimeArrayDirectGetInsertProc", RuntimeArrayDirectGetInsertProc},
    {"RuntimeArrayDirectGetGetterProc", RuntimeArrayDirectGetGetterProc},
};

}  // namespace

REALobjectStruct* makeArray(int32_t elementType, intptr_t ubound) {
  if (elementType != kArrayOfStrings && elementType != kArrayOfObjects) return nullptr;
  if (ubound < -1 || ubound >= kMaxArrayElements) return nullptr;
  REALobjectStruct* obj = runtime()->newObject(gArrayClass);
  if (!obj) return nullptr;
  ArrayStore& s = gArrays[obj];
  s.elementType = elementType;
  s.items.assign(static_cast<size_t>(ubound + 1), nullptr);
  return obj;
}

bool isArray(REALobjectStruct* obj) { return store(obj, nullptr) != nullptr; }

int32_t arrayElementType(REALobjectStruct* obj) {
  ArrayStore* s = store(obj, nullptr);
  return s ? s->elementType : 0;
}

std::vector<void*> arrayElements(REALobjectStruct* obj) {
  ArrayStore* s = store(obj, nullptr);
  return s ? s->items : std::vector<void*>{};
}

void arrayAppend(REALobjectStruct* array, void* element) {
  ArrayStore* s = store(array, "arrayAppend");
  if (!s) return;
  if (element) retainElement(s->elementType, element);
  s->items.push_back(element);
}

const HostModule kArrayModule{.entries = kEntries, .setUp = registerClasses};

}  // namespace voqhost
