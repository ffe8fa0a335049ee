// The rules behind NSTimeZone: which offset from GMT applies at a moment, for a
// fixed offset, a zone of the time zone database (TZif files with their POSIX rule
// for the years after the last transition), a POSIX TZ rule, or the C library's own
// local time zone. Also the proleptic Gregorian calendar arithmetic that the dates
// share. Internal to platform/foundation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace voq::tz {

// One kind of local time: its offset east of GMT in seconds, whether it is daylight
// saving time, and its abbreviation ("CEST").
struct LocalTimeType {
  int32_t offset = 0;
  bool isDST = false;
  std::string abbreviation;
};

class ZoneRules {
 public:
  virtual ~ZoneRules() = default;
  // The local time type in force at a moment (seconds since 1970-01-01 GMT).
  virtual LocalTimeType typeAt(int64_t utcSeconds) const = 0;
};

using Rules = std::shared_ptr<const ZoneRules>;

Rules fixedRules(int32_t offset, std::string abbreviation);
// A zone of the database by name ("Europe/Berlin", "UTC"), read from $TZDIR,
// /usr/share/zoneinfo or /usr/lib/zoneinfo; null for an unknown or malformed name
// (absolute paths and ".." are refused). Zones are read once and kept.
Rules namedRules(std::string_view name);
// Parses TZif data (versions 1 to 4); null when malformed.
Rules parseTZif(std::string_view bytes);
// Parses a POSIX TZ rule such as "CET-1CEST,M3.5.0,M10.5.0/3"; null when malformed.
Rules parsePosixRule(std::string_view rule);
// The C library's local time (localtime_r, so TZ and /etc/localtime).
Rules cLibraryLocalRules();

// The moment at which a local wall-clock time occurs. A time that occurs twice (when
// clocks go back) gives the earlier moment; a time skipped when clocks go forward is
// read with the offset before the change, so it lands after the gap.
int64_t localToUTC(const ZoneRules& rules, int64_t localSeconds);

// The name of the machine's local zone: TZ without a leading ':' (and without a
// zoneinfo folder in front), else the zone /etc/localtime links to, else
// /etc/timezone, else "UTC".
std::string localZoneName();

// Days since 1970-01-01 of a proleptic Gregorian date; month and day may run over
// (month 13 is January of the next year, day 0 the last day of the month before).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);
struct CivilDate {
  int64_t year;
  int month;  // 1...12
  int day;    // 1...31
};
CivilDate civilFromDays(int64_t days);
bool isLeapYear(int64_t year);
// floor(a / b) for b > 0.
constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b) < 0 ? 1 : 0); }

}  // namespace voq::tz
