/*
 * Turns configuration values into names and back, and resolves settings left open into concrete
 * ones. An explicit application class list or picture storage wins; otherwise the application kind
 * decides. Parsing compares against the same names that printing uses, case included, and gives an
 * empty optional for unknown text.
 */
#include "host/api/options.h"

#include <utility>

namespace voqhost {

namespace {

// Read in both directions, so a storage without a row here prints as "?" and cannot be parsed.
constexpr std::pair<PictureStorage, const char*> kStorageNames[] = {
    {PictureStorage::ByKind, "bykind"},     {PictureStorage::GWorld32, "gworld32"},
    {PictureStorage::GWorld24, "gworld24"}, {PictureStorage::GWorld16, "gworld16"},
    {PictureStorage::GWorld8, "gworld8"},   {PictureStorage::ConsoleRecord, "console"},
    {PictureStorage::Modern, "modern"},
};

}  // namespace

const char* appKindName(AppKind kind) {
  switch (kind) {
    case AppKind::Desktop:
      return "desktop";
    case AppKind::Console:
      return "console";
    case AppKind::Web:
      return "web";
    case AppKind::None:
      return "none";
  }
  return "?";
}

std::optional<AppKind> parseAppKind(const std::string& text) {
  // A kind missing from this list could have a name but would never parse.
  for (AppKind k : {AppKind::Desktop, AppKind::Console, AppKind::Web, AppKind::None})
    if (text == appKindName(k)) return k;
  return std::nullopt;
}

std::vector<std::string> applicationClassesFor(const Options& options) {
  if (!options.applicationClasses.empty()) return options.applicationClasses;
  switch (options.kind) {
    case AppKind::Desktop:
      return {"Application"};
    case AppKind::Console:
      return {"ConsoleApplication"};
    case AppKind::Web:
      return {"WebApplication"};
    case AppKind::None:
      return {};
  }
  return {};
}

const char* pictureStorageName(PictureStorage storage) {
  for (const auto& [s, name] : kStorageNames)
    if (s == storage) return name;
  return "?";
}

std::optional<PictureStorage> parsePictureStorage(const std::string& text) {
  for (const auto& [s, name] : kStorageNames)
    if (text == name) return s;
  return std::nullopt;
}

PictureStorage pictureStorageFor(const Options& options) {
  if (options.pictures != PictureStorage::ByKind) return options.pictures;
  return options.kind == AppKind::Console || options.kind == AppKind::Web
             ? PictureStorage::ConsoleRecord
             : PictureStorage::GWorld32;
}

// Tested from the newest down, so the first threshold reached decides: 2013.02 misses 2013.03 but
// passes 2013.0 and gives 11.
int maxRecordVersion(const std::optional<double>& version) {
  if (!version) return 9;
  double v = *version;
  if (v >= 2013.04) return 13;
  if (v >= 2013.03) return 12;
  if (v >= 2013.0) return 11;
  if (v >= 2012.0) return 10;
  return 9;
}

}  // namespace voqhost
