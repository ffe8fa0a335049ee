// Variants and Foundation objects, both ways, and host objects as the objects they
// stand for: each link of the chains of type tests, the order where it decides the
// result, and what the companion's classes change. Runs with the companion and
// without it.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_color.h"
#include "appkit/ns_image.h"
#include "bridge/cf_object_wrappers.h"
#include "bridge/object_wrappers.h"
#include "bridge/rb_variants.h"
#include "coregraphics/cg_color.h"
#include "foundation/foundation.h"
#include "foundation/ns_calendar_date.h"
#include "foundation/ns_url.h"
#include "frame/cocoa_init.h"
#include "plugin/test_host.h"
#include "support/temp_folder.h"

namespace {

using voqhost::HostObject;
using voqhost::Value;

NSString* S(const char* utf8) { return NSString::stringWithUTF8String(utf8); }

// An object of a class the platform knows by name only.
id ObjectOf(const char* className) {
  return objc::makeWithClass<NSObject>(objc_getClass(className))->autorelease();
}

class Variants : public voqtest::StaticPluginTest {
 protected:
  void SetUp() override {
    StaticPluginTest::SetUp();
    voq::CocoaInit();
  }
  static bool companion() { return voqtest::WithCompanion(); }
  bool hostHasVarType() {
    const auto& hidden = host().options().hidden;
    return std::find(hidden.begin(), hidden.end(), "REALLoadGlobalMethod") == hidden.end();
  }

  // The variant made for an object, adopted.
  static HostObject variantOf(id object) {
    return HostObject::adopt(voq::NewVariantFromNSObject(object));
  }
  std::string classOfVariant(id object) { return variantOf(object).className(); }
  // The object made for a host value passed as a variant (scalars boxed).
  id objectOf(const Value& value) {
    if (value.kind() == Value::Kind::Object) return voq::GetVariantAsNSObject(value.object().get());
    HostObject box = host().variant(value);
    return voq::GetVariantAsNSObject(box.get());
  }
  id objectOfBox(const Value& value, intptr_t code) {
    HostObject box = host().variant(value, code);
    return voq::GetVariantAsNSObject(box.get());
  }
};

struct NumberCase {
  const char* what;
  std::function<NSNumber*()> make;
  intptr_t varType;
  Value value;
  const char* entry;  // the variant constructor the conversion must use
};

NSNumber* owned(NSNumber* made) { return static_cast<NSNumber*>(made->autorelease()); }

TEST_F(Variants, NumbersByTheirTypeCode) {
  const NumberCase cases[] = {
      {"bool", [] { return NSNumber::numberWithBool(true); }, 11, true, "BooleanToVariant"},
      {"char 2", [] { return owned(NSNumber::createSigned('c', 2)); }, 11, true,
       "BooleanToVariant"},
      {"C", [] { return owned(NSNumber::createSigned('C', 200)); }, 2, 200, "IntegerToVariant"},
      {"s", [] { return NSNumber::numberWithShort(-5); }, 2, -5, "IntegerToVariant"},
      {"S", [] { return owned(NSNumber::createSigned('S', 65535)); }, 2, 65535, "IntegerToVariant"},
      {"i", [] { return NSNumber::numberWithInt(-70000); }, 2, -70000, "IntegerToVariant"},
      {"I", [] { return owned(NSNumber::createSigned('I', 4000000000LL)); }, 3, 4000000000LL,
       "UInt32ToVariant"},
      {"l", [] { return owned(NSNumber::createSigned('l', -7)); }, 2, -7, "IntegerToVariant"},
      {"L", [] { return owned(NSNumber::createSigned('L', 4000000001LL)); }, 3, 4000000001LL,
       "UInt32ToVariant"},
      {"q", [] { return NSNumber::numberWithLongLong(-(1LL << 40)); }, 3, -(1LL << 40),
       "Int64ToVariant"},
      {"Q 2^40", [] { return owned(NSNumber::createSigned('Q', 1LL << 40)); }, 3, 1LL << 40,
       "UInt64ToVariant"},
      {"f", [] { return NSNumber::numberWithFloat(1.5f); }, 4, 1.5f, "SingleToVariant"},
      {"d", [] { return NSNumber::numberWithDouble(1.5); }, 5, 1.5, "DoubleToVariant"},
  };
  for (const NumberCase& c : cases) {
    const long before = host().calls(c.entry);
    HostObject variant = variantOf(c.make());
    ASSERT_TRUE(variant) << c.what;
    EXPECT_EQ(host().varType(variant), c.varType) << c.what;
    EXPECT_EQ(host().unbox(variant).describe(), c.value.describe()) << c.what;
    EXPECT_EQ(host().calls(c.entry), before + 1) << c.what << " through " << c.entry;
  }
}

TEST_F(Variants, NothingStandsForNullAndNSNull) {
  EXPECT_FALSE(variantOf(nullptr));
  EXPECT_FALSE(variantOf(NSNull::null()));
  EXPECT_EQ(voq::GetVariantAsNSObject(nullptr), nullptr);
  EXPECT_EQ(voq::GetObjectAsNSObject(nullptr), nullptr);
}

TEST_F(Variants, StringsDataDatesAndURLs) {
  HostObject text = variantOf(S("abc \xC3\xA9"));
  EXPECT_EQ(host().varType(text), 8);
  EXPECT_EQ(host().unbox(text).text(), "abc \xC3\xA9");
  HostObject empty = variantOf(S(""));
  EXPECT_EQ(host().varType(empty), 8);
  EXPECT_EQ(host().unbox(empty).text(), "");

  HostObject block = variantOf(NSData::dataWithBytes_length("\x01\x02", 2));
  EXPECT_TRUE(block.isA("MemoryBlock"));
  EXPECT_EQ(block.bytes(), std::string("\x01\x02", 2));

  HostObject date = variantOf(NSCalendarDate::dateWithYear_month_day_hour_minute_second_timeZone(
      2013, 4, 5, 6, 7, 8, NSTimeZone::localTimeZone()));
  EXPECT_EQ(host().varType(date), 7);
  EXPECT_EQ(date.get("SQLDateTime").text(), "2013-04-05 06:07:08");

  voq::test::TempFolder folder;
  const std::string path = folder.path() + "/file.txt";
  std::ofstream(path) << "x";
  HostObject file = variantOf(NSURL::fileURLWithPath(S(path.c_str())));
  EXPECT_TRUE(file.isA("FolderItem"));
  EXPECT_EQ(file.get("NativePath").text(), path);
  HostObject web = variantOf(NSURL::URLWithString(S("http://example.com/a?b=c")));
  EXPECT_EQ(host().varType(web), 8) << "no folder item for a web URL";
  EXPECT_EQ(host().unbox(web).text(), "http://example.com/a?b=c");
}

TEST_F(Variants, ArraysAndSetsBecomeVariantArrays) {
  HostObject array =
      variantOf(NSArray::arrayWithObjects({S("s"), NSNumber::numberWithInt(3), NSNull::null()}));
  EXPECT_EQ(host().varType(array), 4096 + 9);
  std::vector<Value> elements = array.elements();
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(host().unbox(elements[0]).text(), "s");
  EXPECT_EQ(host().unbox(elements[1]).integer(), 3);
  EXPECT_TRUE(elements[2].isNil());

  HostObject set = variantOf(NSSet::setWithObjects({S("a"), S("a"), S("b")}));
  EXPECT_EQ(set.elements().size(), 2u);
  HostObject empty = variantOf(NSArray::array());
  EXPECT_EQ(host().varType(empty), 4096 + 9);
  EXPECT_TRUE(empty.elements().empty());
}

TEST_F(Variants, ValuesOfGeometryBecomeTheCompanionsValueClasses) {
  HostObject rect = variantOf(NSValue::valueWithRect(NSMakeRect(1.5f, 2, 3, 4)));
  HostObject size = variantOf(NSValue::valueWithSize(NSMakeSize(10, 20)));
  HostObject point = variantOf(NSValue::valueWithPoint(NSMakePoint(5, 6)));
  HostObject range = variantOf(NSValue::valueWithRange(NSMakeRange(7, 8)));
  EXPECT_FALSE(variantOf(NSValue::valueWithPointer(this))) << "a value of another type";
  if (!companion()) {
    EXPECT_FALSE(rect || size || point || range);
    return;
  }
  EXPECT_EQ(rect.className(), "NSRectVOQ");
  EXPECT_EQ(rect.get("x").single(), 1.5f);
  EXPECT_EQ(rect.get("height").single(), 4.0f);
  EXPECT_EQ(size.className(), "NSSizeVOQ");
  EXPECT_EQ(size.get("height").single(), 20.0f);
  EXPECT_EQ(point.get("y").single(), 6.0f);
  EXPECT_EQ(range.get("length").integer(), 8);

  int64_t time[2] = {90, 30};  // a QTTime: value 90, scale 30, flags 0
  HostObject qtTime = variantOf(NSValue::valueWithBytes_objCType(time, "{?=qll}"));
  ASSERT_TRUE(qtTime);
  EXPECT_EQ(qtTime.className(), "QTKitTimeVOQ");
  EXPECT_EQ(qtTime.get("timeScale").integer(), 30);
}

TEST_F(Variants, AnObjectAlreadyWrappedComesBackAsItsHostObject) {
  NSImage* image = static_cast<NSImage*>(NSImage::alloc()->init()->autorelease());
  HostObject wrapped = HostObject::adopt(voq::NewNSImageVOQ(image));
  ASSERT_TRUE(wrapped);
  HostObject again = variantOf(image);
  if (companion()) {
    EXPECT_EQ(again, wrapped);
    EXPECT_EQ(wrapped.refCount(), 2);
  } else {
    EXPECT_EQ(again.className(), "NSImageVOQ") << "without a registry, a new wrapper";
    EXPECT_FALSE(again == wrapped);
  }
  EXPECT_EQ(image->retainCount(), companion() ? 2u : 3u);  // the pool's and the wrappers'
}

struct WrapperCase {
  const char* what;
  std::function<id()> make;
  const char* hostClass;   // "" for nil
  bool companions = true;  // a class of the companion's, nil without it
};

TEST_F(Variants, AppKitObjectsGetTheWrapperOfTheFirstClassTheyAreAKindOf) {
  const WrapperCase cases[] = {
      {"a combo box, tested before text fields", [] { return ObjectOf("NSComboBox"); },
       "NSComboBoxVOQ"},
      {"a secure text field, tested after text fields",
       [] { return ObjectOf("NSSecureTextField"); }, "NSTextFieldVOQ"},
      {"a text storage before attributed strings", [] { return ObjectOf("NSTextStorage"); },
       "NSTextStorageVOQ"},
      {"a compound predicate after predicates", [] { return ObjectOf("NSCompoundPredicate"); },
       "NSPredicateVOQ"},
      {"a text view through the view walk", [] { return ObjectOf("NSTextView"); }, "NSTextViewVOQ"},
      {"a bitmap through the representations' walk",
       [] { return NSBitmapImageRep::alloc()->init()->autorelease(); }, "NSBitmapImageRepVOQ",
       false},
      {"a colour", [] { return NSColor::redColor(); }, "NSColorVOQ"},
      {"a time zone", [] { return NSTimeZone::localTimeZone(); }, "NSTimeZoneVOQ"},
      {"an optional class", [] { return ObjectOf("QuartzFilter"); }, "QuartzFilterVOQ"},
      {"a Core Foundation object", [] { return CGColorCreateGenericGray(0.5, 1)->autorelease(); },
       "CFObjectVOQ"},
      {"an object of no listed class", [] { return NSObject::alloc()->init()->autorelease(); }, ""},
  };
  for (const WrapperCase& c : cases) {
    HostObject variant = variantOf(c.make());
    EXPECT_EQ(variant.className(), companion() || !c.companions ? c.hostClass : "") << c.what;
  }
}

TEST_F(Variants, ScalarVariantsBecomeNumbersAndStrings) {
  auto number = [](id object) { return static_cast<NSNumber*>(object); };
  EXPECT_EQ(number(objectOf(5))->longValue(), 5);
  EXPECT_EQ(number(objectOfBox(1LL << 40, 3))->longLongValue(), 1LL << 40);
  NSNumber* single = number(objectOf(1.5f));
  EXPECT_STREQ(single->objCType(), "f");
  EXPECT_EQ(single->floatValue(), 1.5f);
  NSNumber* real = number(objectOf(2.25));
  EXPECT_STREQ(real->objCType(), "d");
  EXPECT_EQ(number(objectOfBox(1.25, 6))->doubleValue(), 1.25) << "currency";
  EXPECT_EQ(number(objectOfBox(0xFF8000, 16))->longValue(), 0xFF8000) << "colour";
  NSNumber* boolean = number(objectOf(true));
  EXPECT_STREQ(boolean->objCType(), "c");
  EXPECT_TRUE(boolean->boolValue());
  EXPECT_FALSE(number(objectOf(false))->boolValue());

  NSString* abc = static_cast<NSString*>(objectOf("abc"));
  EXPECT_TRUE(abc->isEqualToString(S("abc")));
  EXPECT_EQ(objectOf(""), voq::EmptyStringConstant());
  for (intptr_t code : {18, 19, 20, 21, 23, 37})
    EXPECT_TRUE(static_cast<NSString*>(objectOfBox("TEXT", code))->isEqualToString(S("TEXT")))
        << code;
  EXPECT_EQ(objectOfBox(1, 10), nullptr) << "type code 10";
  EXPECT_EQ(objectOfBox(1, 0), nullptr);

  // A host without VarType has no way to tell a date from other objects.
  if (!hostHasVarType()) return;
  HostObject date = host().New("Date", {}, {2013, 4, 5, 6, 7, 8});
  id converted = objectOf(date);
  ASSERT_TRUE(converted && converted->isKindOfClass(NSCalendarDate::classObject()));
  auto* calendarDate = static_cast<NSCalendarDate*>(converted);
  EXPECT_EQ(calendarDate->yearOfCommonEra(), 2013);
  EXPECT_EQ(calendarDate->secondOfMinute(), 8);
}

TEST_F(Variants, HostObjectsBecomeTheObjectsTheyStandFor) {
  HostObject block = host().memoryBlock(std::string("\x07\x08", 2));
  auto* data = static_cast<NSData*>(objectOf(block));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->length(), 2u);
  EXPECT_NE(data->bytes(), block.bytes().data());

  voq::test::TempFolder folder;
  auto* url = static_cast<NSURL*>(objectOf(host().folderItem(folder.path() + "/f")));
  ASSERT_TRUE(url);
  EXPECT_TRUE(url->isFileURL());

  NSImage* image = static_cast<NSImage*>(NSImage::alloc()->init()->autorelease());
  HostObject wrapped = HostObject::adopt(voq::NewNSImageVOQ(image));
  const NSUInteger retains = image->retainCount();
  EXPECT_EQ(objectOf(wrapped), image);
  EXPECT_EQ(image->retainCount(), retains) << "not retained for the caller";

  HostObject exception = host().newInstance("RuntimeException");
  if (!companion()) {
    EXPECT_EQ(objectOf(exception), nullptr) << "nothing recognises it";
    return;
  }
  HostObject size = host().newInstance("NSSizeVOQ");
  size.set("width", 10.0f);
  size.set("height", 20.0f);
  auto* value = static_cast<NSValue*>(objectOf(size));
  ASSERT_TRUE(value);
  EXPECT_STREQ(value->objCType(), "{_NSSize=ff}");
  EXPECT_TRUE(NSEqualSizes(value->sizeValue(), NSMakeSize(10, 20)));

  HostObject time = host().newInstance("CMTimeVOQ");
  time.set("value", 5LL);
  auto* timeValue = static_cast<NSValue*>(objectOf(time));
  ASSERT_TRUE(timeValue);
  EXPECT_STREQ(timeValue->objCType(), "{?=qiIq}");
  HostObject cfString = HostObject::adopt(voq::NewCFObjectVOQ(S("cf")));
  ASSERT_EQ(cfString.className(), "CFStringVOQ");
  EXPECT_TRUE(static_cast<NSString*>(objectOf(cfString))->isEqualToString(S("cf")))
      << "CFObjectVOQ stands for its subclasses";

  // Anything else travels in the companion's wrapper and comes back as itself.
  id carried = objectOf(exception);
  ASSERT_TRUE(carried);
  EXPECT_STREQ(carried->className(), "VOQREALobjectWrapper");
  EXPECT_EQ(variantOf(carried), exception);
}

TEST_F(Variants, ArrayVariantsBecomeArraysOfTheirElements) {
  auto arrayOf = [&](intptr_t type, std::vector<Value> items) {
    return static_cast<NSArray*>(objectOf(host().array(type, items)));
  };
  NSArray* none = arrayOf(4098, {});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->count(), 0u);
  EXPECT_TRUE(none->isKindOfClass(NSMutableArray::classObject()));

  auto numberAt = [](NSArray* a, NSUInteger i) {
    return static_cast<NSNumber*>(a->objectAtIndex(i));
  };
  EXPECT_EQ(numberAt(arrayOf(4098, {1, -2}), 1)->longValue(), -2);
  EXPECT_EQ(numberAt(arrayOf(4099, {1LL << 40}), 0)->longLongValue(), 1LL << 40);
  EXPECT_STREQ(numberAt(arrayOf(4100, {1.5f}), 0)->objCType(), "f");
  EXPECT_EQ(numberAt(arrayOf(4101, {0.25}), 0)->doubleValue(), 0.25);
  EXPECT_TRUE(numberAt(arrayOf(4107, {false, true}), 1)->boolValue());

  NSArray* strings = arrayOf(4104, {"", "x", Value::nilString()});
  ASSERT_EQ(strings->count(), 3u);
  EXPECT_EQ(strings->objectAtIndex(0), voq::EmptyStringConstant());
  EXPECT_TRUE(static_cast<NSString*>(strings->objectAtIndex(1))->isEqualToString(S("x")));
  EXPECT_EQ(strings->objectAtIndex(2), voq::EmptyStringConstant());

  NSArray* texts = arrayOf(4133, {"a", "b"});
  ASSERT_EQ(texts->count(), 2u);
  EXPECT_EQ(texts->objectAtIndex(1), voq::EmptyStringConstant());

  HostObject date = host().New("Date", {}, {2001, 2, 3});
  NSArray* dates = arrayOf(4103, {date});
  ASSERT_EQ(dates->count(), 1u);
  EXPECT_EQ(static_cast<NSCalendarDate*>(dates->objectAtIndex(0))->monthOfYear(), 2);

  // Elements that convert to nothing stand as NSNull: an array cannot hold nil.
  NSArray* objects =
      arrayOf(4105, {host().variant("v"), nullptr, host().memoryBlock(std::string("m"))});
  ASSERT_EQ(objects->count(), 3u);
  EXPECT_TRUE(static_cast<NSString*>(objects->objectAtIndex(0))->isEqualToString(S("v")));
  EXPECT_EQ(objects->objectAtIndex(1), NSNull::null());
  EXPECT_TRUE(objects->objectAtIndex(2)->isKindOfClass(NSData::classObject()));

  EXPECT_EQ(objectOf(host().array(4112, {1})), nullptr) << "colour arrays are not converted";
}

}  // namespace
