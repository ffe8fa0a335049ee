// The property entry points ("REALGetPropValue..." and "REALSetPropValue...") on a
// class whose fields cover every value type they take: what each one writes and reads
// back, the references the String and object ones take and give, and the misuse they
// refuse.
#include <gmock/gmock.h>

#include <cstddef>
#include <functional>

#include "host/host_fixture.h"

namespace voqhost::testing {
namespace {

using ::testing::HasSubstr;

template <class T>
signed char get(const char* entryPoint, REALobjectStruct* o, const char* name, T* out) {
  return entry<signed char (*)(REALobjectStruct*, const char*, T*)>(entryPoint)(o, name, out);
}

template <class T>
signed char set(const char* entryPoint, REALobjectStruct* o, const char* name, T value) {
  return entry<signed char (*)(REALobjectStruct*, const char*, T)>(entryPoint)(o, name, value);
}

struct FieldData {
  intptr_t integer;
  int32_t int32;
  int16_t int16;
  uint8_t uint8;
  int64_t int64;
  uint32_t uint32;
  uint64_t uint64;
  uint32_t color;
  float single;
  double real;
  signed char flag;
  REALstringStruct* text;
  REALobjectStruct* block;
  void* pointer;
};

intptr_t getFixed(REALobjectStruct*, intptr_t) { return 42; }
void setSink(REALobjectStruct*, intptr_t, intptr_t) {}

Word W(const void* p) { return reinterpret_cast<Word>(p); }

// One property record (12 words): a field read and written by the host, or accessor
// functions (null for none).
std::vector<Word> property(const char* name, const char* type, size_t offset,
                           void* getter = reinterpret_cast<void*>(kDirectAccessor),
                           void* setter = reinterpret_cast<void*>(kDirectAccessor)) {
  std::vector<Word> p(kModernLayout.propertyWords, 0);
  p[kPropName] = W(name);
  p[kPropType] = W(type);
  p[kPropFlags] = 0x6;
  p[kPropGetter] = W(getter);
  p[kPropSetter] = W(setter);
  p[kPropParam] = offset;
  return p;
}

// Registers "Fields" the way a plug-in does, through "PluginRegisterClass".
void registerFields() {
  static std::vector<Word> properties;
  static std::vector<Word> record(kModernLayout.classWords, 0);
  const std::vector<Word> list[] = {
      property("Integer", "Integer", offsetof(FieldData, integer)),
      property("Int32", "Int32", offsetof(FieldData, int32)),
      property("Int16", "Int16", offsetof(FieldData, int16)),
      property("UInt8", "UInt8", offsetof(FieldData, uint8)),
      property("Int64", "Int64", offsetof(FieldData, int64)),
      property("UInt32", "UInt32", offsetof(FieldData, uint32)),
      property("UInt64", "UInt64", offsetof(FieldData, uint64)),
      property("Color", "Color", offsetof(FieldData, color)),
      property("Single", "Single", offsetof(FieldData, single)),
      property("Double", "Double", offsetof(FieldData, real)),
      property("Flag", "Boolean", offsetof(FieldData, flag)),
      property("Text", "String", offsetof(FieldData, text)),
      property("Block", "MemoryBlock", offsetof(FieldData, block)),
      property("Pointer", "Ptr", offsetof(FieldData, pointer)),
      property("Fixed", "Integer", 0, reinterpret_cast<void*>(&getFixed), nullptr),
      property("Sink", "Integer", 0, nullptr, reinterpret_cast<void*>(&setSink)),
  };
  for (const std::vector<Word>& p : list) properties.insert(properties.end(), p.begin(), p.end());
  record[kClassVersion] = 13;
  record[kClassName] = W("Fields");
  record[kClassDataSize] = sizeof(FieldData);
  record[kClassProperties] = W(properties.data());
  record[kClassPropertyCount] = std::size(list);
  record[kClassFlags] = kFlagConsole;
  entry<void (*)(Word*)>("PluginRegisterClass")(record.data());
}

class Properties : public HostTest {
 protected:
  static void SetUpTestSuite() {
    testHost();
    registerFields();
  }
  void SetUp() override {
    HostTest::SetUp();
    fields_ = host().newInstance("Fields");
    ASSERT_TRUE(fields_);
  }
  // The object goes before the books are compared, and gives back what its fields hold.
  void TearDown() override {
    fields_ = HostObject();
    HostTest::TearDown();
  }
  FieldData& data() const { return fields_.field<FieldData>(0); }

  HostObject fields_;
};

// Writes `value` through one entry point and reads it back through another.
template <class Out, class In>
Out roundTrip(REALobjectStruct* o, const char* property, const char* setter, In value,
              const char* getter) {
  EXPECT_EQ(set(setter, o, property, value), 1) << setter;
  Out out{};
  EXPECT_EQ(get(getter, o, property, &out), 1) << getter;
  return out;
}

TEST_F(Properties, NumbersAreWrittenAndReadAtTheFieldsWidth) {
  REALobjectStruct* o = fields_.get();
  EXPECT_EQ(roundTrip<intptr_t>(o, "Integer", "REALSetPropValueInteger", intptr_t{-5},
                                "REALGetPropValueInteger"),
            -5);
  EXPECT_EQ(
      roundTrip<int32_t>(o, "Int32", "REALSetPropValueInt", int32_t{-7}, "REALGetPropValueInt"),
      -7);
  EXPECT_EQ(roundTrip<int64_t>(o, "Int64", "REALSetPropValueInt64", int64_t{1} << 40,
                               "REALGetPropValueInt64"),
            int64_t{1} << 40);
  EXPECT_EQ(roundTrip<uint32_t>(o, "UInt32", "REALSetPropValueUInt32", uint32_t{4000000000},
                                "REALGetPropValueUInt32"),
            4000000000u);
  EXPECT_EQ(roundTrip<uint64_t>(o, "UInt64", "REALSetPropValueUInt64", ~uint64_t{1},
                                "REALGetPropValueUInt64"),
            ~uint64_t{1});
  EXPECT_EQ(roundTrip<uint32_t>(o, "Color", "REALSetPropValueColor", uint32_t{0x00FF8040},
                                "REALGetPropValueColor"),
            0x00FF8040u);
  EXPECT_EQ(data().uint64, ~uint64_t{1});
  EXPECT_EQ(data().color, 0x00FF8040u);

  // Any integer entry point fits any integer property; the value takes the property's
  // width, as C converts it.
  EXPECT_EQ(roundTrip<intptr_t>(o, "Int16", "REALSetPropValueInteger", intptr_t{70000},
                                "REALGetPropValueInteger"),
            4464);
  EXPECT_EQ(
      roundTrip<int32_t>(o, "UInt8", "REALSetPropValueInt64", int64_t{-1}, "REALGetPropValueInt"),
      255);
  EXPECT_EQ(roundTrip<int64_t>(o, "Int32", "REALSetPropValueInteger", intptr_t{1} << 32,
                               "REALGetPropValueInt64"),
            0);
  EXPECT_EQ(fields_.get("Int16").integer(), 4464) << "as host code reads it";
}

TEST_F(Properties, RealsAndBooleansTravelAsTheirOwnTypes) {
  REALobjectStruct* o = fields_.get();
  EXPECT_EQ(set("REALSetPropValueDouble", o, "Single", 0.1), 1);
  EXPECT_EQ(data().single, 0.1f);
  EXPECT_EQ(set("REALSetPropValueSingle", o, "Double", 0.1f), 1);
  EXPECT_EQ(data().real, static_cast<double>(0.1f));
  double d = 0;
  float f = 0;
  EXPECT_EQ(get("REALGetPropValueDouble", o, "Single", &d), 1);
  EXPECT_EQ(d, static_cast<double>(0.1f));
  EXPECT_EQ(get("REALGetPropValueSingle", o, "Double", &f), 1);
  EXPECT_EQ(f, 0.1f);

  signed char flag = 7;
  EXPECT_EQ(set("REALSetPropValueBoolean", o, "Flag", static_cast<signed char>(1)), 1);
  EXPECT_EQ(get("REALGetPropValueBoolean", o, "Flag", &flag), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(set("REALSetPropValueBoolean", o, "Flag", static_cast<signed char>(0)), 1);
  EXPECT_EQ(get("REALGetPropValueBoolean", o, "Flag", &flag), 1);
  EXPECT_EQ(flag, 0) << "false reads back as false";
}

TEST_F(Properties, StringsAndObjectsAreBorrowedBySettersAndHandedOverByGetters) {
  REALobjectStruct* o = fields_.get();
  HostString text = host().string("first");
  EXPECT_EQ(set("REALSetPropValueString", o, "Text", text.get()), 1);
  EXPECT_EQ(text.refCount(), 2) << "the field holds its own reference";
  REALstringStruct* read = nullptr;
  EXPECT_EQ(get("REALGetPropValueString", o, "Text", &read), 1);
  EXPECT_EQ(read, text.get());
  EXPECT_EQ(text.refCount(), 3) << "one reference for the caller";
  HostString::adopt(read);
  EXPECT_EQ(set("REALSetPropValueString", o, "Text", host().string("second").get()), 1);
  EXPECT_EQ(text.refCount(), 1) << "the replaced value was given back";
  EXPECT_EQ(fields_.get("Text").text(), "second");

  HostObject block = host().memoryBlock(4);
  EXPECT_EQ(set("REALSetPropValueObject", o, "Block", block.get()), 1);
  EXPECT_EQ(block.refCount(), 2);
  REALobjectStruct* held = nullptr;
  EXPECT_EQ(get("REALGetPropValueObject", o, "Block", &held), 1);
  EXPECT_EQ(HostObject::adopt(held), block);
  EXPECT_EQ(set("REALSetPropValueObject", o, "Block", static_cast<REALobjectStruct*>(nullptr)), 1);
  EXPECT_EQ(block.refCount(), 1);

  int anything = 0;
  void* p = nullptr;
  EXPECT_EQ(set("REALSetPropValuePtr", o, "Pointer", static_cast<void*>(&anything)), 1);
  EXPECT_EQ(get("REALGetPropValuePtr", o, "Pointer", &p), 1);
  EXPECT_EQ(p, &anything);
}

TEST_F(Properties, MisuseIsRefusedAndRecorded) {
  REALobjectStruct* o = fields_.get();
  intptr_t n = 0;
  REALstringStruct* s = nullptr;
  // Plug-ins may ask for properties a class does not have.
  EXPECT_EQ(get("REALGetPropValueInteger", o, "NoSuchProperty", &n), 0);
  EXPECT_TRUE(takeFaults().empty());

  REALstringStruct notAString{};
  struct Case {
    const char* what;
    std::function<signed char()> call;
    const char* fault;
  };
  const Case cases[] = {
      {"wrong family", [&] { return get("REALGetPropValueString", o, "Integer", &s); },
       "Fields.Integer is of type Integer"},
      {"a Boolean is no integer", [&] { return get("REALGetPropValueInteger", o, "Flag", &n); },
       "Fields.Flag is of type Boolean"},
      {"read-only", [&] { return set("REALSetPropValueInteger", o, "Fixed", intptr_t{1}); },
       "Fields.Fixed is read-only"},
      {"write-only", [&] { return get("REALGetPropValueInteger", o, "Sink", &n); },
       "Fields.Sink is write-only"},
      {"not a string", [&] { return set("REALSetPropValueString", o, "Text", &notAString); },
       "is not a live host string"},
      {"not an object",
       [&] {
         return set("REALSetPropValueObject", o, "Block", reinterpret_cast<REALobjectStruct*>(&n));
       },
       "is not a live host object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), 0);
    auto faults = takeFaults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_THAT(faults[0], HasSubstr(c.fault));
  }
  EXPECT_EQ(data().text, nullptr) << "nothing was stored";
  EXPECT_EQ(data().block, nullptr);

  EXPECT_EQ(get("REALGetPropValueInteger", o, "Fixed", &n), 1);
  EXPECT_EQ(n, 42) << "read through its getter";
  EXPECT_EQ(get<intptr_t>("REALGetPropValueInteger", o, "Integer", nullptr), 0);
  EXPECT_EQ(get("REALGetPropValueInteger", nullptr, "Integer", &n), 0);
  EXPECT_TRUE(takeFaults().empty());
}

TEST_F(Properties, EachEntryPointCountsItsOwnCalls) {
  const long ints = host().calls("REALGetPropValueInt");
  const long integers = host().calls("REALGetPropValueInteger");
  int32_t v = 0;
  get("REALGetPropValueInt", fields_.get(), "Int32", &v);
  get("REALGetPropValueInt", fields_.get(), "Int32", &v);
  EXPECT_EQ(host().calls("REALGetPropValueInt"), ints + 2);
  EXPECT_EQ(host().calls("REALGetPropValueInteger"), integers);
}

}  // namespace
}  // namespace voqhost::testing
