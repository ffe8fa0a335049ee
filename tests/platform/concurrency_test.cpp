// The process-wide tables behind FSRefs, FSSpecs, time zones and bundles are shared
// by worker threads; the thread sanitizer build runs this to check their locking.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "carbon/files.h"
#include "corefoundation/cf_url.h"
#include "foundation/ns_calendar_date.h"
#include "foundation/ns_string.h"
#include "foundation/ns_time_zone.h"
#include "objc/objc.h"
#include "support/temp_folder.h"

namespace {

// Eight threads convert paths, FSRefs and URLs into one another and build dates in named zones,
// all through tables shared by the process. Each round checks its own results, and mismatches go
// into an atomic counter that the main thread examines after joining.
TEST(Concurrency, WorkersShareTheFileManagerAndZoneTables) {
  voq::test::TempFolder temp;
  for (int i = 0; i < 8; ++i) temp.file("shared" + std::to_string(i));
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w) {
    // The worker number is captured by value because the loop changes it; the rest is shared by
    // reference and outlives the threads, which are joined below.
    workers.emplace_back([&, w] {
      // Autorelease pools belong to a thread, so each worker needs its own.
      objc::AutoreleasePool pool;
      const char* zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "Australia/Sydney"};
      for (int round = 0; round < 50; ++round) {
        // Workers start on different files and move through all eight: worker 6 in round 3 uses
        // shared1.
        const std::string path = temp / ("shared" + std::to_string((w + round) % 8));
        FSRef ref;
        UInt8 back[4096];
        FSSpec spec;
        HFSUniStr255 name;
        // The order matters: a failed step ends the chain before its unfilled output is read.
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr ||
            FSRefMakePath(&ref, back, sizeof back) != noErr ||
            path != reinterpret_cast<char*>(back) ||
            FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, &spec, nullptr) != noErr)
          ++failures;
        CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
        FSRef again;
        if (!url || !CFURLGetFSRef(url, &again) || FSCompareFSRefs(&ref, &again) != noErr)
          ++failures;
        if (url) CFRelease(url);
        NSTimeZone* zone =
            NSTimeZone::timeZoneWithName(NSString::stringWithUTF8String(zones[round % 4]));
        NSCalendarDate* date = NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
            2013, 4, 5, 6, 7, 8, zone);
        if (!zone || !date || date->hourOfDay() != 6) ++failures;
        // Worker w changes the default in rounds w, w + 10 and so on, five times in all, while
        // others read it on the next line.
        if (round % 10 == w) NSTimeZone::setDefaultTimeZone(zone);
        if (NSTimeZone::localTimeZone()->offsetAt(0) < -12 * 3600) ++failures;
      }
    });
  }
  for (auto& t : workers) t.join();
  // Reset after the join, so later tests do not inherit a zone.
  NSTimeZone::setDefaultTimeZone(nullptr);
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
