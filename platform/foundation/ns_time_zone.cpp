#include "foundation/ns_time_zone.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "foundation/ns_calendar_date_fields.h"
#include "foundation/ns_string.h"
#include "foundation/ns_time_zone_rules.h"

VOQ_DEFINE_CF_CLASS(NSTimeZone, NSObject, cf::newTypeID(), "name", "abbreviation",
                    "abbreviationForDate:", "secondsFromGMT",
                    "secondsFromGMTForDate:", "isDaylightSavingTime",
                    "isDaylightSavingTimeForDate:", "isEqualToTimeZone:", "initWithName:")

namespace {

constexpr double kReferenceToUnix = NSTimeIntervalSince1970;

std::mutex& defaultMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// The zone set with setDefaultTimeZone (one reference held), or null for the system zone.
NSTimeZone*& defaultSlot() {
  static NSTimeZone* zone = nullptr;
  return zone;
}

NSString* stringFor(const std::string& text) {
  return NSString::stringWithUTF8String(text.c_str());
}

}  // namespace

NSTimeZone* NSTimeZone::make(Kind kind, std::string name,
                             std::shared_ptr<const voq::tz::ZoneRules> rules) {
  NSTimeZone* zone = alloc();
  zone->kind_ = kind;
  zone->name_ = std::move(name);
  zone->rules_ = std::move(rules);
  return zone;
}

NSTimeZone::~NSTimeZone() {
  if (nameString_) nameString_->release();
}

NSTimeZone* NSTimeZone::systemTimeZone() {
  static NSTimeZone* zone = [] {
    tzset();
    NSTimeZone* z = make(Kind::kSystem, std::string(), voq::tz::cLibraryLocalRules());
    objc::makeImmortal(z);
    return z;
  }();
  return zone;
}

NSTimeZone* NSTimeZone::localTimeZone() {
  static NSTimeZone* zone = [] {
    NSTimeZone* z = make(Kind::kFollowsDefault, std::string(), nullptr);
    objc::makeImmortal(z);
    return z;
  }();
  return zone;
}

NSTimeZone* NSTimeZone::copyDefaultTimeZone() {
  std::lock_guard lock(defaultMutex());
  NSTimeZone* zone = defaultSlot();
  return static_cast<NSTimeZone*>((zone ? zone : systemTimeZone())->retain());
}

NSTimeZone* NSTimeZone::defaultTimeZone() {
  return static_cast<NSTimeZone*>(copyDefaultTimeZone()->autorelease());
}

void NSTimeZone::setDefaultTimeZone(NSTimeZone* zone) {
  if (zone == localTimeZone()) return;  // it already follows the default
  if (zone) zone->retain();
  NSTimeZone* old;
  {
    std::lock_guard lock(defaultMutex());
    old = defaultSlot();
    defaultSlot() = zone;
  }
  if (old) old->release();
}

void NSTimeZone::resetSystemTimeZone() { tzset(); }

NSTimeZone* NSTimeZone::timeZoneWithName(NSString* name) {
  NSTimeZone* zone = alloc()->initWithName(name);
  return zone ? static_cast<NSTimeZone*>(zone->autorelease()) : nullptr;
}

NSTimeZone* NSTimeZone::timeZoneForSecondsFromGMT(NSInteger seconds) {
  constexpr NSInteger kMax = 18 * 3600;
  if (seconds < -kMax || seconds > kMax) return nullptr;
  std::string name = "GMT";
  if (seconds != 0) {
    NSInteger magnitude = seconds < 0 ? -seconds : seconds;
    char text[24];
    if (magnitude % 60)
      std::snprintf(text, sizeof text, "GMT%c%02ld%02ld%02ld", seconds < 0 ? '-' : '+',
                    static_cast<long>(magnitude / 3600), static_cast<long>(magnitude / 60 % 60),
                    static_cast<long>(magnitude % 60));
    else
      std::snprintf(text, sizeof text, "GMT%c%02ld%02ld", seconds < 0 ? '-' : '+',
                    static_cast<long>(magnitude / 3600), static_cast<long>(magnitude / 60 % 60));
    name = text;
  }
  auto rules = voq::tz::fixedRules(static_cast<int32_t>(seconds), name);
  return static_cast<NSTimeZone*>(
      make(Kind::kRules, std::move(name), std::move(rules))->autorelease());
}

NSTimeZone* NSTimeZone::initWithName(NSString* name) {
  const std::string text = name ? name->utf8() : std::string();
  auto rules = name ? voq::tz::namedRules(text) : nullptr;
  if (!rules) {
    release();
    return nullptr;
  }
  kind_ = Kind::kRules;
  name_ = text;
  rules_ = std::move(rules);
  return this;
}

objc::Ref<NSTimeZone> NSTimeZone::effective() const {
  if (kind_ != Kind::kFollowsDefault)
    return objc::Ref<NSTimeZone>::retain(const_cast<NSTimeZone*>(this));
  return objc::Ref<NSTimeZone>::adopt(copyDefaultTimeZone());
}

std::shared_ptr<const voq::tz::ZoneRules> NSTimeZone::rules() const { return effective()->rules_; }

std::string NSTimeZone::nameText() const {
  objc::Ref<NSTimeZone> zone = effective();
  return zone->kind_ == Kind::kSystem ? voq::tz::localZoneName() : zone->name_;
}

int32_t NSTimeZone::offsetAt(NSTimeInterval sinceReferenceDate) const {
  return rules()
      ->typeAt(voq::calendar::wholeSeconds(sinceReferenceDate) +
               static_cast<int64_t>(kReferenceToUnix))
      .offset;
}

int64_t NSTimeZone::momentForLocalSeconds(int64_t localSeconds) const {
  const int64_t unix = static_cast<int64_t>(kReferenceToUnix);
  return voq::tz::localToUTC(*rules(), localSeconds + unix) - unix;
}

NSString* NSTimeZone::name() const { return stringFor(nameText()); }

NSString* NSTimeZone::abbreviation() const { return abbreviationForDate(nullptr); }

NSString* NSTimeZone::abbreviationForDate(const NSDate* date) const {
  NSTimeInterval at =
      date ? date->timeIntervalSinceReferenceDate() : VOQCurrentTimeIntervalSinceReferenceDate();
  return stringFor(
      rules()
          ->typeAt(voq::calendar::wholeSeconds(at) + static_cast<int64_t>(kReferenceToUnix))
          .abbreviation);
}

NSInteger NSTimeZone::secondsFromGMT() const { return secondsFromGMTForDate(nullptr); }

NSInteger NSTimeZone::secondsFromGMTForDate(const NSDate* date) const {
  return offsetAt(date ? date->timeIntervalSinceReferenceDate()
                       : VOQCurrentTimeIntervalSinceReferenceDate());
}

bool NSTimeZone::isDaylightSavingTime() const { return isDaylightSavingTimeForDate(nullptr); }

bool NSTimeZone::isDaylightSavingTimeForDate(const NSDate* date) const {
  NSTimeInterval at =
      date ? date->timeIntervalSinceReferenceDate() : VOQCurrentTimeIntervalSinceReferenceDate();
  return rules()
      ->typeAt(voq::calendar::wholeSeconds(at) + static_cast<int64_t>(kReferenceToUnix))
      .isDST;
}

bool NSTimeZone::isEqualToTimeZone(const NSTimeZone* other) const {
  return other && (other == this || other->nameText() == nameText());
}

bool NSTimeZone::isEqual(const NSObject* other) const {
  return other && other->isKindOfClass(NSTimeZone::classObject()) &&
         isEqualToTimeZone(static_cast<const NSTimeZone*>(other));
}

NSUInteger NSTimeZone::hash() const { return std::hash<std::string>()(nameText()); }

std::string NSTimeZone::descriptionText() const {
  const int64_t now = voq::calendar::wholeSeconds(VOQCurrentTimeIntervalSinceReferenceDate()) +
                      static_cast<int64_t>(kReferenceToUnix);
  voq::tz::LocalTimeType type = rules()->typeAt(now);
  return nameText() + " (" + type.abbreviation + ") offset " + std::to_string(type.offset) +
         (type.isDST ? " (Daylight)" : "");
}

CFTimeZoneRef CFTimeZoneCopySystem() {
  return static_cast<CFTimeZoneRef>(NSTimeZone::systemTimeZone()->retain());
}

CFTimeZoneRef CFTimeZoneCopyDefault() { return NSTimeZone::copyDefaultTimeZone(); }

CFTimeZoneRef CFTimeZoneCreateWithName(CFAllocatorRef, CFStringRef name, Boolean) {
  return name ? NSTimeZone::alloc()->initWithName(name) : nullptr;
}

NSString* NSTimeZone::nameNoCopy() const {
  std::call_once(nameOnce_, [this] {
    nameString_ = NSString::alloc()->initWithUTF8String(nameText().c_str());
  });
  return nameString_;
}

CFStringRef CFTimeZoneGetName(CFTimeZoneRef zone) { return zone ? zone->nameNoCopy() : nullptr; }

CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef zone, CFAbsoluteTime at) {
  return zone ? zone->offsetAt(at) : 0.0;
}

CFTypeID CFTimeZoneGetTypeID() { return NSTimeZone::classObject()->cfTypeID; }
