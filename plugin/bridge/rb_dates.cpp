#include "bridge/rb_dates.h"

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
  NSCalendarDate* calendar = NSCalendarDate::alloc()->initWithTimeIntervalSinceReferenceDate(
      date->timeIntervalSinceReferenceDate());
  if (!calendar) return nullptr;
  calendar->autorelease();
  NSInteger year = calendar->yearOfCommonEra();
  if (!fitsInt32(year)) return nullptr;
  return NewDate(static_cast<int32_t>(year), static_cast<int32_t>(calendar->monthOfYear()),
                 static_cast<int32_t>(calendar->dayOfMonth()),
                 static_cast<int32_t>(calendar->hourOfDay()),
                 static_cast<int32_t>(calendar->minuteOfHour()),
                 static_cast<int32_t>(calendar->secondOfMinute()));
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
