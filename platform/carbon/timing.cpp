#include "carbon/timing.h"

#include <cerrno>
#include <ctime>
#include <limits>

namespace {

constexpr UInt64 kMax = std::numeric_limits<UInt64>::max();

UInt64 durationNanoseconds(Duration duration) {
  if (duration == durationForever) return kMax;
  if (duration >= 0) return static_cast<UInt64>(duration) * 1000000u;
  return static_cast<UInt64>(-static_cast<int64_t>(duration)) * 1000u;
}

}  // namespace

AbsoluteTime UpTime() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return VOQUInt64ToUnsignedWide(static_cast<UInt64>(now.tv_sec) * 1000000000u +
                                 static_cast<UInt64>(now.tv_nsec));
}

AbsoluteTime AddDurationToAbsolute(Duration duration, AbsoluteTime time) {
  UInt64 base = VOQUnsignedWideToUInt64(time);
  UInt64 span = durationNanoseconds(duration);
  return VOQUInt64ToUnsignedWide(span > kMax - base ? kMax : base + span);
}

AbsoluteTime SubAbsoluteFromAbsolute(AbsoluteTime left, AbsoluteTime right) {
  UInt64 a = VOQUnsignedWideToUInt64(left), b = VOQUnsignedWideToUInt64(right);
  return VOQUInt64ToUnsignedWide(a > b ? a - b : 0);
}

AbsoluteTime DurationToAbsolute(Duration duration) {
  return VOQUInt64ToUnsignedWide(durationNanoseconds(duration));
}

AbsoluteTime NanosecondsToAbsolute(Nanoseconds nanoseconds) { return nanoseconds; }

Nanoseconds AbsoluteToNanoseconds(AbsoluteTime time) { return time; }

Duration AbsoluteToDuration(AbsoluteTime time) {
  UInt64 ns = VOQUnsignedWideToUInt64(time);
  UInt64 us = ns / 1000u;
  if (us < static_cast<UInt64>(durationForever) && ns % 1000000u != 0)
    return -static_cast<Duration>(us);
  UInt64 ms = ns / 1000000u;
  return ms >= static_cast<UInt64>(durationForever) ? durationForever : static_cast<Duration>(ms);
}

OSStatus MPDelayUntil(AbsoluteTime* expirationTime) {
  if (!expirationTime) return paramErr;
  UInt64 when = VOQUnsignedWideToUInt64(*expirationTime);
  timespec until;
  until.tv_sec = static_cast<time_t>(when / 1000000000u);
  until.tv_nsec = static_cast<long>(when % 1000000000u);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
  return noErr;
}
