// The text listing of a registered class that `voq-host list` prints.
#pragma once

#include <string>

#include "host/api/host.h"

namespace voqhost {

std::string describeClass(const HostClass& cls);

}  // namespace voqhost
