// The system framework bundles the picture code takes functions from.
#pragma once

#include "corefoundation/cf_bundle.h"

namespace voq {

// Loads the bundle `name` (for example "ApplicationServices.framework") from the
// system's Frameworks folder. A bundle whose executable is loaded, one reference for
// the caller; null when the folder, the bundle or its executable is not there.
CFBundleRef LoadFrameworkBundle(CFStringRef name);

// "ApplicationServices.framework", loaded at the first call that finds it and kept for
// the life of the process; null while it cannot be loaded (tried again at each call).
CFBundleRef ApplicationServicesFramework();

}  // namespace voq
