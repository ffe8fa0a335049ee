// Filling and emptying the handle of an NSImageVOQ or NSImageRepVOQ object, with the
// instance registry kept in step.
#pragma once

#include "frame/plugin_classes.h"
#include "frame/rb/rb_types.h"

namespace voq {

// Stores `object`, whose one reference passes to the host object, as the handle of an
// empty object and records the pair in the registry. Nil leaves the object empty.
void AdoptHandle(REALobject hostObject, HandleData* data, id object);

// Empties the handle: forgets this object's registry entry for it and releases it,
// whatever it holds (also a value host code wrote through Handle). An entry that still
// names this host object under an earlier handle, replaced through Handle, goes too;
// an entry of another host object for the same image stays. Sends release, so it runs
// inside the caller's NSException guard.
void ReleaseHandle(REALobject hostObject, HandleData* data);

// The host-called destructor of either class, for an object of `cls`: CocoaInit, then
// ReleaseHandle inside the NSException guard, with a local pool when `withPool`.
void DestroyHandleObject(REALobject hostObject, const REALclassDefinition& cls,
                         bool withPool) noexcept;

}  // namespace voq
