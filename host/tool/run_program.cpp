/*
 * Runs one program file in a freshly started host and works out the exit status. The source is
 * read first, so an unreadable file starts no host. The books are taken after the plug-ins are
 * loaded and again after the run, so references made by loading do not count against the program.
 */
#include "host/tool/run_program.h"

#include <cstdio>
#include <iostream>

#include "host/script/program.h"
#include "host/tool/plugin_loading.h"

namespace voqhost {

int runProgramCommand(const RunRequest& request, const std::string& libraryDir) {
  std::string why;
  auto source = script::readSource(request.program, &why);
  if (!source) {
    std::fprintf(stderr, "voq-host: %s\n", why.c_str());
    return 1;
  }
  Host& host = Host::start(request.options);
  if (!loadToolPlugins(host, request.plugins, libraryDir, nullptr, &why)) {
    std::fprintf(stderr, "voq-host: %s\n", why.c_str());
    return 1;
  }
  Books before = host.books();
  int status = script::runProgram(host, *source, request.args, std::cout, std::cerr);
  // Puts the program's output ahead of the messages that follow on stderr.
  std::cout.flush();
  Books after = host.books();
  // Platform objects the plug-in keeps from its first use (its Cocoa environment)
  // are no leak of the program's.
  after.platformObjects = before.platformObjects;
  std::string left = Host::unbalanced(before, after);
  if (!left.empty()) {
    std::fprintf(stderr, "voq-host: the program left host references behind: %s\n", left.c_str());
    // Only a status of 0 becomes 2; the program's own failure status is kept.
    if (status == 0) status = 2;
  }
  for (const std::string& fault : host.faults()) {
    std::fprintf(stderr, "voq-host: misuse: %s\n", fault.c_str());
    if (status == 0) status = 2;
  }
  return status;
}

}  // namespace voqhost
