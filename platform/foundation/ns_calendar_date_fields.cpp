#include "foundation/ns_calendar_date_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/ns_time_zone_rules.h"

namespace voq::calendar {
namespace {

// Days from 1970-01-01 to the reference date 2001-01-01.
constexpr int64_t kReferenceDay = 11323;
constexpr double kLimit = 3.2e13;  // about a million years in seconds

}  // namespace

int64_t wholeSeconds(double interval) {
  if (std::isnan(interval)) return 0;
  if (interval > kLimit) return static_cast<int64_t>(kLimit);
  if (interval < -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::floor(interval));
}

Fields fieldsFor(double interval, int32_t offset) {
  const int64_t local = wholeSeconds(interval) + offset;
  const int64_t days = tz::floorDiv(local, 86400) + kReferenceDay;
  const int64_t secondOfDay = local - tz::floorDiv(local, 86400) * 86400;
  const tz::CivilDate date = tz::civilFromDays(days);
  Fields f;
  f.year = date.year;
  f.month = date.month;
  f.day = date.day;
  f.hour = static_cast<int>(secondOfDay / 3600);
  f.minute = static_cast<int>(secondOfDay / 60 % 60);
  f.second = static_cast<int>(secondOfDay % 60);
  f.dayOfWeek = static_cast<int>(((days + 4) % 7 + 7) % 7);
  f.dayOfYear = static_cast<int>(days - tz::daysFromCivil(date.year, 1, 1) + 1);
  f.dayOfCommonEra = days - tz::daysFromCivil(1, 1, 1) + 1;
  return f;
}

int64_t localSecondsFor(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                        int64_t second) {
  const int64_t days = tz::daysFromCivil(year, month, day) - kReferenceDay;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::string formatFields(const Fields& f, int32_t offset) {
  const int32_t magnitude = std::abs(offset);
  char text[80];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d %c%02d%02d",
                static_cast<long long>(f.year), f.month, f.day, f.hour, f.minute, f.second,
                offset < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
  return text;
}

}  // namespace voq::calendar
