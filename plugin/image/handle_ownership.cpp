#include "image/handle_ownership.h"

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
  id handle = data->handle;
  const bool registered = handle && FindInstance(handle) == hostObject;
  // Emptied first, so that the object is empty whatever the release raises.
  data->handle = nullptr;
  if (registered) {
    UnregisterInstance(handle, hostObject);
  } else {
    // The handle was written through Handle: entries made for this object under
    // earlier handles go, and an entry of another object for this handle stays.
    ForgetHostObject(hostObject);
  }
  if (handle) handle->release();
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
