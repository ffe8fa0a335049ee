// NSDate: a moment, as seconds since the reference date 2001-01-01 00:00:00 GMT.
// CFDateRef is the same object.
#pragma once

#include <string>

#include "corefoundation/cf_base.h"
#include "objc/object.h"

using NSTimeInterval = double;
using CFTimeInterval = double;
using CFAbsoluteTime = CFTimeInterval;

// Seconds from 1970-01-01 and from 1904-01-01 to the reference date (GMT).
constexpr NSTimeInterval NSTimeIntervalSince1970 = 978307200.0;
constexpr CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;
constexpr CFTimeInterval kCFAbsoluteTimeIntervalSince1904 = 3061152000.0;

class VOQ_EXPORT NSDate : public NSObject {
  VOQ_DECLARE_CLASS(NSDate)
 public:
  // Autoreleased dates.
  static NSDate* date();  // now
  static NSDate* dateWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds);
  static NSDate* dateWithTimeIntervalSince1970(NSTimeInterval seconds);
  static NSDate* dateWithTimeIntervalSinceNow(NSTimeInterval seconds);
  static NSDate* distantPast();    // about 0001-01-01
  static NSDate* distantFuture();  // about 4001-01-01

  NSDate* init();  // now
  NSDate* initWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds);
  NSDate* initWithTimeIntervalSince1970(NSTimeInterval seconds);
  NSDate* initWithTimeIntervalSinceNow(NSTimeInterval seconds);

  NSTimeInterval timeIntervalSinceReferenceDate() const { return interval_; }
  NSTimeInterval timeIntervalSince1970() const { return interval_ + NSTimeIntervalSince1970; }
  NSTimeInterval timeIntervalSinceNow() const;
  // 0 for a null date.
  NSTimeInterval timeIntervalSinceDate(const NSDate* other) const;
  NSDate* dateByAddingTimeInterval(NSTimeInterval seconds) const;  // autoreleased NSDate
  bool isEqualToDate(const NSDate* other) const;
  // -1, 0 or 1 as this date is earlier than, equal to or later than `other`
  // (NSOrderedAscending, NSOrderedSame, NSOrderedDescending); a null date counts as
  // the earliest.
  int compare(const NSDate* other) const;

  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  // "2013-04-05 04:07:08 +0000" (GMT).
  std::string descriptionText() const override;

 protected:
  NSDate() = default;
  ~NSDate() override = default;

  NSTimeInterval interval_ = 0;
};

// Seconds since the reference date, now.
VOQ_EXPORT NSTimeInterval VOQCurrentTimeIntervalSinceReferenceDate();

// Core Foundation names for the same objects. CFDateCreate hands out one reference.
using CFDateRef = NSDate*;
VOQ_EXPORT CFAbsoluteTime CFAbsoluteTimeGetCurrent();
VOQ_EXPORT CFDateRef CFDateCreate(CFAllocatorRef allocator, CFAbsoluteTime at);
VOQ_EXPORT CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date);  // 0 for null
VOQ_EXPORT CFTypeID CFDateGetTypeID();
