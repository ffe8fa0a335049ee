// How the tool's commands find and load plug-ins: those named with --plugin, or by
// default the companion (when it is there and wanted) and the image plug-in from the
// tool's library folder.
#pragma once

#include <string>
#include <vector>

#include "host/api/host.h"

namespace voqhost {

// Loads them in order; false (and `error`) at the first that fails.
bool loadToolPlugins(Host& host, const std::vector<std::string>& named,
                     const std::string& libraryDir, std::vector<LoadResult>* loaded,
                     std::string* error);

}  // namespace voqhost
