// Handing class records to the host: the deferred console flags, the data-size
// rounding, and the conversion to the legacy layout (record version 9) for old hosts.
#pragma once

#include "frame/rb/rb_records.h"

namespace voq {

// Applies one flags word's deferred bits for a host of the given version: 0x40000
// becomes 0x4 and 0x80000 becomes 0x8 from 2010.029 on; the deferred bits are cleared
// in every case. A value without deferred bits is returned unchanged.
RBWord FixConsoleFlag(RBWord flags, double hostVersion);

// Rewrites, in place, the class flags and the flags of every property, method, shared
// property and shared method of the record for the current host (constants and events
// are left alone). Running it twice changes nothing.
void FixConsoleFlags(REALclassDefinition* cls);

// A new zero-filled run of `count` legacy property records (ten words each) copied
// from `properties`; null when the list is null or the count is 0. The run stays
// alive for the life of the process (the host keeps pointers into it). Throws
// std::bad_alloc when memory cannot be had.
RBWord* FixProperties(const REALproperty* properties, RBWord count);

// Prepares the record for the host in use and registers it: rounds the instance data
// size up to a multiple of 16, writes the record version, and converts the record to
// the legacy layout when the version is 9. A record whose converted lists cannot be
// allocated is not registered. Returns whether the record was handed to the host.
bool MyREALRegisterClass(REALclassDefinition* cls);

}  // namespace voq
