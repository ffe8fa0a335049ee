// The instance registry: which host object wraps an AppKit object, so that the same
// object always comes back to host code as the same host object. The dictionary
// belongs to the companion plug-in (CocoaInit fetches it); without the companion there
// is none and every function here does nothing.
#pragma once

#include "corefoundation/cf_dictionary.h"
#include "frame/rb/rb_types.h"
#include "objc/types.h"

namespace voq {

// The companion's dictionary (AppKit object -> host object, nothing retained), or null
// while there is none.
CFMutableDictionaryRef InstanceRegistry();
// Set by CocoaInit; once a dictionary is there it is kept for the life of the process.
void SetInstanceRegistry(CFMutableDictionaryRef registry);

// Records that hostObject wraps object (nothing for a nil object or host object, or
// without registry).
void RegisterInstance(REALobject hostObject, id object);
// Forgets the entry of object when it names hostObject; an entry another host object
// made for the same object (host code can write a handle) stays.
void UnregisterInstance(id object, REALobject hostObject);
// The host object recorded for object while it still holds object in its word 0, or
// null: host code may have written another handle into it since. Not a new reference:
// a caller that hands it to host code adds one first (REALLockObject).
REALobject FindInstance(id object);

// Forgets every object recorded for hostObject. For destructors whose handle was
// replaced through the Handle property: the entry made for the earlier object would
// otherwise outlive the host object.
void ForgetHostObject(REALobject hostObject);

}  // namespace voq
