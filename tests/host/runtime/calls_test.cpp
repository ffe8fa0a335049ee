// Calls by declaration: every host type through a plug-in function and back, defaults,
// assigning setters, properties of every accessor kind, arrays, memory blocks, raised
// exceptions and the plug-in's own use of the property entry points.
#include <gmock/gmock.h>

#include <climits>

#include "host/host_fixture.h"

namespace voqhost::testing {
namespace {

using ::testing::HasSubstr;

class Calls : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    object_ = host().New("TestBase");
  }
  void TearDown() override {
    object_ = HostObject();
    host().callShared("TestBase", "ClearTrace");
    HostTest::TearDown();
  }
  HostObject object_;
};

struct EchoCase {
  const char* declaration;
  Value argument;
  Value expected;
};

TEST_F(Calls, ScalarsPassThroughAndBack) {
  const EchoCase cases[] = {
      {"EchoInteger(v as integer) as integer", INTPTR_MAX, INTPTR_MAX},
      {"EchoInteger(v as integer) as integer", -5, -5},
      {"EchoInt32(v as int32) as int32", -7, -7},
      {"EchoInt32(v as int32) as int32", (1LL << 33) + 3, 3},  // narrowed as C narrows
      {"EchoInt64(v as Int64) as Int64", INT64_MIN, INT64_MIN},
      {"EchoUInt8(v as UInt8) as UInt8", 255, 255},
      {"EchoUInt8(v as UInt8) as UInt8", 256 + 9, 9},
      {"EchoColor(v as Color) as Color", 0xFF8000, 0xFF8000},
      {"EchoDouble(v as double) as double", 0.1, 0.1},
      {"EchoDouble(v as double) as double", 3, 3.0},  // an Integer fits a Double
      {"EchoSingle(v as single) as single", 1.5f, 1.5f},
      {"EchoBoolean(v as boolean) as boolean", true, true},
      {"EchoBoolean(v as boolean) as boolean", false, false},
      {"BooleanByte(v as boolean) as integer", Value::rawBoolean(2), 2},
      {"EchoPtr(p as ptr) as ptr", Value::pointer(&object_), Value::pointer(&object_)},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(std::string(c.declaration) + " with " + c.argument.describe());
    Value r = object_.call(c.declaration, {c.argument});
    ASSERT_EQ(r.kind(), c.expected.kind());
    switch (r.kind()) {
      case Value::Kind::Integer:
        EXPECT_EQ(r.integer(), c.expected.integer());
        break;
      case Value::Kind::Double:
        EXPECT_EQ(r.real(), c.expected.real());
        break;
      case Value::Kind::Single:
        EXPECT_EQ(r.single(), c.expected.single());
        break;
      case Value::Kind::Boolean:
        EXPECT_EQ(r.rawBoolean(), c.expected.rawBoolean());
        break;
      case Value::Kind::Pointer:
        EXPECT_EQ(r.pointer(), c.expected.pointer());
        break;
      default:
        FAIL() << "unexpected kind";
    }
  }
}

TEST_F(Calls, ReferencesPassThroughAndTheResultCarriesOneReference) {
  HostString s = host().string("t\xC3\xA9xt");
  Value r = object_.call("EchoString(s as string) as string", {s});
  EXPECT_EQ(r.string().get(), s.get());
  EXPECT_EQ(s.refCount(), 2) << "ours and the result's";
  EXPECT_EQ(r.string().encoding(), kEncodingUTF8);
  EXPECT_TRUE(object_.call("EchoString(s as string) as string", {nullptr}).isNil());

  HostObject other = host().New("TestDerived");
  Value o = object_.call("EchoObject(o as TestBase) as TestBase", {other});
  EXPECT_EQ(o.object(), other);
  EXPECT_EQ(other.refCount(), 2);

  HostObject block = host().memoryBlock("ab");
  EXPECT_EQ(object_.call("EchoMemoryBlock(m as memoryblock) as memoryblock", {block}).object(),
            block);

  // A scalar passed as a Variant is boxed by the host.
  Value v = object_.call("EchoVariant(v as Variant) as Variant", {5});
  EXPECT_EQ(v.object().className(), "Variant");
  EXPECT_EQ(host().unbox(v).integer(), 5);
  EXPECT_EQ(object_.call("EchoVariant(v as Variant) as Variant", {other}).object(), other);
}

TEST_F(Calls, ArgumentsOfMixedKindsArriveInOrder) {
  HostObject other = host().New("TestBase");
  Value r = object_.call(
      "Mix(a as integer, b as double, c as string, d as boolean, e as single, f as int32, "
      "g as int64, h as TestBase, i as uint8, j as double) as string",
      {7, 2.5, "abc", true, 0.5f, -9, 1LL << 40, other, 200, -1.25});
  EXPECT_EQ(r.text(), "7|2.5|abc|1|0.5|-9|1099511627776|obj|200|-1.25");
}

TEST_F(Calls, MissingArgumentsTakeTheDeclaredDefaults) {
  const char* sum = "Sum(a as integer, b as integer = 10, c as integer = &h100) as integer";
  EXPECT_EQ(object_.call(sum, {1}).integer(), 1 + 10 + 256);
  EXPECT_EQ(object_.call(sum, {1, 2}).integer(), 1 + 2 + 256);
  EXPECT_EQ(object_.call(sum, {1, 2, 3}).integer(), 6);
  EXPECT_EQ(object_.call("Sum", {1, 2, 3}).integer(), 6) << "a bare name that names one method";
  EXPECT_THROW(object_.call(sum), UsageError);
  EXPECT_THROW(object_.call(sum, {1, 2, 3, 4}), UsageError);
}

TEST_F(Calls, MisuseOfTheTestInterfaceThrows) {
  HostObject legacy = host().New("LegacyThing", {}, {1});
  EXPECT_THROW(object_.call("EchoObject(o as TestBase) as TestBase", {legacy}), UsageError);
  EXPECT_THROW(object_.call("EchoInteger(v as integer) as integer", {"text"}), UsageError);
  EXPECT_THROW(object_.call("EchoInteger(v as double) as integer", {1}), UsageError);
  EXPECT_THROW(object_.call("NoSuchMethod"), UsageError);
  EXPECT_THROW(object_.set("Label", "x"), UsageError) << "read-only";
  EXPECT_THROW(object_.get("NoSuchProperty"), UsageError);
  EXPECT_THROW(HostObject().call("Sum", {1}), UsageError);
}

// A real host keeps no empty string objects: wherever host code hands a plug-in a
// string, "" arrives as nil.
TEST_F(Calls, AnEmptyStringReachesThePlugInAsNil) {
  const char* echo = "EchoString(s as string) as string";
  for (const Value& empty : {Value(""), Value(host().string("", kEncodingUTF16))}) {
    EXPECT_TRUE(object_.call(echo, {empty}).isNil());
  }
  EXPECT_EQ(object_.call(echo, {"x"}).text(), "x");
  object_.set("Name", "first");
  object_.set("Name", "");
  EXPECT_TRUE(object_.get("Name").isNil()) << "the setter was handed nil";

  using ToString = REALstringStruct* (*)(REALobjectStruct*);
  HostObject variant = host().variant("");
  EXPECT_EQ(entry<ToString>("VariantToString")(variant.get()), nullptr);

  using Get = REALstringStruct* (*)(REALobjectStruct*, intptr_t);
  HostObject array = host().stringArray({"", "x"});
  Get get = entry<Get (*)(REALobjectStruct*)>("PluginStringArrayGetProc")(array.get());
  EXPECT_EQ(get(array.get(), 0), nullptr);
  HostString x = HostString::adopt(get(array.get(), 1));
  EXPECT_EQ(x.bytes(), "x");
}

TEST_F(Calls, AMethodWithASetterCanBeAssigned) {
  const char* decl = "Setting(key as string) as integer";
  object_.assign(decl, {"alpha"}, 42);
  object_.assign(decl, {"beta"}, -1);
  EXPECT_EQ(object_.call(decl, {"alpha"}).integer(), 42);
  EXPECT_EQ(object_.call(decl, {"beta"}).integer(), -1);
  EXPECT_THROW(object_.assign("Sum", {1}, 2), UsageError) << "no setter";

  HostObject legacy = host().New("LegacyThing", {}, {5});
  legacy.assign("Item(i as integer) as integer", {1}, 10);
  EXPECT_EQ(legacy.get("Value").integer(), 9);
  EXPECT_EQ(legacy.call("Item(i as integer) as integer", {2}).integer(), 11);
}

TEST_F(Calls, PropertiesOfEveryAccessorKind) {
  object_.set("Count", 12);  // getter and setter receive the parameter 7
  EXPECT_EQ(object_.get("Count").integer(), 12);
  object_.set("Ratio", 0.75);
  EXPECT_EQ(object_.get("Ratio").real(), 0.75);
  object_.set("Name", "first");
  object_.set("Name", "second");
  EXPECT_EQ(object_.get("name").text(), "second") << "names are case-insensitive";
  object_.set("Handle", 99);  // the host's own field access
  EXPECT_EQ(object_.get("Handle").integer(), 99);
  EXPECT_EQ(object_.field<intptr_t>(0), 99);
  object_.set("Flag", true);
  EXPECT_TRUE(object_.get("Flag").boolean());
  EXPECT_EQ(object_.field<signed char>(32), 1);
  EXPECT_EQ(object_.get("Label").text(), "label");

  HostObject legacy = host().New("LegacyThing", {}, {21});
  EXPECT_EQ(legacy.get("Doubled").integer(), 42);
  EXPECT_EQ(legacy.call("Add(n as integer) as integer", {1}).integer(), 22);
  EXPECT_EQ(legacy.call("Text as String").text(), "value 22");
  object_.set("Handle", 0);
}

TEST_F(Calls, PluginsReadAndWritePropertiesByName) {
  HostObject other = host().New("TestBase", {}, {4});
  other.set("Ratio", 2.5);
  other.set("Name", "n");
  other.set("Handle", 3);
  other.set("Flag", true);
  EXPECT_EQ(object_.call("ReadProps(o as TestBase) as string", {other}).text(),
            "ok count=4 handle=3 ratio=2.5 name=n flag=1");
  EXPECT_TRUE(
      object_.call("WriteCount(o as TestBase, n as integer) as boolean", {other, 8}).boolean());
  EXPECT_EQ(other.get("Count").integer(), 8);
  other.set("Handle", 0);

  // Asking for a property of the wrong type fails and is recorded as misuse.
  auto getInteger = reinterpret_cast<signed char (*)(REALobjectStruct*, const char*, intptr_t*)>(
      Host::resolver()("REALGetPropValueInteger"));
  intptr_t value = 0;
  EXPECT_EQ(getInteger(other.get(), "Ratio", &value), 0);
  EXPECT_EQ(getInteger(other.get(), "NoSuchProperty", &value), 0);
  auto faults = takeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_THAT(faults[0], HasSubstr("TestBase.Ratio is of type Double"));
}

TEST_F(Calls, ARaisedExceptionReachesTheCallerAfterTheFunctionReturns) {
  const char* decl =
      "RaiseIt(className as string, message as string, number as integer = 0) as integer";
  Value r = object_.call(decl, {"OutOfBoundsException", "Index 5 is too big", 5});
  EXPECT_EQ(r.integer(), 7) << "the function ran to its end";
  auto e = host().takeException();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->className, "OutOfBoundsException");
  EXPECT_EQ(e->message, "Index 5 is too big");
  EXPECT_EQ(e->errorNumber, 5);
  EXPECT_TRUE(e->object.isA("RuntimeException"));
  EXPECT_FALSE(host().takeException());

  object_.call(decl, {"NoSuchException", "fallback"});
  e = host().takeException();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->className, "RuntimeException");

  // An exception nobody took is misuse of the host when the next call starts.
  object_.call(decl, {"NilObjectException", "first"});
  object_.call("Sum", {1});
  auto faults = takeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_THAT(faults[0], HasSubstr("never taken"));
}

TEST_F(Calls, ArraysAreMadeFilledAndCounted) {
  Value strings = object_.call("MakeStrings(n as integer) as string()", {3});
  std::vector<std::string> texts;
  for (const Value& v : strings.object().elements()) texts.push_back(v.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"s0", "s1", "s2"}));
  EXPECT_EQ(host().varType(strings), 4096 + 8);
  EXPECT_EQ(
      object_.call("CountElements(items() as string) as integer", {strings.object()}).integer(), 3);

  Value empty = object_.call("MakeStrings(n as integer) as string()", {0});
  EXPECT_TRUE(empty.object().elements().empty());
  EXPECT_EQ(object_.call("CountElements(items() as string) as integer", {empty.object()}).integer(),
            0);
  EXPECT_EQ(
      object_.call("CountElements(items() as string) as integer", {host().stringArray({"a", "b"})})
          .integer(),
      2);

  Value objects = object_.call("MakeObjects(n as integer) as TestBase()", {2});
  auto elements = objects.object().elements();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[1].object().get("Count").integer(), 1);
  EXPECT_EQ(host().varType(objects), 4096 + 9);
  EXPECT_THROW(object_.call("CountElements(items() as string) as integer", {object_}), UsageError);
}

TEST_F(Calls, MemoryBlocksCarryTheirBytes) {
  EXPECT_EQ(object_
                .call("BlockInfo(m as MemoryBlock) as string",
                      {host().memoryBlock(std::string("\x05\x06", 2))})
                .text(),
            "size=2 first=5");
  EXPECT_EQ(
      object_.call("BlockInfo(m as MemoryBlock) as string", {host().memoryBlock(size_t{0})}).text(),
      "size=0");
  Value block = object_.call("NewBlock(size as integer) as MemoryBlock", {4});
  EXPECT_EQ(block.object().bytes(), std::string("\0\1\2\3", 4));
  EXPECT_EQ(block.object().get("Size").integer(), 4);
  block.object().set("Size", 6);
  EXPECT_EQ(block.object().bytes(), std::string("\0\1\2\3\0\0", 6));
  EXPECT_TRUE(object_.call("NewBlock(size as integer) as MemoryBlock", {-1}).isNil());
}

TEST_F(Calls, SharedMethodsAndConstants) {
  long before = host().calls("PluginNewInstance");
  Value created = host().callShared("TestBase", "Create(count as integer) as TestBase", {9});
  EXPECT_EQ(created.object().get("Count").integer(), 9);
  EXPECT_EQ(host().calls("PluginNewInstance"), before + 1);
  EXPECT_EQ(host().callShared("TestBase", "Version as Double").real(), 2013.04);
  EXPECT_THROW(host().callShared("TestBase", "Create(count as double) as TestBase", {1}),
               UsageError);

  EXPECT_EQ(host().constant("TestBase", "kAnswer").integer(), 42);
  EXPECT_EQ(host().constant("TestBase", "kratio").real(), 1.5);
  EXPECT_EQ(host().constant("TestBase", "kGreeting").text(), "hi, there");
  EXPECT_EQ(host().constant("TestDerived", "kNegative").integer(), -3) << "inherited";
  EXPECT_THROW(host().constant("TestBase", "kNothing"), UsageError);

  host().setShared("TestBase", "Counter", 1005);  // the setter receives the parameter 1000
  EXPECT_EQ(host().getShared("TestDerived", "counter").integer(), 1005);
  EXPECT_THROW(host().getShared("TestBase", "Count"), UsageError) << "not shared";

  HostObject legacy =
      host().callShared("LegacyThing", "Make(v as integer) as LegacyThing", {3}).object();
  EXPECT_EQ(legacy.get("Value").integer(), 3);
}

TEST_F(Calls, ClassReferencesAndTypeTests) {
  HostObject derived = host().New("TestDerived");
  const char* isA = "IsA(o as Object, className as string) as boolean";
  EXPECT_TRUE(object_.call(isA, {derived, "TestBase"}).boolean());
  EXPECT_TRUE(object_.call(isA, {derived, "testderived"}).boolean());
  EXPECT_FALSE(object_.call(isA, {object_, "TestDerived"}).boolean());
  EXPECT_FALSE(object_.call(isA, {nullptr, "TestBase"}).boolean());
  EXPECT_FALSE(object_.call(isA, {derived, "NoSuchClass"}).boolean());
}

TEST_F(Calls, HostEntryPointsRefuseOtherThreads) {
  EXPECT_TRUE(object_.call("CallFromThread as boolean").boolean());
  auto faults = takeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_THAT(faults[0], HasSubstr("REALBuildString called from a thread"));
}

TEST_F(Calls, GlobalMethods) {
  const char* varType = "VarType(value As Variant) As Integer";
  EXPECT_EQ(host().callGlobal(varType, {nullptr}).integer(), 0);
  EXPECT_EQ(host().callGlobal(varType, {3}).integer(), 2);
  EXPECT_EQ(host().callGlobal(varType, {2.5}).integer(), 5);
  EXPECT_EQ(host().callGlobal(varType, {"s"}).integer(), 8);
  EXPECT_EQ(host().callGlobal(varType, {true}).integer(), 11);
  EXPECT_EQ(host().callGlobal(varType, {object_}).integer(), 9);
  auto load = reinterpret_cast<void* (*)(const char*, const char*)>(
      Host::resolver()("REALLoadGlobalMethod"));
  EXPECT_NE(load(nullptr, "VarType(v as variant) as integer"), nullptr);
  EXPECT_EQ(load(nullptr, "VarType(v as variant) as string"), nullptr);
}

TEST_F(Calls, ObjectMethodsCanBeLoadedByDeclaration) {
  auto load = reinterpret_cast<void* (*)(REALobjectStruct*, const char*)>(
      Host::resolver()("REALLoadObjectMethod"));
  auto sum = reinterpret_cast<intptr_t (*)(REALobjectStruct*, intptr_t, intptr_t, intptr_t)>(
      load(object_.get(), "Sum(x as Integer, y as Integer, z as Integer) as Integer"));
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum(object_.get(), 1, 2, 3), 6);
  HostObject derived = host().New("TestDerived");
  EXPECT_NE(load(derived.get(), "EchoString(s as string) as string"), nullptr) << "inherited";
  EXPECT_EQ(load(object_.get(), "Offsets as String"), nullptr) << "a subclass's method";
  EXPECT_EQ(load(object_.get(), "Sum(x as Integer) as Integer"), nullptr);
}

TEST_F(Calls, SettersAndConstructorsCanBeLoadedByTheirOtherForms) {
  auto load = reinterpret_cast<void* (*)(REALobjectStruct*, const char*)>(
      Host::resolver()("REALLoadObjectMethod"));
  // An Assigns declaration names the setter of the method it assigns to.
  auto set = reinterpret_cast<void (*)(REALobjectStruct*, REALstringStruct*, intptr_t)>(
      load(object_.get(), "Setting(name As String, Assigns value As Integer)"));
  ASSERT_NE(set, nullptr);
  HostString key = host().string("depth");
  set(object_.get(), key.get(), 24);
  EXPECT_EQ(object_.call("Setting(key as string) as integer", {"depth"}).integer(), 24);
  EXPECT_EQ(load(object_.get(), "Setting(name As String, Assigns value As String)"), nullptr);
  EXPECT_EQ(load(object_.get(), "Sum(a as integer, Assigns b as integer)"), nullptr)
      << "Sum has no setter";

  // A bare parameter list names the constructor taking those parameters.
  HostObject fresh = host().newInstance("TestBase");
  auto construct = reinterpret_cast<void (*)(REALobjectStruct*, intptr_t)>(
      load(fresh.get(), "count as Integer"));
  ASSERT_NE(construct, nullptr);
  construct(fresh.get(), 9);
  EXPECT_EQ(fresh.get("Count").integer(), 9);
  EXPECT_EQ(load(fresh.get(), "count as String"), nullptr);
  EXPECT_EQ(load(fresh.get(), "count as Integer, more as Integer = 1"), nullptr);
  host().callShared("TestBase", "ClearTrace");
}

}  // namespace
}  // namespace voqhost::testing
