// The shape of the representation classes' Constructors: a new representation becomes
// the object's handle. Host code may call a Constructor on an object that already holds
// a representation, so that one is given up first (unregistered and released), and a
// Constructor that makes nothing leaves the object empty.
#pragma once

#include "bridge/rb_memory_blocks.h"
#include "foundation/ns_data.h"
#include "frame/nsexception_guard.h"
#include "frame/plugin_classes.h"
#include "frame/standard_exceptions.h"
#include "image/handle_ownership.h"

namespace voq {

enum class Registration { None, Registered };

// Inside the caller's guard: gives up what the object holds, then stores what `make`
// returns (one reference, or nil) as the handle, recorded in the instance registry when
// `registration` says so.
template <class Make>
void ReplaceRepresentation(REALobject object, Registration registration, Make&& make) {
  HandleData* data = ClassData<HandleData>(object, NSImageRepVOQClass);
  ReleaseHandle(object, data);
  id made = make();
  if (registration == Registration::Registered) {
    AdoptHandle(object, data, made);
  } else {
    data->handle = made;
  }
}

// "Constructor(data as Memoryblock)": Rep's initWithData: with a copy of the block's
// bytes (nil data for a nil block), unregistered; the data goes into the caller's pool.
template <class Rep>
void ConstructorWithData(REALobject object, REALmemoryBlock data) noexcept {
  CatchStandardExceptions([&] {
    NSExceptionGuard([&] {
      ReplaceRepresentation(object, Registration::None,
                            [&] { return Rep::alloc()->initWithData(NewNSData(data)); });
    });
  });
}

}  // namespace voq
