#include "bridge/rb_dates.h"

#include <cmath>
#include <limits>

#include "foundation/ns_calendar_date.h"
#include "foundation/ns_time_zone.h"
#include "frame/rb/host_refs.h"
#include "frame/rb/rb_entry_points.h"

namespace voq {

namespace {

// The host's fields in the order they are read and written.
constexpr const char* kFieldNames[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

// The constructor method of the host's Date class, found by its parameter list.
constexpr char kDateConstructor[] =
    "Year as Integer, Month as Integer = 1, Day as Integer = 1, hour as Integer = 0, "
    "minute as Integer = 0, second as Integer = 0";
using DateConstructor = void (*)(REALobject, RBInteger, RBInteger, RBInteger, RBInteger, RBInteger,
                                 RBInteger);

bool fitsInt32(NSInteger value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

// Whether the calendar's fields name the moment they were read from, to the second.
// Beyond the years the calendar can place (and for a NaN) it gives the fields of
// another moment; such a date is refused rather than handed on with a false year. The
// fields are read back at the offset from GMT they were shown at, so that an hour
// that local time repeats is no mismatch.
bool fieldsName(const int32_t (&fields)[6], NSCalendarDate* calendar, NSTimeInterval seconds) {
  NSTimeZone* zone =
      NSTimeZone::timeZoneForSecondsFromGMT(calendar->timeZone()->secondsFromGMTForDate(calendar));
  NSCalendarDate* named = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      fields[0], static_cast<NSUInteger>(fields[1]), static_cast<NSUInteger>(fields[2]),
      static_cast<NSUInteger>(fields[3]), static_cast<NSUInteger>(fields[4]),
      static_cast<NSUInteger>(fields[5]), zone);
  return named && named->timeIntervalSinceReferenceDate() == std::floor(seconds);
}

}  // namespace

NSCalendarDate* NewNSDate(REALobject date) {
  if (!date) return nullptr;
  RBInteger fields[6] = {};
  for (int i = 0; i < 6; ++i) {
    if (!REALGetPropValueInteger(date, kFieldNames[i], &fields[i])) return nullptr;
  }
  // Negative month ... second values become NSUInteger values far beyond any field
  // NSCalendarDate accepts, so such a date gives null.
  return NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      fields[0], static_cast<NSUInteger>(fields[1]), static_cast<NSUInteger>(fields[2]),
      static_cast<NSUInteger>(fields[3]), static_cast<NSUInteger>(fields[4]),
      static_cast<NSUInteger>(fields[5]), NSTimeZone::localTimeZone());
}

REALobject NSDateRB(NSDate* date) {
  if (!date) return nullptr;
  const NSTimeInterval seconds = date->timeIntervalSinceReferenceDate();
  NSCalendarDate* calendar =
      NSCalendarDate::alloc()->initWithTimeIntervalSinceReferenceDate(seconds);
  if (!calendar) return nullptr;
  calendar->autorelease();
  NSInteger year = calendar->yearOfCommonEra();
  if (!fitsInt32(year)) return nullptr;
  const int32_t fields[6] = {static_cast<int32_t>(year),
                             static_cast<int32_t>(calendar->monthOfYear()),
                             static_cast<int32_t>(calendar->dayOfMonth()),
                             static_cast<int32_t>(calendar->hourOfDay()),
                             static_cast<int32_t>(calendar->minuteOfHour()),
                             static_cast<int32_t>(calendar->secondOfMinute())};
  if (!fieldsName(fields, calendar, seconds)) return nullptr;
  return NewDate(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

REALobject NewDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                   int32_t second) {
  ObjectRef date(REALnewInstance("Date"));
  if (!date) return nullptr;
  if (auto construct =
          reinterpret_cast<DateConstructor>(REALLoadObjectMethod(date.get(), kDateConstructor))) {
    construct(date.get(), year, month, day, hour, minute, second);
    return date.release();
  }
  const int32_t values[6] = {year, month, day, hour, minute, second};
  for (int i = 0; i < 6; ++i) REALSetPropValueInteger(date.get(), kFieldNames[i], values[i]);
  return date.release();
}

}  // namespace voq
