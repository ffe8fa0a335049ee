// Multiprocessing Services timing (durations, absolute-time arithmetic, waiting until
// a deadline) and the system icon references.
#include <gtest/gtest.h>

#include <vector>

#include "carbon/icons.h"
#include "carbon/timing.h"
#include "objc/objc.h"

namespace {

// Checks time arithmetic and waiting, then the life cycle and drawing of system icons. Times are
// built from 64-bit numbers and brought back through the helper here, so results compare as plain
// nanoseconds. Icon tests watch the number of live OpaqueIconRef objects to prove that acquire and
// release balance, and they render into memory to examine single pixels. An icon obtained from
// GetIconRef has to be released by the test that asked for it.
UInt64 ns(AbsoluteTime t) { return VOQUnsignedWideToUInt64(AbsoluteToNanoseconds(t)); }

TEST(Timing, DurationsCountMillisecondsUpAndMicrosecondsDown) {
  // Five seconds. A raw absolute value and its nanosecond count are the same number, which lets
  // the tests write times directly.
  const AbsoluteTime base = VOQUInt64ToUnsignedWide(5'000'000'000ull);
  struct Case {
    Duration duration;
    UInt64 added;
  } cases[] = {
      {durationMillisecond, 1'000'000},
      {250 * durationMillisecond, 250'000'000},
      {durationSecond, 1'000'000'000},
      {durationMicrosecond, 1'000},
      {-750, 750'000},
      {durationImmediate, 0},
  };
  // The sign of a duration selects its unit: 250 is 250 ms, or 250'000'000 ns, while -750 is 750
  // microseconds, or 750'000 ns.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    EXPECT_EQ(ns(AddDurationToAbsolute(c.duration, base)), 5'000'000'000ull + c.added);
    EXPECT_EQ(ns(DurationToAbsolute(c.duration)), c.added);
  }
  EXPECT_EQ(ns(AddDurationToAbsolute(durationForever, base)), ~0ull);
  // 5 ms is 5'000'000 ns, far more than the 10 left before the 64-bit limit, so the sum sticks at
  // the maximum instead of wrapping.
  EXPECT_EQ(ns(AddDurationToAbsolute(5, VOQUInt64ToUnsignedWide(~0ull - 10))), ~0ull);

  EXPECT_EQ(AbsoluteToDuration(VOQUInt64ToUnsignedWide(3'000'000)), 3);
  // 1.5 ms is no whole number of milliseconds, so the result switches to microseconds and is
  // negative; 3'000'000 ns above fits as 3 ms.
  EXPECT_EQ(AbsoluteToDuration(VOQUInt64ToUnsignedWide(1'500'000)), -1500);
  EXPECT_EQ(AbsoluteToDuration(VOQUInt64ToUnsignedWide(~0ull)), durationForever);
  EXPECT_EQ(ns(SubAbsoluteFromAbsolute(VOQUInt64ToUnsignedWide(10), VOQUInt64ToUnsignedWide(4))),
            6u);
  // 4 - 10 would wrap in unsigned arithmetic; the result stops at zero.
  EXPECT_EQ(ns(SubAbsoluteFromAbsolute(VOQUInt64ToUnsignedWide(4), VOQUInt64ToUnsignedWide(10))),
            0u);
}

TEST(Timing, DelayUntilNeverWakesEarly) {
  AbsoluteTime previous = UpTime();
  for (int i = 0; i < 20; ++i) {
    AbsoluteTime deadline = AddDurationToAbsolute(durationMillisecond, UpTime());
    ASSERT_EQ(MPDelayUntil(&deadline), noErr);
    AbsoluteTime now = UpTime();
    // There is a lower bound but no upper one, since a busy scheduler may wake the thread late.
    EXPECT_GE(ns(now), ns(deadline));
    EXPECT_GE(ns(now), ns(previous));
    previous = now;
  }
  AbsoluteTime past = VOQUInt64ToUnsignedWide(1);
  EXPECT_EQ(MPDelayUntil(&past), noErr);  // a deadline gone by returns at once
  EXPECT_EQ(MPDelayUntil(nullptr), paramErr);
}

TEST(Icons, SystemIconsAreCountedReferences) {
  // Later counts are relative to this one, so icons alive elsewhere do not upset the test.
  const long before = objc::liveInstances("OpaqueIconRef");
  IconRef icon = nullptr;
  ASSERT_EQ(GetIconRef(-32768, kSystemIconsCreator, kGenericFolderIcon, &icon), noErr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(VOQIconRefGetType(icon), kGenericFolderIcon);
  EXPECT_EQ(AcquireIconRef(icon), noErr);
  UInt16 owners = 0;
  EXPECT_EQ(GetIconRefOwners(icon, &owners), noErr);
  // One owner from GetIconRef and one from AcquireIconRef. The first release leaves the object
  // alive, the second destroys it.
  EXPECT_EQ(owners, 2);
  EXPECT_EQ(ReleaseIconRef(icon), noErr);
  EXPECT_EQ(objc::liveInstances("OpaqueIconRef"), before + 1);
  EXPECT_EQ(ReleaseIconRef(icon), noErr);
  EXPECT_EQ(objc::liveInstances("OpaqueIconRef"), before);

  // Starts as a non-null value so that the check for null proves the failed call cleared it.
  IconRef none = reinterpret_cast<IconRef>(1);
  EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, VOQFourCharCode("zzzz"), &none), noSuchIconErr);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(GetIconRef(0, VOQFourCharCode("ttxt"), kGenericFolderIcon, &none), noSuchIconErr);
  EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, kGenericFolderIcon, nullptr), paramErr);
  EXPECT_EQ(ReleaseIconRef(nullptr), invalidIconRefErr);
  EXPECT_EQ(objc::liveInstances("OpaqueIconRef"), before);
}

// Four single bytes without padding, in the order the renderer writes them; render casts an array
// of these to bytes and depends on that layout.
struct Pixel {
  UInt8 r, g, b, a;
};

// Returns an empty vector on failure, so callers must check the size before indexing. The icon is
// released before the result is examined, which covers a failed drawing too.
std::vector<Pixel> render(OSType type, UInt32 size) {
  IconRef icon = nullptr;
  std::vector<Pixel> pixels(size * size);
  if (GetIconRef(0, kSystemIconsCreator, type, &icon) != noErr) return {};
  OSErr err = VOQIconRefRender(icon, size, reinterpret_cast<UInt8*>(pixels.data()), size * 4);
  ReleaseIconRef(icon);
  return err == noErr ? pixels : std::vector<Pixel>{};
}

TEST(Icons, EveryIconDrawsAShapeOnTransparency) {
  for (OSType type : {kGenericFolderIcon, kGenericDocumentIcon, kGenericApplicationIcon, kTrashIcon,
                      kFullTrashIcon, kComputerIcon, kAlertCautionIcon, kAlertNoteIcon,
                      kAlertStopIcon, kGenericNetworkIcon, kUserIcon}) {
    SCOPED_TRACE(type);
    std::vector<Pixel> pixels = render(type, 32);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    size_t opaque = 0;
    for (const Pixel& p : pixels) {
      EXPECT_LE(p.r, p.a);  // premultiplied
      EXPECT_LE(p.g, p.a);
      EXPECT_LE(p.b, p.a);
      opaque += p.a == 255;
    }
    EXPECT_EQ(pixels[0].a, 0);  // the corner is outside every shape
    // More than a fifth of the 1024 pixels, so at least 205 must be fully opaque.
    EXPECT_GT(opaque, 32u * 32u / 5);
  }
  // The caution sign is yellow in the middle and black at its mark.
  std::vector<Pixel> caution = render(kAlertCautionIcon, 64);
  // Row 52, column 20 of a 64-pixel-wide image: 52 * 64 + 20 = 3348.
  const Pixel body = caution[70 * 0 + 52 * 64 + 20];
  EXPECT_EQ(body.a, 255);
  EXPECT_GT(body.r, 200);
  EXPECT_GT(body.g, 150);
  EXPECT_LT(body.b, 80);
  const Pixel mark = caution[32 * 64 + 32];
  EXPECT_LT(mark.r, 40);
}

TEST(Icons, RenderChecksItsArguments) {
  IconRef icon = nullptr;
  // Creator 0 finds the icon just as kSystemIconsCreator does.
  ASSERT_EQ(GetIconRef(0, 0, kAlertStopIcon, &icon), noErr);
  std::vector<UInt8> buffer(16 * 16 * 4);
  // A row of 16 pixels takes 64 bytes, so 63 is one too few.
  EXPECT_EQ(VOQIconRefRender(icon, 16, buffer.data(), 16 * 4 - 1), paramErr);
  EXPECT_EQ(VOQIconRefRender(icon, 0, buffer.data(), 64), paramErr);
  // The row length fits 2000 pixels, so the size itself is refused. That must happen before
  // drawing, as the buffer holds just 16 by 16.
  EXPECT_EQ(VOQIconRefRender(icon, 2000, buffer.data(), 8000), paramErr);
  EXPECT_EQ(VOQIconRefRender(icon, 16, nullptr, 64), paramErr);
  EXPECT_EQ(VOQIconRefRender(nullptr, 16, buffer.data(), 64), invalidIconRefErr);
  EXPECT_EQ(VOQIconRefRender(icon, 16, buffer.data(), 64), noErr);
  ReleaseIconRef(icon);
}

}  // namespace
