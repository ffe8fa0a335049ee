#include "image/handle_ownership.h"

#include <utility>

#include "frame/cocoa_init.h"
#include "frame/instance_registry.h"
#include "frame/nsexception_guard.h"
#include "frame/standard_exceptions.h"
#include "objc/object.h"

namespace voq {

void AdoptHandle(REALobject hostObject, HandleData* data, id object) {
  data->handle = object;
  RegisterInstance(hostObject, object);
}

void ReleaseHandle(REALobject hostObject, HandleData* data) {
  // Emptied first, so that the object is empty whatever the release raises.
  id handle = std::exchange(data->handle, nullptr);
  if (!handle || FindInstance(handle) != hostObject) ForgetHostObject(hostObject);
  if (!handle) return;
  UnregisterInstance(handle);
  handle->release();
}

void DestroyHandleObject(REALobject hostObject, const REALclassDefinition& cls,
                         bool withPool) noexcept {
  CatchStandardExceptions([&] {
    CocoaInit();
    HandleData* data = ClassData<HandleData>(hostObject, cls);
    auto release = [&] { ReleaseHandle(hostObject, data); };
    if (withPool) {
      NSExceptionGuardWithPool(release);
    } else {
      NSExceptionGuard(release);
    }
  });
}

}  // namespace voq
