/*
 * Settles the list of plug-in paths, then loads them one after another and stops at the first
 * failure.
 */
#include "host/tool/plugin_loading.h"

#include <sys/stat.h>

namespace voqhost {

bool loadToolPlugins(Host& host, const std::vector<std::string>& named,
                     const std::string& libraryDir, std::vector<LoadResult>* loaded,
                     std::string* error) {
  std::vector<std::string> plugins = named;
  if (plugins.empty()) {
    std::string companion = libraryDir + "/libVOQCompanion.so";
    struct stat st;
    // The default companion is optional and skipped when its file is absent; the image plug-in is
    // always attempted.
    if (host.options().companion && stat(companion.c_str(), &st) == 0) plugins.push_back(companion);
    plugins.push_back(libraryDir + "/libNSImageVOQ.so");
  }
  for (const std::string& path : plugins) {
    LoadResult r = host.load(path);
    if (!r.ok) {
      *error = r.error;
      return false;
    }
    // A caller that needs no results passes null. After a failure the vector keeps those loaded
    // before it.
    if (loaded) loaded->push_back(std::move(r));
  }
  return true;
}

}  // namespace voqhost
