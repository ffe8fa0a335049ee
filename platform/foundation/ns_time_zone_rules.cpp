// Fixed and C-library zones, the zone cache, local-to-GMT conversion, the local zone's
// name, and calendar arithmetic.
#include "foundation/ns_time_zone_rules.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace voq::tz {
namespace {

class FixedRules final : public ZoneRules {
 public:
  explicit FixedRules(LocalTimeType type) : type_(std::move(type)) {}
  LocalTimeType typeAt(int64_t) const override { return type_; }

 private:
  LocalTimeType type_;
};

class CLibraryRules final : public ZoneRules {
 public:
  LocalTimeType typeAt(int64_t utcSeconds) const override {
    LocalTimeType type;
    time_t t = static_cast<time_t>(utcSeconds);
    struct tm fields;
    if (!localtime_r(&t, &fields)) {
      type.abbreviation = "UTC";
      return type;
    }
    type.offset = static_cast<int32_t>(fields.tm_gmtoff);
    type.isDST = fields.tm_isdst > 0;
    type.abbreviation = fields.tm_zone ? fields.tm_zone : "";
    return type;
  }
};

bool isSafeZoneName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '/' || c == '_' || c == '-' || c == '+' || c == '.';
    if (!ok) return false;
  }
  return true;
}

constexpr std::streamsize kMaxZoneFile = 1 << 20;

bool readZoneFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(static_cast<size_t>(kMaxZoneFile) + 1, '\0');
  in.read(bytes->data(), kMaxZoneFile + 1);
  std::streamsize got = in.gcount();
  if (got <= 0 || got > kMaxZoneFile) return false;
  bytes->resize(static_cast<size_t>(got));
  return true;
}

std::string afterZoneinfo(const std::string& path) {
  const std::string marker = "zoneinfo/";
  size_t at = path.rfind(marker);
  return at == std::string::npos ? std::string() : path.substr(at + marker.size());
}

}  // namespace

Rules fixedRules(int32_t offset, std::string abbreviation) {
  LocalTimeType type;
  type.offset = offset;
  type.abbreviation = std::move(abbreviation);
  return std::make_shared<FixedRules>(std::move(type));
}

Rules cLibraryLocalRules() {
  static const Rules rules = std::make_shared<CLibraryRules>();
  return rules;
}

Rules namedRules(std::string_view name) {
  if (!isSafeZoneName(name)) return nullptr;
  static std::mutex mutex;
  static auto* cache = new std::map<std::string, Rules, std::less<>>;
  {
    std::lock_guard lock(mutex);
    auto it = cache->find(name);
    if (it != cache->end()) return it->second;
  }
  std::vector<std::string> folders;
  if (const char* tzdir = std::getenv("TZDIR"); tzdir && *tzdir) folders.emplace_back(tzdir);
  folders.insert(folders.end(),
                 {"/usr/share/zoneinfo", "/usr/lib/zoneinfo", "/usr/share/lib/zoneinfo"});
  Rules rules;
  for (const std::string& folder : folders) {
    std::string bytes;
    if (readZoneFile(folder + "/" + std::string(name), &bytes) && (rules = parseTZif(bytes))) break;
  }
  // Without a time zone database, GMT itself is still known.
  if (!rules && (name == "UTC" || name == "GMT")) rules = fixedRules(0, std::string(name));
  if (!rules) return nullptr;
  std::lock_guard lock(mutex);
  return cache->emplace(std::string(name), rules).first->second;
}

int64_t localToUTC(const ZoneRules& rules, int64_t localSeconds) {
  const int64_t day = 86400;
  const int32_t before = rules.typeAt(localSeconds - day).offset;
  const int32_t after = rules.typeAt(localSeconds + day).offset;
  for (int32_t offset : {before, after}) {
    int64_t moment = localSeconds - offset;
    if (rules.typeAt(moment).offset == offset) return moment;
  }
  return localSeconds - before;
}

std::string localZoneName() {
  if (const char* tz = std::getenv("TZ")) {
    std::string name = tz;
    if (!name.empty() && name.front() == ':') name.erase(0, 1);
    if (name.empty()) return "UTC";
    if (name.front() == '/') {
      std::string inside = afterZoneinfo(name);
      if (!inside.empty()) return inside;
    }
    return name;
  }
  char link[PATH_MAX];
  ssize_t length = readlink("/etc/localtime", link, sizeof link - 1);
  if (length > 0) {
    std::string inside = afterZoneinfo(std::string(link, static_cast<size_t>(length)));
    if (!inside.empty()) return inside;
  }
  std::ifstream file("/etc/timezone");
  std::string line;
  if (file && std::getline(file, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) return line;
  }
  return "UTC";
}

// <chrono> knows the Gregorian calendar for years -32767 to 32767; dates farther out
// (NSCalendarDate takes a million years either way) are moved into its range by whole
// cycles of 400 years, which are 146097 days each.
namespace {
constexpr int64_t kCycleYears = 400, kCycleDays = 146097;
}  // namespace

int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
  year += floorDiv(month - 1, 12);
  month -= 12 * floorDiv(month - 1, 12);
  const int64_t cycles = floorDiv(year, kCycleYears);
  const std::chrono::year_month_day first{std::chrono::year(int(year - cycles * kCycleYears)),
                                          std::chrono::month(unsigned(month)), std::chrono::day(1)};
  return std::chrono::sys_days(first).time_since_epoch().count() + (day - 1) + cycles * kCycleDays;
}

CivilDate civilFromDays(int64_t days) {
  const int64_t cycles = floorDiv(days, kCycleDays);
  const std::chrono::year_month_day date{
      std::chrono::sys_days(std::chrono::days(days - cycles * kCycleDays))};
  return {int(date.year()) + cycles * kCycleYears, int(unsigned(date.month())),
          int(unsigned(date.day()))};
}

bool isLeapYear(int64_t year) {
  return std::chrono::year(int(year - floorDiv(year, kCycleYears) * kCycleYears)).is_leap();
}

}  // namespace voq::tz
