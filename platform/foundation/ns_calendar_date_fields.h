// Wall-clock fields of a moment at a given offset from GMT, and their text form.
// Internal to platform/foundation.
#pragma once

#include <cstdint>
#include <string>

namespace voq::calendar {

struct Fields {
  int64_t year = 0;
  int month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int dayOfWeek = 0;           // 0 = Sunday
  int dayOfYear = 1;           // 1...366
  int64_t dayOfCommonEra = 1;  // 0001-01-01 is day 1
};

// Whole seconds since the reference date: fractions are dropped towards the past;
// NaN counts as 0 and values beyond about a million years are held at that bound.
int64_t wholeSeconds(double interval);

// The fields of a moment (seconds since the reference date) seen at `offset`
// seconds east of GMT.
Fields fieldsFor(double interval, int32_t offset);
// Seconds since the reference date of a wall-clock time (no zone applied).
int64_t localSecondsFor(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                        int64_t second);
// "2013-04-05 06:07:08 +0200".
std::string formatFields(const Fields& fields, int32_t offset);

}  // namespace voq::calendar
