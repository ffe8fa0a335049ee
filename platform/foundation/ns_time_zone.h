// NSTimeZone: named zones of the time zone database, fixed offsets from GMT, and the
// machine's own zone as the C library sees it (TZ, /etc/localtime).
//
// systemTimeZone is the machine's zone; defaultTimeZone is the system zone unless a
// program set another; localTimeZone is a zone that always behaves as the default
// zone of the moment it is asked. The three are never deallocated.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "corefoundation/cf_base.h"
#include "foundation/ns_date.h"
#include "objc/object.h"

class NSString;
namespace voq::tz {
class ZoneRules;
}

class VOQ_EXPORT NSTimeZone : public NSObject {
  VOQ_DECLARE_CLASS(NSTimeZone)
 public:
  static NSTimeZone* systemTimeZone();
  static NSTimeZone* localTimeZone();
  // An autoreleased reference to the default zone of this moment.
  static NSTimeZone* defaultTimeZone();
  // The same with one reference for the caller (no pool needed).
  static NSTimeZone* copyDefaultTimeZone();
  // A null zone puts the system zone back.
  static void setDefaultTimeZone(NSTimeZone* zone);
  // Reads TZ and /etc/localtime again (tzset).
  static void resetSystemTimeZone();
  // Autoreleased; null for a name the database does not know ("Europe/Berlin",
  // "America/New_York", "UTC", "GMT" ...).
  static NSTimeZone* timeZoneWithName(NSString* name);
  // Autoreleased; named "GMT", "GMT+0100", "GMT-0530"; null beyond 18 hours.
  static NSTimeZone* timeZoneForSecondsFromGMT(NSInteger seconds);

  NSTimeZone* initWithName(NSString* name);  // null (and released) when unknown

  NSString* name() const;  // autoreleased
  NSString* abbreviation() const;
  NSString* abbreviationForDate(const NSDate* date) const;
  NSInteger secondsFromGMT() const;                           // now
  NSInteger secondsFromGMTForDate(const NSDate* date) const;  // now for a null date
  bool isDaylightSavingTime() const;
  bool isDaylightSavingTimeForDate(const NSDate* date) const;
  bool isEqualToTimeZone(const NSTimeZone* other) const;

  // The same in C++ terms, for the dates.
  std::string nameText() const;
  // Seconds east of GMT at a moment given in seconds since the reference date.
  int32_t offsetAt(NSTimeInterval sinceReferenceDate) const;
  // The moment (seconds since the reference date) of a wall-clock time given as
  // seconds since 2001-01-01 00:00 on this zone's clock: a time that occurs twice
  // gives the earlier moment, a time skipped by a change is moved past the gap.
  int64_t momentForLocalSeconds(int64_t localSeconds) const;
  // The name under the Get rule (made on first use, kept while the zone lives).
  NSString* nameNoCopy() const;

  bool isEqual(const NSObject* other) const override;
  NSUInteger hash() const override;
  // "Europe/Berlin (CEST) offset 7200 (Daylight)"
  std::string descriptionText() const override;

 protected:
  NSTimeZone() = default;
  ~NSTimeZone() override;

 private:
  enum class Kind { kRules, kSystem, kFollowsDefault };
  static NSTimeZone* make(Kind kind, std::string name,
                          std::shared_ptr<const voq::tz::ZoneRules> rules);
  // The zone whose rules answer: this one, or the default zone for localTimeZone.
  objc::Ref<NSTimeZone> effective() const;
  std::shared_ptr<const voq::tz::ZoneRules> rules() const;

  Kind kind_ = Kind::kRules;
  std::string name_;
  std::shared_ptr<const voq::tz::ZoneRules> rules_;
  mutable std::once_flag nameOnce_;
  mutable NSString* nameString_ = nullptr;  // for CFTimeZoneGetName; one reference held
};

// Core Foundation names for the same objects. Copy functions hand out one reference.
using CFTimeZoneRef = NSTimeZone*;
VOQ_EXPORT CFTimeZoneRef CFTimeZoneCopySystem();
VOQ_EXPORT CFTimeZoneRef CFTimeZoneCopyDefault();
VOQ_EXPORT CFTimeZoneRef CFTimeZoneCreateWithName(CFAllocatorRef allocator, CFStringRef name,
                                                  Boolean tryAbbrev);
// The name as it was when first asked, valid while the zone lives.
VOQ_EXPORT CFStringRef CFTimeZoneGetName(CFTimeZoneRef zone);
VOQ_EXPORT CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef zone, CFAbsoluteTime at);
VOQ_EXPORT CFTypeID CFTimeZoneGetTypeID();
