// Multiprocessing Services timing: absolute times on the monotonic clock, in
// nanoseconds since an arbitrary start, and durations.
//
// A Duration counts milliseconds when positive and microseconds when negative;
// durationImmediate (0) is now and durationForever never comes.
#pragma once

#include "carbon/mac_errors.h"
#include "carbon/mac_types.h"

using AbsoluteTime = UnsignedWide;
using Nanoseconds = UnsignedWide;
using Duration = SInt32;

enum : Duration {
  durationMicrosecond = -1,
  durationMillisecond = 1,
  durationSecond = 1000,
  durationImmediate = 0,
  durationForever = 0x7FFFFFFF,
};

VOQ_EXPORT AbsoluteTime UpTime();
// Saturates at the largest absolute time (also for durationForever).
VOQ_EXPORT AbsoluteTime AddDurationToAbsolute(Duration duration, AbsoluteTime time);
// Zero when the right time is the later one.
VOQ_EXPORT AbsoluteTime SubAbsoluteFromAbsolute(AbsoluteTime left, AbsoluteTime right);
VOQ_EXPORT AbsoluteTime DurationToAbsolute(Duration duration);
VOQ_EXPORT AbsoluteTime NanosecondsToAbsolute(Nanoseconds nanoseconds);
VOQ_EXPORT Nanoseconds AbsoluteToNanoseconds(AbsoluteTime time);
// A span as a Duration: in microseconds (negative) when it is not a whole number of
// milliseconds and fits, otherwise in milliseconds; durationForever when too long.
VOQ_EXPORT Duration AbsoluteToDuration(AbsoluteTime time);
// Sleeps until the absolute time has come; noErr (paramErr for a null argument).
VOQ_EXPORT OSStatus MPDelayUntil(AbsoluteTime* expirationTime);

// 64-bit views of the two-halves records.
inline UInt64 VOQUnsignedWideToUInt64(UnsignedWide w) {
  return (static_cast<UInt64>(w.hi) << 32) | w.lo;
}
inline UnsignedWide VOQUInt64ToUnsignedWide(UInt64 v) {
  UnsignedWide w;
  w.hi = static_cast<UInt32>(v >> 32);
  w.lo = static_cast<UInt32>(v);
  return w;
}
