#include "host/tool/convert.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "appkit/ns_image_failure.h"
#include "host/api/host.h"
#include "host/api/memory_blocks.h"
#include "imageio/formats.h"

namespace voqhost {

namespace {

constexpr const char* kImageClass = "NSImageVOQ";
constexpr const char* kLoadFile = "imageWithContentsOfFile(file as folderitem) as NSImageVOQ";
constexpr const char* kLoadPath = "imageWithContentsOfPath(path as string) as NSImageVOQ";
constexpr const char* kJPEGWithFactor =
    "JPEGRepresentationWithCompressionFactor(factor as double) as Memoryblock";

// The formats are the platform's table; each is written by the image class's method
// named after it ("PNGRepresentation").
using Format = voq::imageio::Format;

std::string encoderOf(const Format& format) {
  return std::string(format.name) + "Representation as Memoryblock";
}

// Formats that are only read (WebP, HEIF) are no output formats.
const Format* writable(const Format* format) { return format && format->encode ? format : nullptr; }

// The output formats' names in lower case, joined by separator (the last by lastSeparator).
std::string formatNames(const char* separator, const char* lastSeparator) {
  std::vector<std::string> names;
  for (const Format& format : voq::imageio::formats())
    if (writable(&format)) names.push_back(lowerCase(format.name));
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) joined += i + 1 == names.size() ? lastSeparator : separator;
    joined += names[i];
  }
  return joined;
}

// By name or by one of its extensions ("tif", "jpg").
const Format* formatNamed(const std::string& name) {
  const Format* format = voq::imageio::formatNamed(name);
  return writable(format ? format : voq::imageio::formatWithExtension(name));
}

const Format* formatOfPath(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  return writable(voq::imageio::formatWithExtension(path.substr(dot + 1)));
}

int fail(const std::string& message) {
  std::fprintf(stderr, "voq-host: %s\n", message.c_str());
  return 1;
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "voq-host: %s\n", message.c_str());
  return 64;
}

// Why the platform could not read or write the image, as ": why", or "" when it does
// not know (the plug-in failed on its own).
std::string platformReason() {
  const std::string why = voq::appkit::imageFailureReason();
  return why.empty() ? std::string() : ": " + why;
}

// The exception the last call raised, as " (Class: message)", or "".
std::string raised(Host& host) {
  auto e = host.takeException();
  if (!e) return {};
  return " (" + e->className + (e->message.empty() ? "" : ": " + e->message) + ")";
}

bool readable(const std::string& path, std::string* why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *why = "it is a folder";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *why = std::strerror(errno);
    return false;
  }
  std::fclose(f);
  return true;
}

bool writeFile(const std::string& path, const void* bytes, size_t size, std::string* why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *why = std::strerror(errno);
    return false;
  }
  bool ok = size == 0 || std::fwrite(bytes, 1, size, f) == size;
  int writeError = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    *why = std::strerror(writeError ? writeError : errno);
    std::remove(path.c_str());
  }
  return ok;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

int convert(const ConvertRequest& request, const Format& format, const std::string& libraryDir,
            Host& host) {
  std::string why;
  if (!readable(request.input, &why)) return fail("cannot read " + request.input + ": " + why);

  std::vector<std::string> plugins = request.plugins;
  if (plugins.empty()) {
    // The image class works without the companion; it is loaded when it is there.
    std::string companion = libraryDir + "/libVOQCompanion.so";
    if (request.options.companion && fileExists(companion)) plugins.push_back(companion);
    plugins.push_back(libraryDir + "/libNSImageVOQ.so");
  }
  for (const std::string& path : plugins) {
    LoadResult r = host.load(path);
    if (!r.ok) return fail(r.error);
  }
  for (const Refusal& refusal : host.refusals())
    std::fprintf(stderr, "voq-host: warning: class %s was refused: %s\n", refusal.className.c_str(),
                 refusal.reason.c_str());

  const HostClass* image = host.findClass(kImageClass);
  if (!image || image->origin != ClassOrigin::Plugin)
    return fail(std::string("no plug-in registered the class ") + kImageClass +
                "; cannot convert images");
  const char* loader = image->findSharedMethod(kLoadFile)   ? kLoadFile
                       : image->findSharedMethod(kLoadPath) ? kLoadPath
                                                            : nullptr;
  if (!loader)
    return fail(std::string(kImageClass) + " has neither the shared method \"" + kLoadFile +
                "\" nor \"" + kLoadPath + "\"; cannot load " + request.input);
  const std::string encoderName = request.quality ? kJPEGWithFactor : encoderOf(format);
  const char* encoder = encoderName.c_str();
  if (!image->findMethod(encoder))
    return fail(std::string(kImageClass) + " has no method \"" + encoder + "\"; cannot write " +
                format.name);

  Value loaded;
  if (loader == kLoadFile) {
    HostObject file = host.folderItem(request.input);
    if (!file) return fail("cannot make a folder item for " + request.input);
    loaded = host.callShared(kImageClass, loader, {file});
  } else {
    loaded = host.callShared(kImageClass, loader, {request.input});
  }
  std::string exception = raised(host);
  // An exception is the plug-in's own account of the failure; otherwise the
  // platform's reason says why.
  if (loaded.isNil())
    return fail("the plug-in could not load an image from " + request.input +
                (exception.empty() ? platformReason() : exception));
  HostObject picture = loaded.object();

  std::vector<Value> args;
  if (request.quality) args.emplace_back(*request.quality);
  Value encoded = picture.call(encoder, std::move(args));
  exception = raised(host);
  if (encoded.isNil())
    return fail(std::string("the plug-in could not encode the image as ") + format.name +
                (exception.empty() ? platformReason() : exception));
  if (!encoded.object().isA("MemoryBlock"))
    return fail(std::string("\"") + encoder + "\" gave a " + encoded.object().className() +
                ", not a MemoryBlock");
  // The block's bytes where they lie: a copy would cost as much as the encoding's output.
  intptr_t length = 0;
  const void* bytes = memoryBlockBytes(encoded.object(), &length);
  if (!writeFile(request.output, bytes, size_t(length), &why))
    return fail("cannot write " + request.output + ": " + why);

  std::string size;
  if (image->findProperty("width") && image->findProperty("height")) {
    char text[64];
    std::snprintf(text, sizeof text, ", %gx%g", picture.get("width").real(),
                  picture.get("height").real());
    size = text;
  }
  std::printf("converted %s to %s (%s, %zu bytes%s)\n", request.input.c_str(),
              request.output.c_str(), format.name, size_t(length), size.c_str());
  return 0;
}

}  // namespace

int runConvert(const ConvertRequest& request, const std::string& libraryDir) {
  const Format* format =
      request.format ? formatNamed(*request.format) : formatOfPath(request.output);
  if (!format) {
    return usageError(request.format ? "unknown format " + *request.format + " (" +
                                           formatNames(", ", " or ") + ")"
                                     : "cannot tell the format from " + request.output +
                                           "; name it with --format " + formatNames("|", "|"));
  }
  if (request.quality) {
    if (std::string(format->name) != "JPEG")
      return usageError(std::string("--quality applies to JPEG only, not to ") + format->name);
    if (!std::isfinite(*request.quality) || *request.quality < 0 || *request.quality > 1)
      return usageError("--quality must lie between 0 and 1");
  }

  Host& host = Host::start(request.options);
  int status;
  try {
    status = convert(request, *format, libraryDir, host);
  } catch (const UsageError& e) {
    // The plug-in declared something the tool cannot call as it expects.
    status = fail(std::string("cannot convert: ") + e.what());
  }
  for (const std::string& fault : host.faults()) {
    std::fprintf(stderr, "voq-host: misuse: %s\n", fault.c_str());
    if (status == 0) status = 2;
  }
  return status;
}

}  // namespace voqhost
