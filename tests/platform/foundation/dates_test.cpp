// Dates, time zones and calendar dates. ctest runs this binary once per TZ setting
// (see CMakeLists.txt); local-time results are checked against the C library of the
// same process, named zones against fixed facts about those zones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "corefoundation/cf_base.h"
#include "foundation/ns_calendar_date.h"
#include "foundation/ns_date.h"
#include "foundation/ns_string.h"
#include "foundation/ns_time_zone.h"
#include "objc/objc.h"
#include "support/books.h"

namespace {

// Seconds from 1 January 1970 to 1 January 2001, both at midnight GMT: 11323 days of 86400
// seconds. Adding it turns a reference-date time into a Unix time, and subtracting it goes the
// other way.
constexpr double kSince1970 = 978307200.0;

NSString* str(const char* text) { return NSString::stringWithUTF8String(text); }
// A null string becomes readable text, so a missing name shows up as a failed comparison instead
// of a crash.
std::string text(NSString* s) { return s ? s->utf8() : "<null>"; }

// What the C library makes of a local wall-clock time (seconds since the reference date).
double cLibraryMoment(int year, int month, int day, int hour, int minute, int second) {
  struct tm fields = {};
  // struct tm counts years from 1900 and months from 0, while the callers pass ordinary years and
  // months from 1.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // A negative value makes mktime work out for itself whether daylight saving time is in force at
  // that wall-clock time in the process's zone.
  fields.tm_isdst = -1;
  return static_cast<double>(mktime(&fields)) - kSince1970;
}

long cLibraryOffset(double sinceReference) {
  // The sum is rounded down before the cast, because a cast alone rounds towards zero: for a
  // moment before 1970 such as -10.5 it would give -10, while the second that contains it is -11.
  time_t t = static_cast<time_t>(std::floor(sinceReference + kSince1970));
  struct tm fields;
  localtime_r(&t, &fields);
  // The offset is in seconds east of GMT, the same sign that secondsFromGMTForDate uses.
  return fields.tm_gmtoff;
}

// An unset TZ and an empty one both come back as an empty string.
std::string tzSetting() {
  const char* tz = std::getenv("TZ");
  return tz ? tz : "";
}

class DatesTest : public voq::test::BooksTest {};

TEST_F(DatesTest, ReferenceDateAndCoreFoundationBridge) {
  NSDate* epoch = NSDate::dateWithTimeIntervalSince1970(kSince1970);
  EXPECT_EQ(epoch->timeIntervalSinceReferenceDate(), 0.0);
  EXPECT_EQ(epoch->descriptionText(), "2001-01-01 00:00:00 +0000");
  // One day and half a second. Halves and quarters are exact in binary, so the doubles here can be
  // compared for equality without a tolerance.
  NSDate* later = NSDate::dateWithTimeIntervalSinceReferenceDate(86400.5);
  EXPECT_EQ(later->timeIntervalSince1970(), kSince1970 + 86400.5);
  EXPECT_EQ(later->timeIntervalSinceDate(epoch), 86400.5);
  // The result is 1 when the receiver is the later date.
  EXPECT_EQ(later->compare(epoch), 1);
  EXPECT_TRUE(later->isEqual(NSDate::dateWithTimeIntervalSinceReferenceDate(86400.5)));
  EXPECT_EQ(NSDate::dateWithTimeIntervalSinceReferenceDate(-1)->descriptionText(),
            "2000-12-31 23:59:59 +0000");

  // std::time gives whole seconds and the clocks are read one after the other, hence the tolerance
  // of five seconds.
  const double now = static_cast<double>(std::time(nullptr)) - kSince1970;
  EXPECT_NEAR(CFAbsoluteTimeGetCurrent(), now, 5.0);
  EXPECT_NEAR(NSDate::date()->timeIntervalSinceReferenceDate(), now, 5.0);

  CFDateRef date = CFDateCreate(kCFAllocatorDefault, 12.25);
  EXPECT_EQ(CFDateGetAbsoluteTime(date), 12.25);
  EXPECT_EQ(CFGetTypeID(date), CFDateGetTypeID());
  EXPECT_NE(CFDateGetTypeID(), CFTimeZoneGetTypeID());
  EXPECT_EQ(CFGetTypeID(NSTimeZone::systemTimeZone()), CFTimeZoneGetTypeID());
  // NSCalendarDate is an NSDate, so it is a CFDate too.
  EXPECT_EQ(CFGetTypeID(NSCalendarDate::calendarDate()), CFDateGetTypeID());
  CFRelease(date);
}

TEST_F(DatesTest, HostDateRoundTripsThroughLocalTime) {
  NSCalendarDate* date = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      2013, 4, 5, 6, 7, 8, NSTimeZone::localTimeZone());
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->timeIntervalSinceReferenceDate(), cLibraryMoment(2013, 4, 5, 6, 7, 8))
      << tzSetting();

  // Back through a plain moment, with a fraction that the fields drop.
  NSCalendarDate* back = static_cast<NSCalendarDate*>(
      NSCalendarDate::alloc()
          ->initWithTimeIntervalSinceReferenceDate(date->timeIntervalSinceReferenceDate() + 0.75)
          ->autorelease());
  EXPECT_EQ(back->yearOfCommonEra(), 2013);
  EXPECT_EQ(back->monthOfYear(), 4);
  EXPECT_EQ(back->dayOfMonth(), 5);
  EXPECT_EQ(back->hourOfDay(), 6);
  EXPECT_EQ(back->minuteOfHour(), 7);
  EXPECT_EQ(back->secondOfMinute(), 8);
  EXPECT_EQ(back->dayOfWeek(), 5);  // a Friday
  // 31 + 28 + 31 days for January to March, plus 5; the count starts at 1.
  EXPECT_EQ(back->dayOfYear(), 95);
  // Compares addresses: a calendar date made without a zone must report the very object that
  // localTimeZone returns.
  EXPECT_EQ(back->timeZone(), NSTimeZone::localTimeZone());
}

TEST_F(DatesTest, LocalTimeAgreesWithTheCLibrary) {
  // The list mixes winter and summer, days next to clock changes, the turn of a year, a moment
  // before 1970, a second that in GMT is just past the signed 32-bit range, and 2100, which is not
  // a leap year. The times must exist once in the tested zones, as the hour read back has to equal
  // the hour put in.
  struct Wall {
    int year, month, day, hour, minute, second;
  } walls[] = {
      {1970, 1, 1, 0, 0, 0},      {2001, 1, 1, 0, 0, 0},     {2013, 1, 15, 12, 0, 0},
      {2013, 7, 15, 12, 0, 0},    {2013, 3, 30, 23, 59, 59}, {2013, 11, 3, 12, 0, 0},
      {1999, 12, 31, 23, 59, 59}, {2038, 1, 19, 3, 14, 8},   {1950, 6, 1, 8, 30, 0},
      {2100, 2, 28, 1, 2, 3},
  };
  for (const Wall& w : walls) {
    SCOPED_TRACE(testing::Message()
                 << w.year << "-" << w.month << "-" << w.day << " " << w.hour << ":" << w.minute);
    // A null zone means local time, so the result must match what mktime makes of the same fields.
    NSCalendarDate* date = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
        w.year, w.month, w.day, w.hour, w.minute, w.second, nullptr);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(),
              cLibraryMoment(w.year, w.month, w.day, w.hour, w.minute, w.second));
    EXPECT_EQ(date->hourOfDay(), w.hour);
    EXPECT_EQ(date->dayOfMonth(), w.day);
  }
  NSTimeZone* local = NSTimeZone::localTimeZone();
  // Samples roughly 1937 to 2096 in steps of about 90 days. The step is not a whole number of days
  // or seconds, so the samples drift through the time of day and also fall between seconds. The
  // assertion ends the test at the first mismatch instead of reporting hundreds.
  for (double t = -2.0e9; t < 3.0e9; t += 7777777.7) {
    NSDate* moment = NSDate::dateWithTimeIntervalSinceReferenceDate(t);
    ASSERT_EQ(local->secondsFromGMTForDate(moment), cLibraryOffset(t)) << t;
  }
}

TEST_F(DatesTest, LocalZoneNameFollowsTZ) {
  const std::string tz = tzSetting();
  if (tz.empty()) GTEST_SKIP() << "TZ is not set";
  // TZ may carry a leading colon, which is not part of the zone's name: ":Europe/Berlin" is
  // expected as "Europe/Berlin".
  const std::string expected = tz[0] == ':' ? tz.substr(1) : tz;
  EXPECT_EQ(text(NSTimeZone::systemTimeZone()->name()), expected);
  EXPECT_EQ(text(NSTimeZone::localTimeZone()->name()), expected);
  // A rule such as "CET-1CEST,M3.5.0,M10.5.0/3" cannot be looked up by name, so the test ends
  // here, after the local zone's name has been checked.
  if (expected.find(',') != std::string::npos) return;  // a POSIX rule, not a database name
  NSTimeZone* named = NSTimeZone::timeZoneWithName(str(expected.c_str()));
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(named->isEqualToTimeZone(NSTimeZone::localTimeZone()));
  // The database zone of that name and the C library agree over two centuries.
  for (double t = -3.2e9; t < 3.2e9; t += 3333333.3)
    ASSERT_EQ(named->offsetAt(t), cLibraryOffset(t)) << t;
}

TEST_F(DatesTest, DaylightSavingChangesInNamedZones) {
  NSTimeZone* berlin = NSTimeZone::timeZoneWithName(str("Europe/Berlin"));
  NSTimeZone* newYork = NSTimeZone::timeZoneWithName(str("America/New_York"));
  ASSERT_NE(berlin, nullptr);
  ASSERT_NE(newYork, nullptr);
  // The skipped time is read with the offset from before the change: 2:30 in Berlin on 31 March
  // less one hour is 1:30 GMT, which is after the change at 1:00 GMT and so shows as 3:30 CEST.
  // The time that occurs twice also takes the earlier offset: 2:30 on 27 October less two hours is
  // 0:30 GMT. New York follows the same rules, with 2:30 plus five hours giving 7.5 and 1:30 plus
  // four giving 5.5.
  struct Case {
    NSTimeZone* zone;
    int month, day, hour, minute;
    double expectedUTC;  // hours after midnight GMT of that day
    int expectedHour;    // the hour the fields then show
    const char* abbreviation;
  } cases[] = {
      {berlin, 1, 15, 12, 0, 11.0, 12, "CET"}, {berlin, 7, 15, 12, 0, 10.0, 12, "CEST"},
      {berlin, 3, 31, 2, 30, 1.5, 3, "CEST"},   // skipped by the change: lands after it
      {berlin, 10, 27, 2, 30, 0.5, 2, "CEST"},  // occurs twice: the earlier one
      {berlin, 10, 27, 3, 30, 2.5, 3, "CET"},  {newYork, 1, 15, 12, 0, 17.0, 12, "EST"},
      {newYork, 3, 10, 2, 30, 7.5, 3, "EDT"},  {newYork, 11, 3, 1, 30, 5.5, 1, "EDT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << text(c.zone->name()) << " " << c.month << "-" << c.day << " " << c.hour);
    NSCalendarDate* date = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
        2013, c.month, c.day, c.hour, c.minute, 0, c.zone);
    ASSERT_NE(date, nullptr);
    // Midnight is taken in a zone with a fixed offset of 0, so the table can give plain hours and
    // no daylight saving rule affects the base.
    const double midnightUTC =
        NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
            2013, c.month, c.day, 0, 0, 0, NSTimeZone::timeZoneForSecondsFromGMT(0))
            ->timeIntervalSinceReferenceDate();
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), midnightUTC + c.expectedUTC * 3600);
    EXPECT_EQ(date->hourOfDay(), c.expectedHour);
    EXPECT_EQ(date->minuteOfHour(), c.minute);
    EXPECT_EQ(text(c.zone->abbreviationForDate(date)), c.abbreviation);
  }
  NSDate* summer = NSDate::dateWithTimeIntervalSinceReferenceDate(394700000);  // July 2013
  EXPECT_EQ(berlin->secondsFromGMTForDate(summer), 7200);
  EXPECT_TRUE(berlin->isDaylightSavingTimeForDate(summer));
  EXPECT_EQ(newYork->secondsFromGMTForDate(summer), -4 * 3600);
}

TEST_F(DatesTest, ZonesByNameAndByOffset) {
  // The name is built from hours and minutes, with seconds added only when they are not zero:
  // -19800 is five and a half hours west, "GMT-0530", and 45 gives "GMT+000045". An offset of 0 is
  // plain "GMT".
  struct Case {
    NSInteger seconds;
    const char* name;
  } offsets[] = {{0, "GMT"},
                 {3600, "GMT+0100"},
                 {-19800, "GMT-0530"},
                 {18 * 3600, "GMT+1800"},
                 {45, "GMT+000045"}};
  for (const Case& c : offsets) {
    NSTimeZone* zone = NSTimeZone::timeZoneForSecondsFromGMT(c.seconds);
    ASSERT_NE(zone, nullptr) << c.seconds;
    EXPECT_EQ(text(zone->name()), c.name);
    EXPECT_EQ(zone->secondsFromGMT(), c.seconds);
    EXPECT_FALSE(zone->isDaylightSavingTime());
  }
  // Eighteen hours is the last accepted offset. One second more gives null, and so does too large
  // an offset to the west.
  EXPECT_EQ(NSTimeZone::timeZoneForSecondsFromGMT(18 * 3600 + 1), nullptr);
  EXPECT_EQ(NSTimeZone::timeZoneForSecondsFromGMT(-19 * 3600), nullptr);

  for (const char* known : {"UTC", "GMT", "Europe/Berlin", "America/New_York", "Asia/Kolkata"})
    EXPECT_NE(NSTimeZone::timeZoneWithName(str(known)), nullptr) << known;
  // Names are not treated as free paths. An absolute path or one with ".." is refused even where
  // it would lead to a real zone, as "Europe/../Europe/Berlin" would, and so is "Europe", which is
  // only a region.
  for (const char* unknown : {"Nowhere/City", "", "../../etc/passwd", "/usr/share/zoneinfo/UTC",
                              "Europe/../Europe/Berlin", "Europe"})
    EXPECT_EQ(NSTimeZone::timeZoneWithName(str(unknown)), nullptr) << unknown;
  EXPECT_EQ(NSTimeZone::timeZoneWithName(nullptr), nullptr);
  EXPECT_EQ(NSTimeZone::timeZoneWithName(str("Asia/Kolkata"))->secondsFromGMT(), 19800);
}

TEST_F(DatesTest, TheDefaultZoneSteersLocalTime) {
  NSTimeZone* kolkata = NSTimeZone::timeZoneWithName(str("Asia/Kolkata"));
  NSCalendarDate* date = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      2013, 4, 5, 6, 7, 8, NSTimeZone::timeZoneForSecondsFromGMT(0));
  // Created before the default zone changes and given no zone of its own. Its fields must follow
  // the default in force when they are read: 6:07 GMT plus 5:30 is 11:37.
  NSCalendarDate* local = static_cast<NSCalendarDate*>(
      NSCalendarDate::alloc()
          ->initWithTimeIntervalSinceReferenceDate(date->timeIntervalSinceReferenceDate())
          ->autorelease());
  NSTimeZone::setDefaultTimeZone(kolkata);
  EXPECT_EQ(text(NSTimeZone::localTimeZone()->name()), "Asia/Kolkata");
  EXPECT_EQ(local->hourOfDay(), 11);
  EXPECT_EQ(local->minuteOfHour(), 37);
  // Null removes the override, so the same date object shows the system zone's time again, which
  // is compared with localtime_r.
  NSTimeZone::setDefaultTimeZone(nullptr);
  time_t t = static_cast<time_t>(date->timeIntervalSinceReferenceDate() + kSince1970);
  struct tm fields;
  localtime_r(&t, &fields);
  EXPECT_EQ(local->hourOfDay(), fields.tm_hour);
  EXPECT_EQ(local->minuteOfHour(), fields.tm_min);
  EXPECT_TRUE(NSTimeZone::defaultTimeZone()->isEqualToTimeZone(NSTimeZone::systemTimeZone()));
}

TEST_F(DatesTest, FieldsCarryOverAndZonesCanChange) {
  NSTimeZone* utc = NSTimeZone::timeZoneForSecondsFromGMT(0);
  // Month 14 of 2012 is February 2013. Fields beyond their range carry into the next larger one
  // instead of being refused.
  NSCalendarDate* carried = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      2012, 14, 31, 23, 59, 60, utc);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->descriptionText(),
            "2013-03-04 00:00:00 +0000");  // Feb 31 -> Mar 3, +1 s -> Mar 4
  NSCalendarDate* leap = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      2012, 2, 29, 12, 0, 0, utc);
  EXPECT_EQ(leap->dayOfYear(), 60);
  NSCalendarDate* reference =
      NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(2001, 1, 1, 0, 0, 0, utc);
  EXPECT_EQ(reference->timeIntervalSinceReferenceDate(), 0.0);
  // Day 1 is 1 January of year 1. The 2000 years before this date have 730000 days plus 485 leap
  // days, so this is day 730486.
  EXPECT_EQ(reference->dayOfCommonEra(), 730486);
  EXPECT_EQ(reference->dayOfWeek(), 1);  // a Monday
  NSCalendarDate* old =
      NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(1, 1, 1, 0, 0, 0, utc);
  EXPECT_EQ(old->dayOfCommonEra(), 1);
  EXPECT_EQ(old->yearOfCommonEra(), 1);

  NSCalendarDate* berlin = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      2013, 4, 5, 6, 7, 8, NSTimeZone::timeZoneWithName(str("Europe/Berlin")));
  EXPECT_EQ(berlin->descriptionText(), "2013-04-05 06:07:08 +0200");
  const double moment = berlin->timeIntervalSinceReferenceDate();
  // Changes only how the moment is shown: 06:07:08 at +0200 is 04:07:08 GMT, which is 00:07:08 at
  // -0400.
  berlin->setTimeZone(NSTimeZone::timeZoneWithName(str("America/New_York")));
  EXPECT_EQ(berlin->timeIntervalSinceReferenceDate(), moment);
  EXPECT_EQ(berlin->descriptionText(), "2013-04-05 00:07:08 -0400");

  // Fractions count towards the past, also before the reference date.
  NSCalendarDate* before = static_cast<NSCalendarDate*>(
      NSCalendarDate::alloc()->initWithTimeIntervalSinceReferenceDate(-0.25)->autorelease());
  // Without a zone the description would follow the local one and differ between TZ settings. A
  // quarter second before the reference date belongs to second -1, so it shows 23:59:59 of the day
  // before.
  before->setTimeZone(utc);
  EXPECT_EQ(before->descriptionText(), "2000-12-31 23:59:59 +0000");

  // The month is unsigned, so -1 arrives as the largest possible value. It gives null, unlike
  // month 14, which carries over; a year as far off as 5000000 also gives null.
  EXPECT_EQ(NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
                2013, static_cast<NSUInteger>(-1), 1, 0, 0, 0, utc),
            nullptr);
  EXPECT_EQ(NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(5000000, 1, 1, 0, 0,
                                                                               0, utc),
            nullptr);
  NSCalendarDate* nan = static_cast<NSCalendarDate*>(
      NSCalendarDate::alloc()->initWithTimeIntervalSinceReferenceDate(std::nan(""))->autorelease());
  nan->setTimeZone(utc);
  EXPECT_EQ(nan->yearOfCommonEra(), 2001);  // NaN reads as the reference date, not as garbage
}

}  // namespace
