// Host dates and NSCalendarDate through the real host, in local time. ctest runs this
// binary once per time zone (TZ), so a date conversion that forgets the zone shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bridge/rb_dates.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_calendar_date.h"
#include "foundation/ns_time_zone.h"
#include "plugin/test_host.h"

namespace {

using voqtest::InternalsTest;

// Calendar fields as people write them, with months from 1 and full years. The defaulted
// comparison covers all six.
struct Fields {
  long year, month, day, hour, minute, second;
  bool operator==(const Fields&) const = default;
};

// Lets a failed check print the fields, as in 2013-4-5 6:7:8; numbers are not padded.
std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
            << f.second;
}

// The moment of a local wall-clock time as the C library reads TZ, in seconds since
// the reference date 2001-01-01 GMT.
double localMoment(const Fields& f) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so April 2013 becomes 113 and 3.
  tm.tm_year = static_cast<int>(f.year - 1900);
  tm.tm_mon = static_cast<int>(f.month - 1);
  tm.tm_mday = static_cast<int>(f.day);
  tm.tm_hour = static_cast<int>(f.hour);
  tm.tm_min = static_cast<int>(f.minute);
  tm.tm_sec = static_cast<int>(f.second);
  // A negative value lets mktime work out whether daylight saving applies. With 0, a summer time
  // would be taken as standard time and come out shifted in zones that have it.
  tm.tm_isdst = -1;
  // mktime counts from 1970; subtracting the seconds between 1970 and 2001 moves the origin, so
  // midnight GMT on 2001-01-01 gives 0. Earlier dates, such as the 1904 case, are negative.
  return static_cast<double>(std::mktime(&tm)) - NSTimeIntervalSince1970;
}

class Dates : public InternalsTest {
 protected:
  voqhost::HostObject date(const Fields& f) {
    return host().New("Date", {}, {f.year, f.month, f.day, f.hour, f.minute, f.second});
  }
  static Fields fieldsOf(const voqhost::HostObject& d) {
    return {
        static_cast<long>(d.get("Year").integer()),   static_cast<long>(d.get("Month").integer()),
        static_cast<long>(d.get("Day").integer()),    static_cast<long>(d.get("Hour").integer()),
        static_cast<long>(d.get("Minute").integer()), static_cast<long>(d.get("Second").integer())};
  }
  // Reads the fields in the date's own time zone, so a result equal to the host's fields also
  // shows that the zone is the local one.
  static Fields fieldsOf(const NSCalendarDate* d) {
    return {d->yearOfCommonEra(), d->monthOfYear(),  d->dayOfMonth(),
            d->hourOfDay(),       d->minuteOfHour(), d->secondOfMinute()};
  }
};

// Fails when the binary is started without TZ. A later test also builds a string from this
// variable, which must not be null.
TEST(DatesSetting, EachProcessRunsInAZoneOfItsOwn) { EXPECT_NE(std::getenv("TZ"), nullptr); }

// Summer and winter, so that a zone's daylight saving time is met either way.
const Fields kCases[] = {
    {2013, 4, 5, 6, 7, 8},
    {2013, 12, 24, 23, 59, 59},
    {1904, 1, 1, 0, 0, 0},
    {2038, 1, 19, 3, 14, 8},
};

TEST_F(Dates, AHostDateIsReadAsLocalWallClockTime) {
  for (const Fields& f : kCases) {
    voqhost::HostObject hostDate = date(f);
    NSCalendarDate* converted = voq::NewNSDate(hostDate.get());
    ASSERT_NE(converted, nullptr) << f;
    // Whole seconds of this size are exact in a double, so plain equality works. The moment is
    // checked against the C library and the fields against the input; a wrong offset cannot hide
    // behind a matching zone.
    EXPECT_EQ(converted->timeIntervalSinceReferenceDate(), localMoment(f)) << f;
    EXPECT_EQ(fieldsOf(converted), f);
  }
}

TEST_F(Dates, AMomentBecomesAHostDateWithItsLocalFields) {
  for (const Fields& f : kCases) {
    NSDate* moment = NSDate::dateWithTimeIntervalSinceReferenceDate(localMoment(f));
    voqhost::HostObject back = voqhost::HostObject::adopt(voq::NSDateRB(moment));
    ASSERT_TRUE(back) << f;
    EXPECT_TRUE(back.isA("Date"));
    // adopt took over the one reference that NSDateRB returned; a higher count would be a leak.
    EXPECT_EQ(back.refCount(), 1);
    EXPECT_EQ(fieldsOf(back), f);
  }
}

TEST_F(Dates, BothWaysGiveTheSameFields) {
  voqhost::HostObject original = date({2013, 4, 5, 6, 7, 8});
  voqhost::HostObject back =
      voqhost::HostObject::adopt(voq::NSDateRB(voq::NewNSDate(original.get())));
  ASSERT_TRUE(back);
  EXPECT_EQ(fieldsOf(back), fieldsOf(original));
  EXPECT_EQ(back.get("TotalSeconds").real(), original.get("TotalSeconds").real());
}

TEST_F(Dates, FractionsOfASecondAreDropped) {
  const Fields f{2013, 4, 5, 6, 7, 8};
  // 0.999 tells dropping from rounding: 8.999 seconds must stay 8 and not become 9.
  for (double fraction : {0.25, 0.999}) {
    NSDate* moment = NSDate::dateWithTimeIntervalSinceReferenceDate(localMoment(f) + fraction);
    voqhost::HostObject back = voqhost::HostObject::adopt(voq::NSDateRB(moment));
    ASSERT_TRUE(back);
    EXPECT_EQ(fieldsOf(back), f) << fraction;
  }
}

TEST_F(Dates, ACalendarDateInAnotherZoneStillGivesLocalFields) {
  const Fields f{2013, 4, 5, 6, 7, 8};
  // The same wall-clock numbers at another moment: 06:07:08 in Tokyo is 21:07:08 GMT on 4 April.
  NSCalendarDate* tokyo = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      2013, 4, 5, 6, 7, 8, NSTimeZone::timeZoneWithName(CFSTR("Asia/Tokyo")));
  ASSERT_NE(tokyo, nullptr);
  voqhost::HostObject back = voqhost::HostObject::adopt(voq::NSDateRB(tokyo));
  ASSERT_TRUE(back);
  // Built from the moment alone, so it takes the local zone and supplies the expected fields. The
  // autorelease below balances the alloc.
  NSCalendarDate* local = NSCalendarDate::alloc()->initWithTimeIntervalSinceReferenceDate(
      tokyo->timeIntervalSinceReferenceDate());
  local->autorelease();
  EXPECT_EQ(fieldsOf(back), fieldsOf(local));
  // Only where the local offset differs from Tokyo's must the fields differ from those put in; in
  // the Tokyo run they are rightly equal.
  if (std::string(std::getenv("TZ")) != "Asia/Tokyo") {
    EXPECT_NE(fieldsOf(back), f);
  }
}

TEST_F(Dates, NullAndObjectsThatAreNoDatesGiveNull) {
  EXPECT_EQ(voq::NewNSDate(nullptr), nullptr);
  EXPECT_EQ(voq::NSDateRB(nullptr), nullptr);
  // A valid host object of another class: it must be turned down by its type, with no exception
  // left pending.
  voqhost::HostObject block = host().memoryBlock(size_t{8});
  EXPECT_EQ(voq::NewNSDate(block.get()), nullptr);
  EXPECT_FALSE(host().exceptionPending());
}

// Moments the calendar cannot place give no host date rather than one of another year;
// far ones it can place keep their year.
TEST_F(Dates, AMomentBeyondTheCalendarGivesNull) {
  // 1e14 seconds is over three million years. The infinite and NaN values check that nothing is
  // converted to an integer field unchecked.
  for (double seconds : {1e14, -1e14, 1e300, -1e300, HUGE_VAL, std::nan("")}) {
    SCOPED_TRACE(seconds);
    EXPECT_FALSE(voqhost::HostObject::adopt(
        voq::NSDateRB(NSDate::dateWithTimeIntervalSinceReferenceDate(seconds))));
  }
  // 1e13 seconds is about 316,887.4 years; added to the start of 2001 this falls in the year
  // 318888.
  voqhost::HostObject far = voqhost::HostObject::adopt(
      voq::NSDateRB(NSDate::dateWithTimeIntervalSinceReferenceDate(1e13)));
  ASSERT_TRUE(far);
  EXPECT_EQ(far.get("Year").integer(), 318888);
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(Dates, NewDateMakesAHostDate) {
  // Just before the year turns, so a shift of a few hours forward would change the year, month and
  // day too.
  voqhost::HostObject made = voqhost::HostObject::adopt(voq::NewDate(1999, 12, 31, 23, 59, 58));
  ASSERT_TRUE(made);
  EXPECT_EQ(fieldsOf(made), (Fields{1999, 12, 31, 23, 59, 58}));
}

}  // namespace
