// How a host run time is configured. One run time per process: the plug-ins keep
// process-wide state, so a test needing another configuration runs in a process of
// its own (host/api/isolated_process.h).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace voqhost {

enum class AppKind { Desktop, Console, Web, None };

// How the host keeps its pictures' pixels (host/pictures.h): QuickDraw GWorlds of one
// depth, console picture records, or a modern host that also hands out Core Graphics
// images. ByKind: console records for console and web applications, 32-bit GWorlds
// otherwise.
enum class PictureStorage { ByKind, GWorld32, GWorld24, GWorld16, GWorld8, ConsoleRecord, Modern };

struct Options {
  // The value "REALGetRBVersion" reports; empty: the host has no such entry point.
  std::optional<double> version = 2013.04;
  AppKind kind = AppKind::Desktop;
  // Which of "Application", "ConsoleApplication", "WebApplication" exist as classes;
  // empty: the one that `kind` names.
  std::vector<std::string> applicationClasses;
  // Entry-point names that resolve to null.
  std::set<std::string> hidden;
  // Whether loadDefaultPlugins() loads the companion plug-in.
  bool companion = true;
  // Whether host entry points refuse (and record) calls from a thread other than the
  // one that runs the host.
  bool strictThreads = true;
  PictureStorage pictures = PictureStorage::ByKind;

  bool operator==(const Options&) const = default;
};

const char* appKindName(AppKind kind);
std::optional<AppKind> parseAppKind(const std::string& text);
// "gworld32", "gworld24", "gworld16", "gworld8", "console", "modern" ("bykind" for ByKind).
const char* pictureStorageName(PictureStorage storage);
std::optional<PictureStorage> parsePictureStorage(const std::string& text);
// The storage a configuration's pictures get: ByKind resolved.
PictureStorage pictureStorageFor(const Options& options);
// The application classes a configuration provides.
std::vector<std::string> applicationClassesFor(const Options& options);
// The newest class-record version a host of this version reads: 9 without a version,
// 10 from 2012.0, 11 from 2013.0, 12 from 2013.03, 13 from 2013.04.
int maxRecordVersion(const std::optional<double>& version);

}  // namespace voqhost
