// Host dictionaries and NSDictionary both ways: empty and nested dictionaries, nil
// values and keys that convert to nothing, and the member cache, which looks a
// dictionary's members up once per conversion and again after a nested one.
#include <gmock/gmock.h>

#include <string>

#include "bridge/rb_dictionaries.h"
#include "foundation/foundation.h"
#include "frame/cocoa_init.h"
#include "plugin/test_host.h"

namespace {

using voqhost::HostObject;
using voqhost::Value;

// The string comes from a convenience constructor, so the caller does not own it and must not
// release it.
NSString* S(const char* utf8) { return NSString::stringWithUTF8String(utf8); }

class Dictionaries : public voqtest::StaticPluginTest {
 protected:
  // The base set-up has to be called by hand since this override replaces it, and it runs before
  // Cocoa is initialised.
  void SetUp() override {
    StaticPluginTest::SetUp();
    voq::CocoaInit();
  }
  // Adopts the reference that the conversion returns, so the caller need not release it. A null
  // result becomes an empty HostObject that tests as false.
  HostObject hostOf(NSDictionary* dictionary) {
    return HostObject::adopt(voq::NSDictionaryRB(dictionary));
  }
  // The member is named by its full declaration, and the result arrives boxed in a Variant, hence
  // the unboxing.
  Value valueOf(const HostObject& dictionary, const Value& key) {
    return host().unbox(dictionary.call("Value(key As Variant) As Variant", {key}));
  }
  HostObject newHostDictionary() { return host().New("Dictionary"); }
  void store(const HostObject& dictionary, const Value& key, const Value& value) {
    dictionary.assign("Value(key As Variant) As Variant", {key}, value);
  }
  // A running total over the life of the host, so tests compare it before and after a conversion.
  long memberLookups() { return host().calls("REALLoadObjectMethod"); }
};

TEST_F(Dictionaries, NullAndEmptyDictionaries) {
  EXPECT_FALSE(hostOf(nullptr));
  HostObject empty = hostOf(NSDictionary::dictionary());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.isA("Dictionary"));
  EXPECT_EQ(empty.get("Count").integer(), 0);

  // Null gives null, whereas an empty dictionary gives a real one with a count of 0. The two must
  // stay apart in both directions.
  EXPECT_EQ(voq::NewNSDictionary(nullptr), nullptr);
  HostObject none = newHostDictionary();
  NSDictionary* converted = voq::NewNSDictionary(none.get());
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->count(), 0u);
  EXPECT_FALSE(converted->isKindOfClass(NSMutableDictionary::classObject()));
}

TEST_F(Dictionaries, EntriesAndNullValuesReachTheHost) {
  // The arrays are matched by position, objects first and keys second: 1 belongs to "one" and the
  // null to "nothing".
  NSDictionary* dictionary = NSDictionary::dictionaryWithObjects_forKeys(
      NSArray::arrayWithObjects({NSNumber::numberWithInt(1), S("x"), NSNull::null()}),
      NSArray::arrayWithObjects({S("one"), S("text"), S("nothing")}));
  const long lookups = memberLookups();
  HostObject converted = hostOf(dictionary);
  // Three lookups for three entries could also be one per entry; the nested test, with nine for
  // four entries in all, rules that out.
  EXPECT_EQ(memberLookups(), lookups + 3) << "the members are looked up once";
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted.get("Count").integer(), 3);
  EXPECT_EQ(valueOf(converted, "one").integer(), 1);
  EXPECT_EQ(valueOf(converted, "text").text(), "x");
  // Checked apart from the value, because a nil value alone would not show that the key was
  // stored.
  EXPECT_TRUE(converted.call("HasKey(key As Variant) As Boolean", {"nothing"}).boolean());
  EXPECT_TRUE(valueOf(converted, "nothing").isNil()) << "NSNull is nil";
}

TEST_F(Dictionaries, ANestedDictionaryLeavesTheOuterOneItsOwnMembers) {
  NSMutableDictionary* outer = NSMutableDictionary::dictionary();
  outer->setObject_forKey(S("first"), S("a"));
  outer->setObject_forKey(NSDictionary::dictionaryWithObject_forKey(S("deep"), S("inner")),
                          S("nested"));
  outer->setObject_forKey(S("last"), S("z"));
  const long lookups = memberLookups();
  HostObject converted = hostOf(outer);
  // Three members each time: 3 for outer, 3 for inner, and 3 more when outer's turn comes again.
  EXPECT_EQ(memberLookups(), lookups + 9) << "outer, inner, outer again";
  EXPECT_EQ(converted.get("Count").integer(), 3);
  EXPECT_EQ(valueOf(converted, "z").text(), "last");
  HostObject inner = valueOf(converted, "nested").object();
  ASSERT_TRUE(inner.isA("Dictionary"));
  EXPECT_EQ(valueOf(inner, "inner").text(), "deep");
  EXPECT_EQ(inner.get("Count").integer(), 1);

  NSDictionary* back = voq::NewNSDictionary(converted.get());
  ASSERT_TRUE(back);
  // Equality goes by content and into the nested dictionary, so this checks the whole round trip
  // at once.
  EXPECT_TRUE(back->isEqual(outer)) << back->descriptionText();
}

TEST_F(Dictionaries, HostEntriesBecomeNSDictionaryEntries) {
  HostObject inner = newHostDictionary();
  store(inner, "k", 2.5);
  HostObject dictionary = newHostDictionary();
  store(dictionary, "name", "value");
  store(dictionary, "empty", nullptr);
  store(dictionary, "inner", inner);
  // Stored after the nested dictionary and with a number as key, so it is the entry that suffers
  // if the inner dictionary's members are still in use.
  store(dictionary, 7, true);
  const long lookups = memberLookups();
  NSDictionary* converted = voq::NewNSDictionary(dictionary.get());
  // Outer, inner, outer again, and the folder-item test of the inner dictionary.
  EXPECT_EQ(memberLookups(), lookups + 10);
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->count(), 4u);
  EXPECT_TRUE(
      static_cast<NSString*>(converted->objectForKey(S("name")))->isEqualToString(S("value")));
  // NSNull is a single shared object, so comparing pointers is enough.
  EXPECT_EQ(converted->objectForKey(S("empty")), NSNull::null()) << "a nil value is NSNull";
  // The cast checks nothing by itself; the class is confirmed on the next line before the object
  // is used as a dictionary.
  auto* nested = static_cast<NSDictionary*>(converted->objectForKey(S("inner")));
  ASSERT_TRUE(nested && nested->isKindOfClass(NSDictionary::classObject()));
  EXPECT_EQ(static_cast<NSNumber*>(nested->objectForKey(S("k")))->doubleValue(), 2.5);
  // Number keys are matched by value, so a freshly made 7 finds the entry.
  id flag = converted->objectForKey(NSNumber::numberWithLong(7));
  ASSERT_TRUE(flag) << "the entry after the nested dictionary is read with the outer members";
  EXPECT_TRUE(static_cast<NSNumber*>(flag)->boolValue());
}

TEST_F(Dictionaries, AKeyThatConvertsToNothing) {
  HostObject dictionary = newHostDictionary();
  // An exception object has no Foundation counterpart, unlike the strings and numbers used as keys
  // elsewhere.
  HostObject key = host().newInstance("RuntimeException");
  store(dictionary, key, "v");
  NSDictionary* converted = voq::NewNSDictionary(dictionary.get());
  ASSERT_EQ(converted->count(), 1u);
  id storedKey = converted->allKeys()->objectAtIndex(0);
  if (voqtest::WithCompanion()) {
    EXPECT_STREQ(storedKey->className(), "VOQREALobjectWrapper") << "the host object travels";
    HostObject back = HostObject::adopt(voq::NSDictionaryRB(converted));
    // Looks up with the original key object, so it succeeds only if the wrapper gave back that
    // same host object.
    EXPECT_EQ(valueOf(back, key).text(), "v");
  } else {
    // Without the wrapper class the key becomes NSNull, and the entry is still kept, as the count
    // of 1 above shows.
    EXPECT_EQ(storedKey, NSNull::null());
  }
}

TEST_F(Dictionaries, TypeTestsAndMembers) {
  HostObject dictionary = newHostDictionary();
  EXPECT_TRUE(voq::IsDictionary(dictionary.get()));
  // The temporary block lives until the end of the full expression, so the pointer taken from it
  // is valid during the call.
  EXPECT_FALSE(voq::IsDictionary(host().memoryBlock(1).get()));
  EXPECT_FALSE(voq::IsDictionary(nullptr));
  EXPECT_EQ(voq::GetDictionaryCount(nullptr), 0);
  // These functions take host objects and not plain values, so the key and the value are boxed as
  // Variants first.
  HostObject key = host().variant("k");
  HostObject value = host().variant(3);
  voq::SetDictionaryValue(dictionary.get(), key.get(), value.get());
  EXPECT_EQ(voq::GetDictionaryCount(dictionary.get()), 1);
  // Keys are read by position from 0, and values by key. Both calls return a reference that the
  // caller must give back, here through adopt.
  HostObject readKey = HostObject::adopt(voq::GetDictionaryKey(dictionary.get(), 0));
  EXPECT_EQ(host().unbox(readKey).text(), "k");
  HostObject readValue = HostObject::adopt(voq::GetDictionaryValue(dictionary.get(), key.get()));
  EXPECT_EQ(host().unbox(readValue).integer(), 3);
  // Called while the dictionary is still alive; its own reference is given back when the test
  // ends.
  voq::ClearLastDictionary();
}

}  // namespace
