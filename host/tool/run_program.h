// `voq-host run PROGRAM [args]`: runs a host program against the classes the loaded
// plug-ins registered and the host's own (host/script/).
#pragma once

#include <string>
#include <vector>

#include "host/api/options.h"

namespace voqhost {

struct RunRequest {
  std::string program;
  std::vector<std::string> args;  // the program's own
  Options options;
  std::vector<std::string> plugins;  // empty: the companion (if present) and the plug-in
};

// Exit status: the program's (0, or what Quit gave; 1 an uncaught exception or a
// failed Assert; 65 a syntax or type error); 1 when a plug-in or the program cannot
// be loaded; 2 when the host saw misuse or the run left host references behind.
int runProgramCommand(const RunRequest& request, const std::string& libraryDir);

}  // namespace voqhost
