// Wrappers of Core Foundation and Core Graphics objects, the readers of word 0, and the
// geometry value classes, from the plug-in's static library bound to the real host.
#include <gmock/gmock.h>

#include <cstring>

#include "bridge/cf_object_wrappers.h"
#include "bridge/geometry_wrappers.h"
#include "corefoundation/cf_array.h"
#include "corefoundation/cf_bundle.h"
#include "corefoundation/cf_data.h"
#include "corefoundation/cf_dictionary.h"
#include "corefoundation/cf_number.h"
#include "corefoundation/cf_string.h"
#include "corefoundation/cf_url.h"
#include "coregraphics/cg_color.h"
#include "foundation/ns_date.h"
#include "foundation/ns_time_zone.h"
#include "frame/wrapper_data.h"
#include "plugin/bridge/test_uuid.h"
#include "plugin/test_host.h"
#include "plugin/test_images.h"

namespace {

using voqhost::HostObject;

HostObject Adopt(REALobject object) { return HostObject::adopt(object); }

// Reads the four tag bytes at the start of word 2. The object must be a live wrapper, so callers
// assert that first.
uint32_t Tag(const HostObject& object) {
  uint32_t tag = 0;
  std::memcpy(&tag, voq::WrapperWords(object.get()) + 2, sizeof tag);
  return tag;
}

class CFWrappers : public voqtest::StaticPluginTest {};

// One row per type. make is a plain function pointer, so its lambdas cannot capture anything; the
// values they need stand at namespace scope.
struct CFCase {
  const char* what;
  CFTypeRef (*make)();  // one reference for the caller
  const char* hostClass;
};

// A variable and not a literal, because CFNumberCreate reads the value through a pointer.
int32_t kSeven = 7;
const UInt8 kBytes[] = {1, 2, 3};

// Each row hands over one reference, which the loop releases; the shared kCFBooleanTrue is
// therefore retained first. The mutable dictionary has the same type as an immutable one and so
// gets the same class. The colour and the plain object expect the general CFObjectVOQ.
const CFCase kCases[] = {
    {"URL",
     []() -> CFTypeRef {
       return CFURLCreateWithString(nullptr, CFSTR("http://example.com/a"), nullptr);
     },
     "CFURLVOQ"},
    {"dictionary",
     []() -> CFTypeRef {
       return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                        &kCFTypeDictionaryValueCallBacks);
     },
     "CFDictionaryVOQ"},
    {"string",
     []() -> CFTypeRef {
       return CFStringCreateWithCString(nullptr, "text", kCFStringEncodingUTF8);
     },
     "CFStringVOQ"},
    {"number", []() -> CFTypeRef { return CFNumberCreate(nullptr, kCFNumberSInt32Type, &kSeven); },
     "CFNumberVOQ"},
    {"array",
     []() -> CFTypeRef { return CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks); },
     "CFArrayVOQ"},
    {"boolean", []() -> CFTypeRef { return CFRetain(kCFBooleanTrue); }, "CFBooleanVOQ"},
    {"data", []() -> CFTypeRef { return CFDataCreate(nullptr, kBytes, 3); }, "CFBinaryDataVOQ"},
    {"bundle",
     []() -> CFTypeRef {
       // The path is a plain folder, which is enough to create a bundle. The URL is released here
       // because the row may hand over the bundle alone.
       CFURLRef folder =
           CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp"), kCFURLPOSIXPathStyle, true);
       CFBundleRef bundle = CFBundleCreate(nullptr, folder);
       CFRelease(folder);
       return bundle;
     },
     "CFBundleVOQ"},
    {"time zone",
     []() -> CFTypeRef { return CFTimeZoneCreateWithName(nullptr, CFSTR("Europe/Zurich"), false); },
     "CFTimeZoneVOQ"},
    {"date", []() -> CFTypeRef { return CFDateCreate(nullptr, 1000.0); }, "CFDateVOQ"},
    {"colour, a type without a row",
     []() -> CFTypeRef { return CGColorCreateGenericGray(0.5f, 1); }, "CFObjectVOQ"},
    {"UUID, a type of a weakly linked function",
     []() -> CFTypeRef { return voqtest::NewTestUUID(); }, "CFUUIDVOQ"},
    {"plain object", []() -> CFTypeRef { return NSObject::alloc()->init(); }, "CFObjectVOQ"},
};

TEST_F(CFWrappers, EachTypeGetsItsHostClass) {
  EXPECT_EQ(voq::NewCFObjectVOQ(nullptr), nullptr);
  for (const CFCase& c : kCases) {
    SCOPED_TRACE(c.what);
    CFTypeRef reference = c.make();
    // A failure ends the whole test, so the later rows are not tried; the trace above names the
    // row at fault.
    ASSERT_NE(reference, nullptr);
    // Taken as a baseline because an object need not start at 1. The checks below compare against
    // it.
    const CFIndex references = CFGetRetainCount(reference);
    // An immortal object reports a huge count that a retain does not change, so the check for one
    // more reference is skipped for it. The cast makes the shift happen in CFIndex.
    const bool counted = references < (CFIndex(1) << 30);  // kCFBooleanTrue is immortal
    {
      // The block destroys the wrapper before the count is read again, which shows that its
      // reference was given back. Without the companion the same later check shows that a failed
      // wrapping keeps no reference.
      HostObject wrapper = Adopt(voq::NewCFObjectVOQ(reference));
      if (voqtest::WithCompanion()) {
        ASSERT_TRUE(wrapper);
        EXPECT_EQ(wrapper.className(), c.hostClass);
        // Compares pointers: the wrapper holds the very object it was given and not a copy.
        EXPECT_EQ(voq::GetCFTypeRef(wrapper.get()), reference);
        EXPECT_EQ(Tag(wrapper), 0x52424346u);
        if (counted) {
          EXPECT_EQ(CFGetRetainCount(reference), references + 1);
        }
      } else {
        EXPECT_FALSE(wrapper) << "the classes are the companion's";
      }
    }
    EXPECT_EQ(CFGetRetainCount(reference), references);
    CFRelease(reference);
  }
}

TEST_F(CFWrappers, CGImagesGetTheirTag) {
  EXPECT_EQ(voq::NewCGImageVOQ(nullptr), nullptr);
  CGImageRef image = voqtest::NewTestCGImage(3, 2);
  {
    HostObject wrapper = Adopt(voq::NewCGImageVOQ(image));
    if (voqtest::WithCompanion()) {
      ASSERT_TRUE(wrapper);
      EXPECT_EQ(wrapper.className(), "CGImageVOQ");
      EXPECT_EQ(voq::GetCGImageRef(wrapper.get()), image);
      EXPECT_EQ(Tag(wrapper), 0x52424346u);
      // One reference is the test's and one the wrapper's, so the release at the end of the test
      // must come after the block.
      EXPECT_EQ(CFGetRetainCount(image), 2);
    } else {
      EXPECT_FALSE(wrapper);
    }
  }
  CGImageRelease(image);
}

TEST_F(CFWrappers, ReadersOfANullObjectGiveNull) {
  EXPECT_EQ(voq::GetCFTypeRef(nullptr), nullptr);
  EXPECT_EQ(voq::GetCGImageRef(nullptr), nullptr);
  EXPECT_EQ(voq::GetCGColorSpaceRef(nullptr), nullptr);
  EXPECT_EQ(voq::GetCGColorRef(nullptr), nullptr);
  EXPECT_EQ(voq::GetCGContextRef(nullptr), nullptr);
  EXPECT_EQ(voq::GetCGFontRef(nullptr), nullptr);
  EXPECT_EQ(voq::GetCGLayerRef(nullptr), nullptr);
  EXPECT_EQ(voq::GetCGPathRef(nullptr), nullptr);
}

TEST_F(CFWrappers, GeometryValuesKeepTheirFields) {
  // A null object reads as a zeroed structure, so callers cannot tell it from a real value of
  // zero.
  EXPECT_EQ(voq::GetNSRect(nullptr).size.height, 0.0f);
  EXPECT_EQ(voq::GetNSRange(nullptr).length, 0u);
  // The fractions, such as 1.5 and 0.125, are exact in binary, so the fields can be compared with
  // == after passing through single precision.
  HostObject rect = Adopt(voq::NewNSRectVOQ(NSMakeRect(1.5f, 2, 3, 4)));
  HostObject size = Adopt(voq::NewNSSizeVOQ(NSMakeSize(10.25f, 20.5f)));
  HostObject point = Adopt(voq::NewNSPointVOQ(NSMakePoint(-1, 0.125f)));
  // The largest 32-bit length. Read through a signed 32-bit field it would come back as -1 and not
  // as 4294967295.
  HostObject range = Adopt(voq::NewNSRangeVOQ(NSMakeRange(7, 0xFFFFFFFFu)));
  if (!voqtest::WithCompanion()) {
    // The combined condition is false only if all four are null, so a single wrapper made without
    // the companion fails here.
    EXPECT_FALSE(rect || size || point || range) << "the classes are the companion's";
    return;
  }
  ASSERT_TRUE(rect && size && point && range);
  EXPECT_EQ(rect.get("x").single(), 1.5f);
  EXPECT_EQ(rect.get("y").single(), 2.0f);
  EXPECT_EQ(rect.get("width").single(), 3.0f);
  EXPECT_EQ(rect.get("height").single(), 4.0f);
  EXPECT_EQ(size.get("width").single(), 10.25f);
  EXPECT_EQ(size.get("height").single(), 20.5f);
  EXPECT_EQ(point.get("x").single(), -1.0f);
  EXPECT_EQ(point.get("y").single(), 0.125f);
  EXPECT_EQ(range.get("location").integer(), 7);
  EXPECT_EQ(range.get("length").integer(), 0xFFFFFFFFll);

  // Changes the field on the host's side after wrapping. GetNSRect must then return 8.5 for the
  // width and the untouched 1.5 for x, which shows that it reads the object's present fields.
  rect.set("width", 8.5f);
  NSRect read = voq::GetNSRect(rect.get());
  EXPECT_EQ(read.origin.x, 1.5f);
  EXPECT_EQ(read.size.width, 8.5f);
  EXPECT_EQ(voq::GetNSSize(size.get()).height, 20.5f);
  EXPECT_EQ(voq::GetNSPoint(point.get()).y, 0.125f);
  EXPECT_EQ(voq::GetNSRange(range.get()).length, 0xFFFFFFFFu);
}

}  // namespace
