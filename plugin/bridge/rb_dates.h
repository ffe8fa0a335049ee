// Host dates and NSDate / NSCalendarDate, both ways. A host date holds local wall-clock
// time, so every conversion goes through the local time zone.
#pragma once

#include <cstdint>

#include "frame/rb/rb_types.h"

class NSCalendarDate;
class NSDate;

namespace voq {

// An autoreleased NSCalendarDate for the host date's six fields read as local time;
// null for null or for an object whose fields cannot be read.
NSCalendarDate* NewNSDate(REALobject date);

// A new host date (one reference for the caller) with the local wall-clock fields of
// the moment; fractions of a second are dropped. Null for null, and for a moment whose
// year does not fit a 32-bit integer.
REALobject NSDateRB(NSDate* date);

// A new host "Date" with these fields, one reference for the caller; null when the host
// cannot make one.
REALobject NewDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                   int32_t second);

}  // namespace voq
