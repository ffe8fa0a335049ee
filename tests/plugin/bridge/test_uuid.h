// UUIDs, which the platform lacks but the system of these tests has: test_uuid.cpp
// defines CFUUIDGetTypeID, which the plug-in references weakly. Add test_uuid.cpp to the
// test binary's own sources: a weak reference does not pull a definition out of a
// library.
#pragma once

#include "corefoundation/cf_base.h"
#include "objc/types.h"

CFTypeID CFUUIDGetTypeID();

namespace voqtest {

// A new object of the UUID type, one reference for the caller.
id NewTestUUID();

}  // namespace voqtest
