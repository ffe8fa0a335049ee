#include "foundation/ns_date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/ns_calendar_date_fields.h"

VOQ_DEFINE_CF_CLASS(NSDate, NSObject, cf::newTypeID(), "timeIntervalSinceReferenceDate",
                    "timeIntervalSince1970", "timeIntervalSinceNow",
                    "timeIntervalSinceDate:", "dateByAddingTimeInterval:", "isEqualToDate:",
                    "compare:", "initWithTimeIntervalSinceReferenceDate:",
                    "initWithTimeIntervalSince1970:", "initWithTimeIntervalSinceNow:")

NSTimeInterval VOQCurrentTimeIntervalSinceReferenceDate() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<double>(now.tv_sec) - NSTimeIntervalSince1970) +
         static_cast<double>(now.tv_nsec) * 1e-9;
}

NSDate* NSDate::date() { return static_cast<NSDate*>(alloc()->init()->autorelease()); }

NSDate* NSDate::dateWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds) {
  return static_cast<NSDate*>(
      alloc()->initWithTimeIntervalSinceReferenceDate(seconds)->autorelease());
}

NSDate* NSDate::dateWithTimeIntervalSince1970(NSTimeInterval seconds) {
  return static_cast<NSDate*>(alloc()->initWithTimeIntervalSince1970(seconds)->autorelease());
}

NSDate* NSDate::dateWithTimeIntervalSinceNow(NSTimeInterval seconds) {
  return static_cast<NSDate*>(alloc()->initWithTimeIntervalSinceNow(seconds)->autorelease());
}

NSDate* NSDate::distantPast() { return dateWithTimeIntervalSinceReferenceDate(-63114076800.0); }

NSDate* NSDate::distantFuture() { return dateWithTimeIntervalSinceReferenceDate(63113904000.0); }

NSDate* NSDate::init() {
  return initWithTimeIntervalSinceReferenceDate(VOQCurrentTimeIntervalSinceReferenceDate());
}

NSDate* NSDate::initWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds) {
  interval_ = seconds;
  return this;
}

NSDate* NSDate::initWithTimeIntervalSince1970(NSTimeInterval seconds) {
  return initWithTimeIntervalSinceReferenceDate(seconds - NSTimeIntervalSince1970);
}

NSDate* NSDate::initWithTimeIntervalSinceNow(NSTimeInterval seconds) {
  return initWithTimeIntervalSinceReferenceDate(VOQCurrentTimeIntervalSinceReferenceDate() +
                                                seconds);
}

NSTimeInterval NSDate::timeIntervalSinceNow() const {
  return interval_ - VOQCurrentTimeIntervalSinceReferenceDate();
}

NSTimeInterval NSDate::timeIntervalSinceDate(const NSDate* other) const {
  return other ? interval_ - other->interval_ : 0.0;
}

NSDate* NSDate::dateByAddingTimeInterval(NSTimeInterval seconds) const {
  return dateWithTimeIntervalSinceReferenceDate(interval_ + seconds);
}

bool NSDate::isEqualToDate(const NSDate* other) const {
  return other && other->interval_ == interval_;
}

int NSDate::compare(const NSDate* other) const {
  if (!other) return 1;
  if (interval_ < other->interval_) return -1;
  return interval_ > other->interval_ ? 1 : 0;
}

bool NSDate::isEqual(const NSObject* other) const {
  return other && other->isKindOfClass(NSDate::classObject()) &&
         isEqualToDate(static_cast<const NSDate*>(other));
}

NSUInteger NSDate::hash() const {
  return static_cast<NSUInteger>(static_cast<int64_t>(std::isfinite(interval_) ? interval_ : 0));
}

std::string NSDate::descriptionText() const {
  return voq::calendar::formatFields(voq::calendar::fieldsFor(interval_, 0), 0);
}

CFAbsoluteTime CFAbsoluteTimeGetCurrent() { return VOQCurrentTimeIntervalSinceReferenceDate(); }

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) {
  return NSDate::alloc()->initWithTimeIntervalSinceReferenceDate(at);
}

CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date) {
  return date ? date->timeIntervalSinceReferenceDate() : 0.0;
}

CFTypeID CFDateGetTypeID() { return NSDate::classObject()->cfTypeID; }
