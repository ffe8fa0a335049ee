#include "foundation/ns_calendar_date.h"

#include "foundation/ns_calendar_date_fields.h"

VOQ_DEFINE_CLASS(NSCalendarDate, NSDate, "yearOfCommonEra", "monthOfYear", "dayOfMonth",
                 "dayOfWeek", "dayOfYear", "hourOfDay", "minuteOfHour", "secondOfMinute",
                 "dayOfCommonEra", "timeZone",
                 "setTimeZone:", "initWithYear:month:day:hour:minute:second:timeZone:")

using voq::calendar::fieldsFor;

NSCalendarDate::~NSCalendarDate() {
  if (zone_) zone_->release();
}

NSCalendarDate* NSCalendarDate::calendarDate() {
  return static_cast<NSCalendarDate*>(alloc()->init()->autorelease());
}

NSCalendarDate* NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
    NSInteger year, NSUInteger month, NSUInteger day, NSUInteger hour, NSUInteger minute,
    NSUInteger second, NSTimeZone* zone) {
  NSCalendarDate* date = alloc()->initWithYear_month_day_hour_minute_second_timeZone(
      year, month, day, hour, minute, second, zone);
  return date ? static_cast<NSCalendarDate*>(date->autorelease()) : nullptr;
}

NSCalendarDate* NSCalendarDate::init() {
  NSDate::init();
  return this;
}

NSCalendarDate* NSCalendarDate::initWithYear_month_day_hour_minute_second_timeZone(
    NSInteger year, NSUInteger month, NSUInteger day, NSUInteger hour, NSUInteger minute,
    NSUInteger second, NSTimeZone* zone) {
  constexpr NSUInteger kFieldLimit = 1000000;
  constexpr NSInteger kYearLimit = 1000000;
  if (year > kYearLimit || year < -kYearLimit || month > kFieldLimit || day > kFieldLimit ||
      hour > kFieldLimit || minute > kFieldLimit || second > kFieldLimit) {
    release();
    return nullptr;
  }
  setTimeZone(zone);
  const int64_t local = voq::calendar::localSecondsFor(
      year, static_cast<int64_t>(month), static_cast<int64_t>(day), static_cast<int64_t>(hour),
      static_cast<int64_t>(minute), static_cast<int64_t>(second));
  interval_ = static_cast<NSTimeInterval>(timeZone()->momentForLocalSeconds(local));
  return this;
}

NSCalendarDate* NSCalendarDate::initWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds) {
  NSDate::initWithTimeIntervalSinceReferenceDate(seconds);
  return this;
}

int32_t NSCalendarDate::offset() const { return timeZone()->offsetAt(interval_); }

NSInteger NSCalendarDate::yearOfCommonEra() const {
  return static_cast<NSInteger>(fieldsFor(interval_, offset()).year);
}
NSInteger NSCalendarDate::monthOfYear() const { return fieldsFor(interval_, offset()).month; }
NSInteger NSCalendarDate::dayOfMonth() const { return fieldsFor(interval_, offset()).day; }
NSInteger NSCalendarDate::dayOfWeek() const { return fieldsFor(interval_, offset()).dayOfWeek; }
NSInteger NSCalendarDate::dayOfYear() const { return fieldsFor(interval_, offset()).dayOfYear; }
NSInteger NSCalendarDate::hourOfDay() const { return fieldsFor(interval_, offset()).hour; }
NSInteger NSCalendarDate::minuteOfHour() const { return fieldsFor(interval_, offset()).minute; }
NSInteger NSCalendarDate::secondOfMinute() const { return fieldsFor(interval_, offset()).second; }
NSInteger NSCalendarDate::dayOfCommonEra() const {
  return static_cast<NSInteger>(fieldsFor(interval_, offset()).dayOfCommonEra);
}

NSTimeZone* NSCalendarDate::timeZone() const { return zone_ ? zone_ : NSTimeZone::localTimeZone(); }

void NSCalendarDate::setTimeZone(NSTimeZone* zone) {
  if (zone) zone->retain();
  if (zone_) zone_->release();
  zone_ = zone;
}

std::string NSCalendarDate::descriptionText() const {
  const int32_t at = offset();
  return voq::calendar::formatFields(fieldsFor(interval_, at), at);
}
