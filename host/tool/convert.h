// `voq-host convert`: loads an image file through the image plug-in's registered
// shared methods and writes it in another format through its registered methods, by
// their declarations, as host code would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/api/options.h"

namespace voqhost {

struct ConvertRequest {
  std::string input, output;
  std::optional<std::string> format;  // "tiff", "jpeg", "png", "gif", "bmp" (and "tif", "jpg")
  std::optional<double> quality;      // JPEG compression factor, 0 to 1
  Options options;
  std::vector<std::string> plugins;  // empty: the companion (if present) and the plug-in
};

// Exit status: 0 converted; 1 the conversion failed (a plug-in, a method, the input
// or the output); 2 the host saw misuse; 64 a request that makes no sense (unknown
// format, a quality out of range or for a format without one). Messages go to stderr.
int runConvert(const ConvertRequest& request, const std::string& libraryDir);

}  // namespace voqhost
