// Dates: host objects of class "Date" holding a local wall-clock time, as whole and
// fractional seconds since 1904-01-01 00:00:00 on the local clock ("TotalSeconds").
// A new date holds the current local time (the C library's, so TZ decides). The
// fields "Year" ... "Second" are read from that count on the proleptic Gregorian
// calendar; writing one field, or calling the constructor, normalises out-of-range
// values the way the host's dates do: Month 13 is January of the next year, Day 0 the
// last day of the month before, Second 60 the next minute.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"

namespace voqhost {

namespace {

namespace chrono = std::chrono;

struct DateData {
  double totalSeconds;
};

struct Fields {
  int64_t year, month, day, hour, minute, second;
};

// Written values beyond this magnitude are refused, so that the count stays an exact
// integer in a double (about a hundred million years either way).
constexpr int64_t kFieldLimit = 100'000'000;
constexpr double kSecondsLimit = 4.0e15;
constexpr int64_t kSecondsPerDay = 86400;

const HostClass* gDateClass = nullptr;

constexpr int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The proleptic Gregorian calendar repeats every 400 years, which are 146 097 days.
// <chrono> converts years from -32 767 to 32 767, so whole cycles are taken off before
// it converts and added back after: dates stay exact as far as the host counts them.
constexpr int64_t kYearsPerCycle = 400;
constexpr int64_t kDaysPerCycle = 146097;

// Days since 1970-01-01 of a date whose month is 1...12 (any day number).
constexpr int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
  const int64_t cycles = floorDiv(year, kYearsPerCycle);
  const chrono::year_month_day first{chrono::year{static_cast<int>(year - cycles * kYearsPerCycle)},
                                     chrono::month{static_cast<unsigned>(month)}, chrono::day{1}};
  return chrono::sys_days{first}.time_since_epoch().count() + cycles * kDaysPerCycle + day - 1;
}

constexpr int64_t kDaysTo1904 = daysFromCivil(1904, 1, 1);
static_assert(kDaysTo1904 == -24107);

void civilFromDays(int64_t days, int64_t* year, int64_t* month, int64_t* day) {
  const int64_t cycles = floorDiv(days, kDaysPerCycle);
  const chrono::year_month_day date{chrono::sys_days{chrono::days{days - cycles * kDaysPerCycle}}};
  *year = static_cast<int>(date.year()) + cycles * kYearsPerCycle;
  *month = static_cast<unsigned>(date.month());
  *day = static_cast<unsigned>(date.day());
}

// False (and an OutOfBoundsException) for fields too large to count.
bool secondsFor(const Fields& f, double* seconds) {
  for (int64_t v : {f.year, f.month, f.day, f.hour, f.minute, f.second})
    if (v > kFieldLimit || v < -kFieldLimit) {
      raiseHostException("OutOfBoundsException",
                         "The date value " + std::to_string(v) + " is out of range.");
      return false;
    }
  const int64_t year = f.year + floorDiv(f.month - 1, 12);
  const int64_t month = f.month - 1 - floorDiv(f.month - 1, 12) * 12 + 1;
  const int64_t days = daysFromCivil(year, month, 1) + f.day - 1 - kDaysTo1904;
  *seconds = static_cast<double>(days * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second);
  return true;
}

Fields fieldsFor(double totalSeconds) {
  const auto whole = static_cast<int64_t>(std::floor(totalSeconds));
  const int64_t days = floorDiv(whole, kSecondsPerDay);
  const int64_t inDay = whole - days * kSecondsPerDay;
  Fields f{};
  civilFromDays(days + kDaysTo1904, &f.year, &f.month, &f.day);
  f.hour = inDay / 3600;
  f.minute = inDay / 60 % 60;
  f.second = inDay % 60;
  return f;
}

DateData* dateData(REALobjectStruct* date, const char* who) {
  Runtime* rt = runtime();
  ObjectHeader* h = rt->checkedHeader(date, who);
  if (!h) return nullptr;
  if (!h->cls->isSubclassOf(gDateClass)) {
    rt->fault(std::string(who) + ": an object of " + h->cls->name + " is not a Date");
    return nullptr;
  }
  return static_cast<DateData*>(rt->instanceData(date, gDateClass));
}

void construct(REALobjectStruct* date) {
  auto* d = static_cast<DateData*>(runtime()->instanceData(date, gDateClass));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return;
  Fields f{local.tm_year + 1900LL, local.tm_mon + 1LL, local.tm_mday,
           local.tm_hour,          local.tm_min,       local.tm_sec};
  double seconds = 0;
  if (secondsFor(f, &seconds)) d->totalSeconds = seconds;
}

// One getter and one setter per field; the parameter word says which.
enum FieldIndex : intptr_t { kYear, kMonth, kDay, kHour, kMinute, kSecond };

int64_t& fieldRef(Fields& f, intptr_t which) {
  switch (which) {
    case kYear:
      return f.year;
    case kMonth:
      return f.month;
    case kDay:
      return f.day;
    case kHour:
      return f.hour;
    case kMinute:
      return f.minute;
    default:
      return f.second;
  }
}

intptr_t getField(REALobjectStruct* date, intptr_t which) {
  DateData* d = dateData(date, "Date field");
  if (!d) return 0;
  Fields f = fieldsFor(d->totalSeconds);
  return static_cast<intptr_t>(fieldRef(f, which));
}

void setField(REALobjectStruct* date, intptr_t which, intptr_t value) {
  DateData* d = dateData(date, "Date field");
  if (!d) return;
  Fields f = fieldsFor(d->totalSeconds);
  fieldRef(f, which) = value;
  const double fraction = d->totalSeconds - std::floor(d->totalSeconds);
  double seconds = 0;
  if (secondsFor(f, &seconds)) d->totalSeconds = seconds + fraction;
}

double getTotalSeconds(REALobjectStruct* date, intptr_t) {
  DateData* d = dateData(date, "Date.TotalSeconds");
  return d ? d->totalSeconds : 0;
}

void setTotalSeconds(REALobjectStruct* date, intptr_t, double value) {
  DateData* d = dateData(date, "Date.TotalSeconds");
  if (!d) return;
  if (!std::isfinite(value) || std::fabs(value) > kSecondsLimit) {
    raiseHostException("OutOfBoundsException", "The date value is out of range.");
    return;
  }
  d->totalSeconds = value;
}

// "2013-04-05 06:07:08".
REALstringStruct* getSQLDateTime(REALobjectStruct* date, intptr_t) {
  DateData* d = dateData(date, "Date.SQLDateTime");
  if (!d) return nullptr;
  Fields f = fieldsFor(d->totalSeconds);
  char text[96];
  int n = std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                        static_cast<long long>(f.year), static_cast<long long>(f.month),
                        static_cast<long long>(f.day), static_cast<long long>(f.hour),
                        static_cast<long long>(f.minute), static_cast<long long>(f.second));
  return runtime()->newString(text, static_cast<size_t>(n), kEncodingUTF8);
}

// A date read as a Variant: the date itself, one reference for the caller.
REALobjectStruct* getDateValue(REALobjectStruct* date, intptr_t) {
  if (!dateData(date, "Date.DateValue")) return nullptr;
  runtime()->lockObject(date, "Date.DateValue");
  return date;
}

void Constructor(REALobjectStruct* date, intptr_t year, intptr_t month, intptr_t day, intptr_t hour,
                 intptr_t minute, intptr_t second) {
  DateData* d = dateData(date, "Date.Constructor");
  if (!d) return;
  double seconds = 0;
  if (secondsFor(Fields{year, month, day, hour, minute, second}, &seconds))
    d->totalSeconds = seconds;
}

// New Date: the current local time, which the class's constructor already set.
void ConstructorNow(REALobjectStruct*) {}

void registerClasses(Runtime& rt) {
  ClassBuilder date(rt, "Date", nullptr, sizeof(DateData));
  date.constructor(&construct);
  const std::pair<const char*, FieldIndex> fields[] = {{"Year", kYear},     {"Month", kMonth},
                                                       {"Day", kDay},       {"Hour", kHour},
                                                       {"Minute", kMinute}, {"Second", kSecond}};
  for (const auto& [name, which] : fields)
    date.property(name, "Integer", getField, setField, static_cast<Word>(which));
  date.property("TotalSeconds", "Double", getTotalSeconds, setTotalSeconds)
      .property("SQLDateTime", "String", getSQLDateTime, nullptr)
      .property("DateValue", "Date", getDateValue, nullptr)
      .method(
          "Constructor(Year as Integer, Month as Integer = 1, Day as Integer = 1, "
          "hour as Integer = 0, minute as Integer = 0, second as Integer = 0)",
          Constructor)
      .method("Constructor", ConstructorNow);
  gDateClass = date.registerClass();
}

}  // namespace

const HostModule kDateModule{.setUp = registerClasses};

}  // namespace voqhost
