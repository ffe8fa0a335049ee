// Dates as a plug-in reaches them: integer properties by name, the constructor looked
// up by its parameter list, VarType and "DateValue"; and their local wall-clock time.
// ctest runs this binary once per time zone (TZ).
#include <gmock/gmock.h>

#include <cmath>
#include <ctime>

#include "host/host_fixture.h"

namespace voqhost::testing {
namespace {

// The constructor lookup gets this text whole, and the function pointer type in
// TheConstructorIsFoundByItsParameterList lists one intptr_t for each of the six parameters in
// this order. A change here needs the same change there.
constexpr const char* kDateConstructor =
    "Year as Integer, Month as Integer = 1, Day as Integer = 1, hour as Integer = 0, "
    "minute as Integer = 0, second as Integer = 0";
// Seconds from 1904-01-01 to 1970-01-01.
constexpr double kSeconds1904To1970 = 2082844800.0;

// The entry points, resolved once the host runs.
signed char getInteger(REALobjectStruct* object, const char* name, intptr_t* out) {
  static auto f =
      entry<signed char (*)(REALobjectStruct*, const char*, intptr_t*)>("REALGetPropValueInteger");
  return f(object, name, out);
}
// A result of 1 says that the property was found, not that the value was accepted: writing the
// year 2^40 below also returns 1 and leaves an exception to be taken.
signed char setInteger(REALobjectStruct* object, const char* name, intptr_t value) {
  static auto f =
      entry<signed char (*)(REALobjectStruct*, const char*, intptr_t)>("REALSetPropValueInteger");
  return f(object, name, value);
}

// The order of the members is the order of the constructor's parameters, because the tests fill
// this struct by position.
struct Fields {
  intptr_t year, month, day, hour, minute, second;
  bool operator==(const Fields&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of Fields. Without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute << ":"
            << f.second;
}

// The six fields read the way the plug-in reads them.
Fields fieldsOf(const HostObject& date) {
  Fields f{};
  // The two arrays run in parallel: names[i] is read into out[i]. A failed read is reported by
  // name and the loop goes on; ASSERT_EQ could not be used here, as it needs a function returning
  // void.
  intptr_t* out[] = {&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second};
  const char* names[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(getInteger(date.get(), names[i], out[i]), 1) << names[i];
  return f;
}

Fields localFields(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // std::tm counts years from 1900 and months from 0, so April 2013 arrives as tm_year 113 and
  // tm_mon 3.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

class Dates : public HostTest {
 protected:
  // All six arguments are passed, so the declared defaults play no part in dates made here.
  HostObject date(Fields f) const {
    return host().New("Date", {}, {f.year, f.month, f.day, f.hour, f.minute, f.second});
  }
};

TEST_F(Dates, ANewDateHoldsTheLocalTimeOfNow) {
  ASSERT_NE(std::getenv("TZ"), nullptr) << "ctest sets the zone";
  // An attempt counts only if the clock reads the same second before and after the construction;
  // then the date must hold exactly that second.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::time_t before = std::time(nullptr);
    HostObject now = host().newInstance("Date");  // as PluginNewInstance makes it
    std::time_t after = std::time(nullptr);
    if (before != after) continue;  // a second boundary passed: try again
    EXPECT_EQ(fieldsOf(now), localFields(before));
    // tm_gmtoff is in seconds east of UTC and includes daylight saving time. In a zone two hours
    // ahead, 7200 is added to the expected count.
    std::tm local{};
    localtime_r(&before, &local);
    // Local wall-clock seconds: the moment plus the zone's offset at that moment.
    EXPECT_EQ(now.get("TotalSeconds").real(), static_cast<double>(before) + kSeconds1904To1970 +
                                                  static_cast<double>(local.tm_gmtoff));
    return;
  }
  FAIL() << "the clock kept moving";
}

TEST_F(Dates, TheConstructorIsFoundByItsParameterList) {
  HostObject d = host().newInstance("Date");
  // The lookup yields an untyped pointer. The object comes first in the C call, followed by the
  // declared parameters.
  auto construct = reinterpret_cast<void (*)(REALobjectStruct*, intptr_t, intptr_t, intptr_t,
                                             intptr_t, intptr_t, intptr_t)>(
      entry<void* (*)(REALobjectStruct*, const char*)>("REALLoadObjectMethod")(d.get(),
                                                                               kDateConstructor));
  ASSERT_NE(construct, nullptr);
  construct(d.get(), 2013, 4, 5, 6, 7, 8);
  EXPECT_EQ(fieldsOf(d), (Fields{2013, 4, 5, 6, 7, 8}));
  EXPECT_EQ(d.get("SQLDateTime").text(), "2013-04-05 06:07:08");

  // Host code's New Date(2013) takes the declared defaults.
  EXPECT_EQ(fieldsOf(host().New("Date", {}, {2013})), (Fields{2013, 1, 1, 0, 0, 0}));
}

TEST_F(Dates, FieldsWrittenByNameAreNormalised) {
  // One field is written on the start date and all six are read back, so a carry into a
  // neighbouring field shows, and so does a field that changed without need.
  struct Case {
    const char* field;
    intptr_t value;
    Fields start, expected;
  };
  const Fields base{2013, 1, 31, 10, 20, 30};
  // Values outside a field's range carry over: month 13 is January of the next year, day 0 the
  // last day of the month before, and second -31 turns 10:20:00 into 10:19:29. Years are taken as
  // they stand, so 1 is not read as 2001. Years divisible by 100 are leap years only if 400
  // divides them too: 40000 is one, 40100 is not.
  const Case cases[] = {
      {"Month", 13, base, {2014, 1, 31, 10, 20, 30}},
      {"Month", 0, base, {2012, 12, 31, 10, 20, 30}},
      {"Month", 2, base, {2013, 3, 3, 10, 20, 30}},  // 31 February 2013 is 3 March
      {"Day", 0, base, {2012, 12, 31, 10, 20, 30}},
      {"Day", 32, base, {2013, 2, 1, 10, 20, 30}},
      {"Day", 29, {2012, 2, 1, 0, 0, 0}, {2012, 2, 29, 0, 0, 0}},
      {"Day", 29, {2100, 2, 1, 0, 0, 0}, {2100, 3, 1, 0, 0, 0}},  // not a leap year
      {"Day", 29, {2000, 2, 1, 0, 0, 0}, {2000, 2, 29, 0, 0, 0}},
      {"Hour", 24, base, {2013, 2, 1, 0, 20, 30}},
      {"Minute", -1, base, {2013, 1, 31, 9, 59, 30}},
      {"Second", 60, base, {2013, 1, 31, 10, 21, 0}},
      {"Second", -31, base, {2013, 1, 31, 10, 19, 29}},
      {"Year", 1, base, {1, 1, 31, 10, 20, 30}},
      {"Year", -44, base, {-44, 1, 31, 10, 20, 30}},
      // The leap-year rules hold far beyond the years of today's calendars.
      {"Day", 29, {40000, 2, 1, 0, 0, 0}, {40000, 2, 29, 0, 0, 0}},
      {"Day", 29, {40100, 2, 1, 0, 0, 0}, {40100, 3, 1, 0, 0, 0}},
      {"Day", 29, {-40000, 2, 1, 0, 0, 0}, {-40000, 2, 29, 0, 0, 0}},
      {"Day", 29, {-39900, 2, 1, 0, 0, 0}, {-39900, 3, 1, 0, 0, 0}},
      {"Month", 13, {99999999, 12, 31, 0, 0, 0}, {100000000, 1, 31, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
    HostObject d = date(c.start);
    EXPECT_EQ(setInteger(d.get(), c.field, c.value), 1);
    EXPECT_EQ(fieldsOf(d), c.expected);
  }
}

TEST_F(Dates, TotalSecondsCountFrom1904OnTheLocalClock) {
  EXPECT_EQ(date({1904, 1, 1, 0, 0, 0}).get("TotalSeconds").real(), 0.0);
  // The constant checks by hand: 66 years of 365 days plus 17 leap days (1904 to 1968) are 24107
  // days, times 86400 seconds.
  EXPECT_EQ(date({1970, 1, 1, 0, 0, 0}).get("TotalSeconds").real(), kSeconds1904To1970);
  EXPECT_EQ(date({1903, 12, 31, 23, 59, 59}).get("TotalSeconds").real(), -1.0);
  // The same wall-clock time in summer and winter is whole days apart, whatever the
  // zone's daylight saving time does.
  double winter = date({2013, 1, 15, 12, 0, 0}).get("TotalSeconds").real();
  double summer = date({2013, 7, 15, 12, 0, 0}).get("TotalSeconds").real();
  // From 15 January to 15 July 2013 there are 31 + 28 + 31 + 30 + 31 + 30 = 181 days.
  EXPECT_EQ(summer - winter, 181 * 86400.0);

  HostObject d = host().newInstance("Date");
  // Minute 5 adds 300 seconds to the 1.75 already there. Quarters are exact in binary, which is
  // why the doubles can be compared with EXPECT_EQ.
  d.set("TotalSeconds", kSeconds1904To1970 + 1.75);
  EXPECT_EQ(fieldsOf(d), (Fields{1970, 1, 1, 0, 0, 1})) << "fractions do not show in the fields";
  EXPECT_EQ(setInteger(d.get(), "Minute", 5), 1);
  EXPECT_EQ(d.get("TotalSeconds").real(), kSeconds1904To1970 + 301.75) << "and survive a field";
  // Negative fractions must round down. Cutting towards zero would show 1904-01-01 00:00:00
  // instead of the second before it.
  d.set("TotalSeconds", -0.25);
  EXPECT_EQ(fieldsOf(d), (Fields{1903, 12, 31, 23, 59, 59}));
}

TEST_F(Dates, TheCountHoldsForHundredsOfMillionsOfYears) {
  // The calendar repeats every 400 years, which are 146 097 days.
  constexpr double kCycle = 146097 * 86400.0;
  const Fields start{2013, 3, 1, 6, 7, 8};
  const double base = date(start).get("TotalSeconds").real();
  // 249990 cycles are 99,996,000 years, or about 3.16e15 seconds. That is below 2^53, so a double
  // still holds each whole second and the comparison can be exact.
  for (intptr_t cycles : {-249990, -100, -5, 5, 100, 249990}) {
    SCOPED_TRACE(cycles);
    Fields far = start;
    far.year += 400 * cycles;
    HostObject d = date(far);
    EXPECT_EQ(d.get("TotalSeconds").real(), base + static_cast<double>(cycles) * kCycle);
    EXPECT_EQ(fieldsOf(d), far);
  }
}

TEST_F(Dates, ValuesTooLargeToCountAreRefused) {
  HostObject d = date({2013, 4, 5, 6, 7, 8});
  // The shift needs an intptr_t of 64 bits.
  EXPECT_EQ(setInteger(d.get(), "Year", intptr_t{1} << 40), 1);
  auto e = host().takeException();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->className, "OutOfBoundsException");
  EXPECT_EQ(fieldsOf(d), (Fields{2013, 4, 5, 6, 7, 8})) << "unchanged";
  // NaN compares false with every number, so a range check that only asks whether the value is
  // beyond a limit would let it through.
  for (double bad : {std::nan(""), HUGE_VAL, 1e300}) {
    d.set("TotalSeconds", bad);
    auto raised = host().takeException();
    ASSERT_TRUE(raised) << bad;
    EXPECT_EQ(raised->className, "OutOfBoundsException");
  }
  // INTPTR_MIN has no positive counterpart in intptr_t, and subtracting from it overflows, so the
  // range has to be checked before such arithmetic.
  host().New("Date", {}, {INTPTR_MIN});
  EXPECT_TRUE(host().takeException());
}

TEST_F(Dates, ADateIsAVariantOfItsOwnType) {
  HostObject d = date({2013, 4, 5, 6, 7, 8});
  EXPECT_EQ(host().callGlobal("VarType(value As Variant) As Integer", {d}).integer(), 7);
  auto getObject = entry<signed char (*)(REALobjectStruct*, const char*, REALobjectStruct**)>(
      "REALGetPropValueObject");
  REALobjectStruct* value = nullptr;
  ASSERT_EQ(getObject(d.get(), "DateValue", &value), 1);
  // The caller owns the reference it receives, and adopt takes it over without adding another. The
  // count of 2 is therefore d and held, which also shows that DateValue hands out the date itself
  // and not a copy.
  HostObject held = HostObject::adopt(value);
  EXPECT_EQ(held, d);
  EXPECT_EQ(d.refCount(), 2) << "one reference for the caller";

  // Objects that are no dates have no such fields.
  HostObject block = host().memoryBlock(2);
  intptr_t year = 0;
  EXPECT_EQ(getInteger(block.get(), "Year", &year), 0);
}

}  // namespace
}  // namespace voqhost::testing
