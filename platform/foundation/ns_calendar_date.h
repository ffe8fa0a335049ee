// NSCalendarDate: a moment together with the time zone in which its calendar fields
// are read (local time unless another zone is set). Years are those of the
// proleptic Gregorian calendar.
#pragma once

#include "foundation/ns_date.h"
#include "foundation/ns_time_zone.h"

class VOQ_EXPORT NSCalendarDate : public NSDate {
  VOQ_DECLARE_CLASS(NSCalendarDate)
 public:
  static NSCalendarDate* calendarDate();  // now, local time; autoreleased
  // Autoreleased; the fields are wall-clock time in `zone` (local time for null).
  // Fields beyond their range carry over (month 13 is January of the next year,
  // second 60 the next minute). Null for a field beyond 1,000,000 or a year beyond
  // +/- 1,000,000.
  static NSCalendarDate* dateWithYear_month_day_hour_minute_second_timeZone(
      NSInteger year, NSUInteger month, NSUInteger day, NSUInteger hour, NSUInteger minute,
      NSUInteger second, NSTimeZone* zone);

  NSCalendarDate* init();  // now
  NSCalendarDate* initWithYear_month_day_hour_minute_second_timeZone(
      NSInteger year, NSUInteger month, NSUInteger day, NSUInteger hour, NSUInteger minute,
      NSUInteger second, NSTimeZone* zone);
  NSCalendarDate* initWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds);

  // Calendar fields in the date's zone; fractions of a second are dropped.
  NSInteger yearOfCommonEra() const;
  NSInteger monthOfYear() const;     // 1...12
  NSInteger dayOfMonth() const;      // 1...31
  NSInteger dayOfWeek() const;       // 0 = Sunday ... 6 = Saturday
  NSInteger dayOfYear() const;       // 1...366
  NSInteger hourOfDay() const;       // 0...23
  NSInteger minuteOfHour() const;    // 0...59
  NSInteger secondOfMinute() const;  // 0...59
  NSInteger dayOfCommonEra() const;  // 0001-01-01 is day 1

  // The zone the fields are read in; never null.
  NSTimeZone* timeZone() const;
  // Keeps the moment and reads the fields in another zone (local time for null).
  void setTimeZone(NSTimeZone* zone);

  // "2013-04-05 06:07:08 +0200": the fields and the zone's offset.
  std::string descriptionText() const override;

 protected:
  NSCalendarDate() = default;
  ~NSCalendarDate() override;

 private:
  int32_t offset() const;
  NSTimeZone* zone_ = nullptr;  // one reference held; null means local time
};
