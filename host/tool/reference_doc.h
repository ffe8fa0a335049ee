// `voq-host doc`: a Markdown reference of every class the loaded plug-ins registered,
// grouped by plug-in and class in registration order: each class's record, then its
// properties, methods, events, constants, shared properties and shared methods with
// their declarations and flags as registered.
#pragma once

#include <string>
#include <vector>

#include "host/api/host.h"

namespace voqhost {

// Plug-ins are named by file name only, so the text is the same on every machine.
std::string referenceMarkdown(const std::vector<LoadResult>& plugins, const Options& options);

}  // namespace voqhost
