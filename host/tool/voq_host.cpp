// voq-host: the host run time as a command-line tool.
//
//   voq-host list [--version 2013.04|none] [--kind desktop|console|web|none]
//                 [--no-companion] [plugin.so ...]
//
// Loads the plug-ins (by default the companion and libNSImageVOQ.so from ../lib beside
// the tool) and lists every class they registered, in registration order.
// Exit status: 0 when everything loaded and registered, 1 when a plug-in could not be
// loaded, 2 when a class was refused or the host saw misuse, 64 for bad usage.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/tool/class_listing.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: voq-host list [--version 2013.04|none] [--kind desktop|console|web|none]\n"
               "                     [--no-companion] [plugin.so ...]\n");
  return 64;
}

std::string toolLibDir() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return voqhost::Host::libraryDir();
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/../lib";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "list") return usage();
  voqhost::Options options;
  std::vector<std::string> plugins;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--version" && i + 1 < argc) {
      std::string v = argv[++i];
      if (v == "none") {
        options.version.reset();
      } else {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        if (!end || *end || v.empty()) return usage();
        options.version = d;
      }
    } else if (arg == "--kind" && i + 1 < argc) {
      auto kind = voqhost::parseAppKind(argv[++i]);
      if (!kind) return usage();
      options.kind = *kind;
    } else if (arg == "--no-companion") {
      options.companion = false;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else {
      plugins.push_back(arg);
    }
  }
  if (plugins.empty()) {
    std::string dir = toolLibDir();
    if (options.companion) plugins.push_back(dir + "/libVOQCompanion.so");
    plugins.push_back(dir + "/libNSImageVOQ.so");
  }

  voqhost::Host& host = voqhost::Host::start(options);
  char version[32] = "none";
  if (options.version) std::snprintf(version, sizeof version, "%.10g", *options.version);
  std::printf("host version %s, %s application\n", version, voqhost::appKindName(options.kind));
  int status = 0;
  for (const std::string& path : plugins) {
    voqhost::LoadResult r = host.load(path);
    if (!r.ok) {
      std::fprintf(stderr, "voq-host: %s\n", r.error.c_str());
      status = 1;
      continue;
    }
    std::printf("\nplug-in %s\n  announced record version: %s\n  classes: %zu\n", path.c_str(),
                r.announcedVersion ? std::to_string(*r.announcedVersion).c_str() : "none",
                r.classes.size());
    for (const voqhost::HostClass* c : r.classes)
      std::printf("\n%s", voqhost::describeClass(*c).c_str());
  }
  for (const voqhost::Refusal& refusal : host.refusals()) {
    std::fprintf(stderr, "voq-host: refused class %s (%s): %s\n", refusal.className.c_str(),
                 refusal.plugin.c_str(), refusal.reason.c_str());
    if (status == 0) status = 2;
  }
  for (const std::string& fault : host.faults()) {
    std::fprintf(stderr, "voq-host: misuse: %s\n", fault.c_str());
    if (status == 0) status = 2;
  }
  return status;
}
