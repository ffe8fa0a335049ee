// voq-host: the host run time as a command-line tool.
//
//   voq-host list [options] [plugin.so ...]
//
// Loads the plug-ins (by default the companion and libNSImageVOQ.so from ../lib beside
// the tool) and lists every class they registered, in registration order.
// Exit status: 0 when everything loaded and registered, 1 when a plug-in could not be
// loaded, 2 when a class was refused or the host saw misuse, 64 for bad usage.
//
//   voq-host convert INPUT OUTPUT [--format tiff|jpeg|png|gif|bmp] [--quality Q]
//                    [options] [--plugin plugin.so ...]
//
// Loads the image file INPUT through the image plug-in's shared methods and writes it
// to OUTPUT through its representation methods (see host/tool/convert.h). The format
// comes from OUTPUT's extension unless --format names it; --quality (0 to 1) is the
// JPEG compression factor.
//
//   voq-host run [options] [--plugin plugin.so ...] PROGRAM [args ...]
//
// Runs the host program PROGRAM (host/script/) with the arguments after it.
//
//   voq-host doc [options] [--plugin plugin.so ...]
//
// Writes a Markdown reference of every class the plug-ins registered to stdout.
//
// Options: --version 2013.04|none, --kind desktop|console|web|none, --no-companion,
// --pictures gworld32|gworld24|gworld16|gworld8|console|modern (how the host keeps its
// pictures' pixels; by default console records for console and web applications,
// 32-bit GWorlds otherwise).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/api/host.h"
#include "host/tool/class_listing.h"
#include "host/tool/convert.h"
#include "host/tool/plugin_loading.h"
#include "host/tool/reference_doc.h"
#include "host/tool/run_program.h"

namespace {

int usage() {
  std::fprintf(
      stderr,
      "usage: voq-host list [options] [plugin.so ...]\n"
      "       voq-host convert INPUT OUTPUT [--format tiff|jpeg|png|gif|bmp] [--quality Q]\n"
      "                     [options] [--plugin plugin.so ...]\n"
      "       voq-host run [options] [--plugin plugin.so ...] PROGRAM [args ...]\n"
      "       voq-host doc [options] [--plugin plugin.so ...]\n"
      "options: --version 2013.04|none  --kind desktop|console|web|none  --no-companion\n"
      "         --pictures gworld32|gworld24|gworld16|gworld8|console|modern\n");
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

bool parseNumber(const std::string& text, double* out) {
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  if (text.empty() || !end || *end) return false;
  *out = d;
  return true;
}

// Reads one of the options both commands take at argv[i]; 0 when argv[i] is none of
// them, 1 when it was read (i moved past its value), -1 for a bad value.
int hostOption(int argc, char** argv, int& i, voqhost::Options& options) {
  std::string arg = argv[i];
  if (arg == "--version" && i + 1 < argc) {
    std::string v = argv[++i];
    double d = 0;
    if (v == "none")
      options.version.reset();
    else if (parseNumber(v, &d))
      options.version = d;
    else
      return -1;
    return 1;
  }
  if (arg == "--kind" && i + 1 < argc) {
    auto kind = voqhost::parseAppKind(argv[++i]);
    if (!kind) return -1;
    options.kind = *kind;
    return 1;
  }
  if (arg == "--pictures" && i + 1 < argc) {
    auto storage = voqhost::parsePictureStorage(argv[++i]);
    if (!storage) return -1;
    options.pictures = *storage;
    return 1;
  }
  if (arg == "--no-companion") {
    options.companion = false;
    return 1;
  }
  return 0;
}

int list(int argc, char** argv) {
  voqhost::Options options;
  std::vector<std::string> plugins;
  for (int i = 2; i < argc; ++i) {
    int read = hostOption(argc, argv, i, options);
    if (read < 0) return usage();
    if (read > 0) continue;
    std::string arg = argv[i];
    if (!arg.empty() && arg[0] == '-') return usage();
    plugins.push_back(arg);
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

int convert(int argc, char** argv) {
  voqhost::ConvertRequest request;
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    int read = hostOption(argc, argv, i, request.options);
    if (read < 0) return usage();
    if (read > 0) continue;
    std::string arg = argv[i];
    double quality = 0;
    if (arg == "--format" && i + 1 < argc) {
      request.format = argv[++i];
    } else if (arg == "--quality" && i + 1 < argc) {
      if (!parseNumber(argv[++i], &quality)) return usage();
      request.quality = quality;
    } else if (arg == "--plugin" && i + 1 < argc) {
      request.plugins.push_back(argv[++i]);
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return usage();
  request.input = positional[0];
  request.output = positional[1];
  return voqhost::runConvert(request, toolLibDir());
}

int run(int argc, char** argv) {
  voqhost::RunRequest request;
  int i = 2;
  for (; i < argc; ++i) {
    int read = hostOption(argc, argv, i, request.options);
    if (read < 0) return usage();
    if (read > 0) continue;
    std::string arg = argv[i];
    if (arg == "--plugin" && i + 1 < argc)
      request.plugins.push_back(argv[++i]);
    else if (!arg.empty() && arg[0] == '-')
      return usage();
    else
      break;
  }
  if (i >= argc) return usage();
  request.program = argv[i];
  request.args.assign(argv + i + 1, argv + argc);
  return voqhost::runProgramCommand(request, toolLibDir());
}

int doc(int argc, char** argv) {
  voqhost::Options options;
  std::vector<std::string> plugins;
  for (int i = 2; i < argc; ++i) {
    int read = hostOption(argc, argv, i, options);
    if (read < 0) return usage();
    if (read > 0) continue;
    std::string arg = argv[i];
    if (arg == "--plugin" && i + 1 < argc)
      plugins.push_back(argv[++i]);
    else
      return usage();
  }
  voqhost::Host& host = voqhost::Host::start(options);
  std::vector<voqhost::LoadResult> loaded;
  std::string error;
  if (!voqhost::loadToolPlugins(host, plugins, toolLibDir(), &loaded, &error)) {
    std::fprintf(stderr, "voq-host: %s\n", error.c_str());
    return 1;
  }
  std::fputs(voqhost::referenceMarkdown(loaded, options).c_str(), stdout);
  int status = 0;
  for (const voqhost::Refusal& refusal : host.refusals()) {
    std::fprintf(stderr, "voq-host: refused class %s (%s): %s\n", refusal.className.c_str(),
                 refusal.plugin.c_str(), refusal.reason.c_str());
    status = 2;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc >= 2 ? argv[1] : "";
  if (command == "list") return list(argc, argv);
  if (command == "convert") return convert(argc, argv);
  if (command == "run") return run(argc, argv);
  if (command == "doc") return doc(argc, argv);
  return usage();
}
