// Dictionaries through the members a plug-in loads by declaration ("Count", "Key",
// "Value" and its Assigns setter) and the rest of what host code uses.
#include <gmock/gmock.h>

#include "host/host_fixture.h"

namespace voqhost::testing {
namespace {

using Getter = REALobjectStruct* (*)(REALobjectStruct*, REALobjectStruct*);
using Setter = void (*)(REALobjectStruct*, REALobjectStruct*, REALobjectStruct*);
using KeyGetter = REALobjectStruct* (*)(REALobjectStruct*, intptr_t);

// Each test gets a fresh dictionary and two ways into it: the raw function pointers a plug-in
// would load, and put and get, which go through the host's own calls.
class Dictionaries : public HostTest {
 protected:
  void SetUp() override {
    // The base class comes first, because making the dictionary needs the running host.
    HostTest::SetUp();
    dict_ = host().New("Dictionary");
    auto load = entry<void* (*)(REALobjectStruct*, const char*)>("REALLoadObjectMethod");
    // Both members are called Value, and the declaration tells them apart. The Assigns parameter
    // becomes the last argument of a C function that returns nothing.
    setter_ = reinterpret_cast<Setter>(
        load(dict_.get(), "Value(key As Variant, Assigns _value As Variant)"));
    getter_ = reinterpret_cast<Getter>(load(dict_.get(), "Value(key As Variant) As Variant"));
    keyGetter_ = reinterpret_cast<KeyGetter>(load(dict_.get(), "Key(index As Integer) As Variant"));
    // After a fatal failure in SetUp, GoogleTest skips the test body, so no test calls a null
    // pointer.
    ASSERT_NE(setter_, nullptr);
    ASSERT_NE(getter_, nullptr);
    ASSERT_NE(keyGetter_, nullptr);
  }
  void TearDown() override {
    // The fixture object is destroyed only after TearDown, so the dictionary has to be released by
    // hand before the base class finishes.
    dict_ = HostObject();
    HostTest::TearDown();
  }
  intptr_t count() const {
    // No dictionary has -1 entries, so a read that leaves n untouched cannot pass for a count.
    intptr_t n = -1;
    EXPECT_EQ(entry<signed char (*)(REALobjectStruct*, const char*, intptr_t*)>(
                  "REALGetPropValueInteger")(dict_.get(), "Count", &n),
              1);
    return n;
  }
  void put(const Value& key, const Value& value) const {
    dict_.assign("Value(key As Variant) As Variant", {key}, value);
  }
  Value get(const Value& key) const {
    // The member returns a Variant object; unbox turns it into the plain value the tests compare.
    return host().unbox(dict_.call("Value(key As Variant) As Variant", {key}));
  }

  HostObject dict_;
  Setter setter_ = nullptr;
  Getter getter_ = nullptr;
  KeyGetter keyGetter_ = nullptr;
};

TEST_F(Dictionaries, ThePlugInsMembersStoreAndReadEntriesInOrder) {
  auto stringVariant = entry<REALobjectStruct* (*)(REALstringStruct*)>("StringToVariant");
  auto integerVariant = entry<REALobjectStruct* (*)(intptr_t)>("IntegerToVariant");
  HostString width = host().string("width"), height = host().string("height");
  HostObject k1 = HostObject::adopt(stringVariant(width.get()));
  HostObject k2 = HostObject::adopt(stringVariant(height.get()));
  HostObject v1 = HostObject::adopt(integerVariant(640));
  HostObject v2 = HostObject::adopt(integerVariant(480));
  setter_(dict_.get(), k1.get(), v1.get());
  setter_(dict_.get(), k2.get(), v2.get());
  setter_(dict_.get(), k1.get(), v2.get());  // a new value under the first key
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(v1.refCount(), 1) << "the replaced value was given back";
  // v2 is held by this test and by both entries.
  EXPECT_EQ(v2.refCount(), 3);

  HostObject first = HostObject::adopt(keyGetter_(dict_.get(), 0));
  HostObject second = HostObject::adopt(keyGetter_(dict_.get(), 1));
  EXPECT_EQ(first, k1) << "keys in the order they were first stored";
  EXPECT_EQ(second, k2);
  HostObject value = HostObject::adopt(getter_(dict_.get(), first.get()));
  EXPECT_EQ(host().unbox(Value(value)).integer(), 480);
  // The getter returned v2 itself, so the count is the three from above plus the caller's.
  EXPECT_EQ(value.refCount(), 4) << "one reference for the caller";

  // A nil value is a value like any other.
  setter_(dict_.get(), k2.get(), nullptr);
  EXPECT_TRUE(HostObject::adopt(getter_(dict_.get(), k2.get())).get() == nullptr);
  // This tells a stored nil from a missing key: both read as nil, but only the missing key raises
  // an exception.
  EXPECT_FALSE(host().exceptionPending());
  EXPECT_EQ(dict_.call("HasKey(key As Variant) As Boolean", {"height"}).boolean(), true);
}

TEST_F(Dictionaries, KeysCompareAsTheHostComparesThem) {
  // Two blocks of the same size show that objects used as keys compare by identity, not by
  // content.
  HostObject picture = host().memoryBlock(1), other = host().memoryBlock(1);
  struct Case {
    Value stored, asked;
    bool same;
  };
  // Numbers compare by value across their types, but never equal a string or a boolean. The
  // literal with ß is split in two because a hex escape takes in each hex digit that follows, and
  // e is one.
  const Case cases[] = {
      {"Width", "width", true},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true},  // case folding beyond ASCII
      {"stra\xC3\x9F"
       "e",
       "STRASSE", true},  // ß folds to ss
      {Value(host().string("caf\xE9", kEncodingISOLatin1)), "CAF\xC3\x89", true},
      {"e\xCC\x81", "\xC3\xA9", false},  // two forms of é are two texts
      {1, 1.0, true},
      {1, 1.5, false},
      {2.5, 2.5f, true},
      {1, "1", false},
      {true, 1, false},
      {true, true, true},
      {Value(picture), Value(picture), true},
      {Value(picture), Value(other), false},
      {nullptr, nullptr, true},
      {nullptr, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.describe() + " / " + c.asked.describe());
    dict_.call("Clear");
    put(c.stored, 7);
    EXPECT_EQ(dict_.call("HasKey(key As Variant) As Boolean", {c.asked}).boolean(), c.same);
    // With equal keys this replaces the 7, leaving one entry that holds 8. Otherwise it adds a
    // second entry, and the first still reads 7.
    put(c.asked, 8);
    EXPECT_EQ(count(), c.same ? 1 : 2);
    EXPECT_EQ(get(c.stored).integer(), c.same ? 8 : 7);
  }
  dict_.call("Clear");
  put("Width", 1);
  put("WIDTH", 2);
  EXPECT_EQ(host().unbox(dict_.call("Key", {0})).text(), "Width") << "the key first stored stays";
}

TEST_F(Dictionaries, MissingKeysAndIndexesRaise) {
  put("a", 1);
  EXPECT_TRUE(dict_.call("Value(key As Variant) As Variant", {"b"}).isNil());
  auto e = host().takeException();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->className, "KeyNotFoundException");

  // With one entry only index 0 is valid, so these are its two nearest neighbours.
  for (int index : {-1, 1}) {
    EXPECT_TRUE(dict_.call("Key", {index}).isNil());
    auto raised = host().takeException();
    ASSERT_TRUE(raised) << index;
    EXPECT_EQ(raised->className, "OutOfBoundsException");
  }
  dict_.call("Remove(key As Variant)", {"b"});
  EXPECT_EQ(host().takeException()->className, "KeyNotFoundException");

  // Lookup answers a missing key with the given default, raises nothing and, as the count below
  // shows, stores nothing.
  EXPECT_EQ(host().unbox(dict_.call("Lookup", {"b", 5})).integer(), 5);
  EXPECT_EQ(host().unbox(dict_.call("Lookup", {"A", 5})).integer(), 1);
  EXPECT_EQ(count(), 1);
}

TEST_F(Dictionaries, EntriesHoldTheirReferencesUntilTheyGo) {
  HostObject inner = host().New("Dictionary");
  HostObject block = host().memoryBlock(3);
  put("inner", inner);
  put(block, "a block as key");
  put("three", 3);
  // One reference belongs to this test and one to the dictionary, which holds its keys just as it
  // holds its values.
  EXPECT_EQ(inner.refCount(), 2);
  EXPECT_EQ(block.refCount(), 2);

  dict_.call("Remove(key As Variant)", {"inner"});
  EXPECT_EQ(inner.refCount(), 1);
  EXPECT_EQ(host().unbox(dict_.call("Key", {0})).object(), block) << "later entries move up";
  EXPECT_EQ(get("three").integer(), 3);

  Value keys = dict_.call("Keys As Variant()");
  Value values = dict_.call("Values As Variant()");
  ASSERT_EQ(keys.object().elements().size(), 2u);
  EXPECT_EQ(host().unbox(values.object().elements()[1]).integer(), 3);

  // The entry is added after the list of keys was taken, so that list does not hold inner, and
  // Clear brings its count back to 1.
  put("inner", inner);
  dict_.call("Clear");
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(inner.refCount(), 1);
  EXPECT_EQ(block.refCount(), 2) << "held by this test and the list of keys only";

  // A dictionary that goes gives back everything it holds (the fixture checks the books).
  HostObject doomed = host().New("Dictionary");
  // This dictionary holds another dictionary, and one block as both key and value, so its end has
  // three references to give back.
  doomed.assign("Value(key As Variant) As Variant", {"me"}, Value(dict_));
  doomed.assign("Value(key As Variant) As Variant", {block}, Value(block));
}

TEST_F(Dictionaries, PlugInsRecogniseDictionariesByClass) {
  auto classRef = entry<REALclassStruct* (*)(const char*)>("pluginObjectType");
  auto isa = entry<signed char (*)(REALobjectStruct*, REALclassStruct*)>("RuntimeObjectIsa");
  REALclassStruct* dictionary = classRef("Dictionary");
  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(isa(dict_.get(), dictionary), 1);
  HostObject block = host().memoryBlock(1);
  EXPECT_EQ(isa(block.get(), dictionary), 0);
  EXPECT_EQ(host().callGlobal("VarType(value As Variant) As Integer", {dict_}).integer(), 9);

  // Members called on something else are refused and recorded.
  EXPECT_EQ(getter_(block.get(), nullptr), nullptr);
  // The getter was loaded from a dictionary but called on a memory block. The refused call returns
  // null and leaves exactly one record.
  EXPECT_EQ(takeFaults().size(), 1u);
}

}  // namespace
}  // namespace voqhost::testing
