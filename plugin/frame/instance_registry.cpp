#include "frame/instance_registry.h"

#include <vector>

#include "foundation/ns_dictionary.h"
#include "frame/wrapper_data.h"

namespace voq {

namespace {

CFMutableDictionaryRef instances = nullptr;

}  // namespace

CFMutableDictionaryRef InstanceRegistry() { return instances; }

void SetInstanceRegistry(CFMutableDictionaryRef registry) {
  if (!instances) instances = registry;
}

namespace {

REALobject recordedFor(id object) {
  return static_cast<REALobject>(const_cast<void*>(CFDictionaryGetValue(instances, object)));
}

}  // namespace

void RegisterInstance(REALobject hostObject, id object) {
  if (object && hostObject && instances) CFDictionarySetValue(instances, object, hostObject);
}

void UnregisterInstance(id object, REALobject hostObject) {
  if (instances && object && recordedFor(object) == hostObject) {
    CFDictionaryRemoveValue(instances, object);
  }
}

REALobject FindInstance(id object) {
  if (!instances || !object) return nullptr;
  REALobject found = recordedFor(object);
  return found && WrappedObject(found) == object ? found : nullptr;
}

void ForgetHostObject(REALobject hostObject) {
  if (!instances || !hostObject || !CFDictionaryContainsValue(instances, hostObject)) return;
  CFIndex count = CFDictionaryGetCount(instances);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(instances, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    if (values[static_cast<size_t>(i)] == hostObject) {
      CFDictionaryRemoveValue(instances, keys[static_cast<size_t>(i)]);
    }
  }
}

}  // namespace voq
