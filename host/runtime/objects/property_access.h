// Reading and writing properties of host objects: through the plug-in's getter
// (object, parameter) and setter (object, parameter, value), or, for the all-ones
// accessor, directly in the instance-data field at the parameter's byte offset.
#pragma once

#include "host/runtime/calls/native_call.h"
#include "host/runtime/objects/host_class.h"

namespace voqhost {

// The value of `p` on `obj` as a RawValue of the property's C type. A String or object
// result carries one reference for the caller.
RawValue readProperty(REALobjectStruct* obj, const PropertyDef& p);
// Stores `value` (of the property's C type; references are borrowed).
void writeProperty(REALobjectStruct* obj, const PropertyDef& p, const RawValue& value);

// Shared properties have no object: the getter is called as (parameter), the setter
// as (parameter, value).
RawValue readSharedProperty(const PropertyDef& p);
void writeSharedProperty(const PropertyDef& p, const RawValue& value);

}  // namespace voqhost
