// Host objects through the entry points plug-ins use: creation by class name, reference
// counts, class references, the host's own classes, and misuse the host records.
#include <gmock/gmock.h>

#include "host/host_fixture.h"

namespace voqhost::testing {
namespace {

using ::testing::HasSubstr;

// Loads the raw entry points before each test. They deal in bare pointers, so a test must give
// back each reference it receives, by hand with unlock or by passing it to HostObject::adopt.
class Objects : public HostTest {
 protected:
  void SetUp() override {
    // Runs before the lookups; it is also the base fixture's SetUp that goes with before_, the
    // books the tests below compare against.
    HostTest::SetUp();
    newInstance = entry<REALobjectStruct* (*)(const char*)>("PluginNewInstance");
    lock = entry<void (*)(REALobjectStruct*)>("REALLockObject");
    unlock = entry<void (*)(REALobjectStruct*)>("REALUnlockObject");
    classRef = entry<REALclassStruct* (*)(const char*)>("pluginObjectType");
    isa = entry<signed char (*)(REALobjectStruct*, REALclassStruct*)>("RuntimeObjectIsa");
  }
  REALobjectStruct* (*newInstance)(const char*) = nullptr;
  void (*lock)(REALobjectStruct*) = nullptr;
  void (*unlock)(REALobjectStruct*) = nullptr;
  REALclassStruct* (*classRef)(const char*) = nullptr;
  signed char (*isa)(REALobjectStruct*, REALclassStruct*) = nullptr;
};

TEST_F(Objects, ReferenceCountsDecideWhenAnObjectGoes) {
  // The new object arrives with one reference, owned by this test. lock makes it 2, the first
  // unlock 1, so the object is still on the books; the second unlock makes it 0 and the object
  // goes.
  REALobjectStruct* o = newInstance("TestBase");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(host().books().liveByClass.at("TestBase"), 1);
  lock(o);
  unlock(o);
  EXPECT_EQ(host().books().liveObjects, before_.liveObjects + 1);
  unlock(o);
  EXPECT_EQ(host().books().liveObjects, before_.liveObjects);
  // One mark for the creation and one for the end: the object was torn down once, at the last
  // unlock.
  EXPECT_EQ(host().callShared("TestBase", "Trace").text(), "B+ B-");
  // The trace belongs to the class, not to an object, so it would carry over into later tests if
  // it were left.
  host().callShared("TestBase", "ClearTrace");

  // The object is gone: giving back another reference is misuse, recorded, harmless.
  unlock(o);
  lock(nullptr);
  unlock(nullptr);
  auto faults = takeFaults();
  // Just the unlock of the dead object is recorded; locking and unlocking nil add nothing.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_THAT(faults[0], HasSubstr("REALUnlockObject"));
  EXPECT_THAT(faults[0], HasSubstr("not a live host object"));
}

TEST_F(Objects, UnknownClassesGiveNil) {
  EXPECT_EQ(newInstance("NoSuchClass"), nullptr);
  EXPECT_EQ(newInstance(nullptr), nullptr);
  EXPECT_EQ(newInstance("<array>"), nullptr) << "arrays come from their own entry point";
  EXPECT_EQ(classRef("NoSuchClass"), nullptr);
  // The same unknown name is handled in two ways: plug-in entry points return nil, the host's C++
  // interface throws.
  EXPECT_THROW(host().newInstance("NoSuchClass"), UsageError);
}

TEST_F(Objects, ClassReferencesAnswerTypeTests) {
  HostObject leaf = host().New("TestLeaf");
  // A type test accepts the object's own class and the class it derives from, and answers 0 for an
  // unrelated class. A null object or a null class reference gives 0 as well.
  EXPECT_EQ(isa(leaf.get(), classRef("TestBase")), 1);
  EXPECT_EQ(isa(leaf.get(), classRef("TestLeaf")), 1);
  EXPECT_EQ(isa(leaf.get(), classRef("LegacyThing")), 0);
  EXPECT_EQ(isa(nullptr, classRef("TestBase")), 0);
  EXPECT_EQ(isa(leaf.get(), nullptr), 0);
  // Class names are looked up without regard to case, and one class has one reference, so the
  // pointers can be compared.
  EXPECT_EQ(classRef("testleaf"), classRef("TestLeaf"));
  // The host's own classes: exceptions, memory blocks, variants, the application.
  for (const char* name :
       {"RuntimeException", "NilObjectException", "IllegalCastException", "OutOfBoundsException",
        "OutOfMemoryException", "UnsupportedOperationException", "MemoryBlock", "Variant",
        "Application"})
    EXPECT_NE(classRef(name), nullptr) << name;
  EXPECT_EQ(classRef("ConsoleApplication"), nullptr) << "a desktop host";
  EXPECT_EQ(classRef("WebApplication"), nullptr);
  HostObject e = host().newInstance("UnsupportedOperationException");
  EXPECT_EQ(isa(e.get(), classRef("RuntimeException")), 1);
  // Creating the TestLeaf above also writes to the trace of TestBase, its base class.
  host().callShared("TestBase", "ClearTrace");
}

TEST_F(Objects, ExceptionObjectsKeepTheirMessage) {
  HostObject e = host().newInstance("NilObjectException");
  e.set("Message", "image is nil");
  e.set("ErrorNumber", 3);
  e.set("Message", "picture is nil");  // the first message is given back
  EXPECT_EQ(e.get("Message").text(), "picture is nil");
  EXPECT_EQ(e.get("ErrorNumber").integer(), 3);
  auto raise =
      reinterpret_cast<void (*)(REALobjectStruct*)>(Host::resolver()("RuntimeRaiseException"));
  // Raising does not unwind: the call returns and the exception stays pending in the host until it
  // is taken.
  raise(e.get());
  // Taking the exception also clears it. Were it left, the check further down that nothing is
  // pending would fail.
  auto taken = host().takeException();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->object, e);
  EXPECT_EQ(taken->message, "picture is nil");

  // Only exception objects can be raised.
  HostObject notAnException = host().newInstance("MemoryBlock");
  raise(notAnException.get());
  raise(nullptr);
  EXPECT_FALSE(host().exceptionPending());
  // One fault for the memory block and one for nil. Raising nil is misuse, unlike locking or
  // unlocking it.
  EXPECT_EQ(takeFaults().size(), 2u);
}

TEST_F(Objects, MemoryBlockEntryPoints) {
  auto make = reinterpret_cast<REALobjectStruct* (*)(intptr_t)>(Host::resolver()("newMemoryBlock"));
  auto ptr = reinterpret_cast<void* (*)(REALobjectStruct*)>(Host::resolver()("memoryBlockGetPtr"));
  auto size =
      reinterpret_cast<intptr_t (*)(REALobjectStruct*)>(Host::resolver()("memoryBlockGetSize"));
  HostObject block = HostObject::adopt(make(10));
  ASSERT_TRUE(block);
  EXPECT_EQ(size(block.get()), 10);
  // New blocks are filled with zeros. Both strings are built with an explicit length, since text
  // that ends at the first zero byte would compare as empty.
  EXPECT_EQ(std::string(static_cast<const char*>(ptr(block.get())), 10), std::string(10, '\0'));
  EXPECT_EQ(make(-1), nullptr);
  EXPECT_EQ(ptr(nullptr), nullptr);
  EXPECT_EQ(size(nullptr), 0);
  HostObject notABlock = host().New("TestBase");
  EXPECT_EQ(ptr(notABlock.get()), nullptr);
  // The single fault comes from the object of the wrong class. The refused size and the null
  // blocks give nil or 0 without a record.
  EXPECT_EQ(takeFaults().size(), 1u);
  host().callShared("TestBase", "ClearTrace");
}

TEST_F(Objects, MemoryBlocksAreAClassOfTheirOwn) {
  auto make = reinterpret_cast<REALobjectStruct* (*)(intptr_t)>(Host::resolver()("newMemoryBlock"));
  REALclassStruct* memoryBlock = classRef("MemoryBlock");
  ASSERT_NE(memoryBlock, nullptr);
  HostObject empty = HostObject::adopt(make(0));
  // Size 0 must still yield an object, so nil keeps its one meaning here, a refused size.
  ASSERT_TRUE(empty) << "an empty block is a block";
  EXPECT_EQ(isa(empty.get(), memoryBlock), 1);
  EXPECT_EQ(empty.get("Size").integer(), 0);
  HostObject variant = host().variant(Value(1));
  EXPECT_EQ(isa(variant.get(), memoryBlock), 0);

  // Sizes are 32-bit counts: at most 0x7FFFFFFF, never negative.
  for (intptr_t bad : {intptr_t{-1}, intptr_t{INTPTR_MIN}, intptr_t{0x80000000}})
    EXPECT_EQ(make(bad), nullptr) << bad;

  // Host code's New MemoryBlock(size), and a size it cannot have.
  HostObject made = host().New("MemoryBlock", {}, {5});
  EXPECT_EQ(made.bytes(), std::string(5, '\0'));
  made.set("Size", 2);
  EXPECT_EQ(made.get("Size").integer(), 2);
  // The negative size raises an exception, yet New still hands back an object, one of size 0. The
  // exception has to be taken here, as it stays pending otherwise.
  HostObject refused = host().New("MemoryBlock", {}, {-3});
  auto e = host().takeException();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->className, "OutOfMemoryException");
  EXPECT_EQ(refused.get("Size").integer(), 0);
}

TEST_F(Objects, ArraysThroughTheirProcedures) {
  auto create = reinterpret_cast<REALobjectStruct* (*)(int32_t, intptr_t)>(
      Host::resolver()("RuntimeArrayCreateSingleDimBoundedArray"));
  auto ubound =
      reinterpret_cast<intptr_t (*)(REALobjectStruct*)>(Host::resolver()("RuntimeUBound"));
  using Insert = void (*)(REALobjectStruct*, intptr_t, REALstringStruct*);
  using Get = REALstringStruct* (*)(REALobjectStruct*, intptr_t);
  auto insertProc = reinterpret_cast<Insert (*)(REALobjectStruct*)>(
      Host::resolver()("PluginStringArrayInsertProc"));
  auto objectInsertProc = reinterpret_cast<void* (*)(REALobjectStruct*)>(
      Host::resolver()("PluginObjectArrayInsertProc"));
  auto getProc =
      reinterpret_cast<Get (*)(REALobjectStruct*)>(Host::resolver()("PluginStringArrayGetProc"));

  // The second argument is the upper bound, not a count, so -1 makes an empty array. The first is
  // the element type; the string procedures below work on type 3.
  HostObject array = HostObject::adopt(create(3, -1));
  EXPECT_EQ(ubound(array.get()), -1);
  // The procedure is asked for with the array at hand, and an array of another element type gives
  // nil. Check the result before calling through it.
  Insert insert = insertProc(array.get());
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(objectInsertProc(array.get()), nullptr) << "not an object array";
  HostString b = host().string("b"), a = host().string("a");
  // The array grows as "b", then "a" "b", then "a" "b" nil. Index 2 equals the current count, so
  // that insert appends, and a nil string is a valid element. Three elements make the upper bound
  // 2.
  insert(array.get(), 0, b.get());
  insert(array.get(), 0, a.get());
  insert(array.get(), 2, nullptr);
  EXPECT_EQ(ubound(array.get()), 2);
  EXPECT_EQ(a.refCount(), 2) << "the array holds its own reference";
  // The getter returns a reference the caller owns, so it is adopted, not just read.
  HostString first = HostString::adopt(getProc(array.get())(array.get(), 0));
  EXPECT_EQ(first.bytes(), "a");

  // With three elements the highest index that can be inserted at is 3. Index 5 raises an
  // exception and leaves the array as it was.
  insert(array.get(), 5, a.get());
  auto e = host().takeException();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->className, "OutOfBoundsException");
  EXPECT_EQ(ubound(array.get()), 2);

  HostObject bounded = HostObject::adopt(create(4, 1));
  EXPECT_EQ(ubound(bounded.get()), 1);
  EXPECT_EQ(create(7, -1), nullptr) << "unknown element type";
  // -1 is the lowest bound allowed, the empty array; -2 is refused with nil.
  EXPECT_EQ(create(3, -2), nullptr);
  EXPECT_EQ(ubound(nullptr), -1);
}

TEST_F(Objects, VariantsBoxScalars) {
  auto toVariant = [](const char* name) { return Host::resolver()(name); };
  auto fromString =
      reinterpret_cast<REALobjectStruct* (*)(REALstringStruct*)>(toVariant("StringToVariant"));
  auto fromInteger =
      reinterpret_cast<REALobjectStruct* (*)(intptr_t)>(toVariant("IntegerToVariant"));
  auto fromDouble = reinterpret_cast<REALobjectStruct* (*)(double)>(toVariant("DoubleToVariant"));
  auto fromBoolean =
      reinterpret_cast<REALobjectStruct* (*)(signed char)>(toVariant("BooleanToVariant"));
  auto toString =
      reinterpret_cast<REALstringStruct* (*)(REALobjectStruct*)>(toVariant("VariantToString"));
  auto toInt32 = reinterpret_cast<int32_t (*)(REALobjectStruct*)>(toVariant("VariantToInt32"));
  auto toDouble = reinterpret_cast<double (*)(REALobjectStruct*)>(toVariant("VariantToDouble"));

  HostString text = host().string("12");
  HostObject s = HostObject::adopt(fromString(text.get()));
  // The variant holds a reference to the same string, next to the one held by text.
  EXPECT_EQ(text.refCount(), 2);
  // The type codes checked in this test are 8 for strings, 2 for integers, 5 for doubles and 11
  // for booleans.
  EXPECT_EQ(host().varType(Value(s)), 8);
  // The stored value is a string; the conversion parses its digits, and the variant keeps its type
  // 8 afterwards.
  EXPECT_EQ(toInt32(s.get()), 12);
  EXPECT_EQ(HostString::adopt(toString(s.get())).bytes(), "12");
  EXPECT_EQ(s.get("Type").integer(), 8);
  EXPECT_EQ(s.get("StringValue").text(), "12");

  HostObject i = HostObject::adopt(fromInteger(-4));
  EXPECT_EQ(i.get("Type").integer(), 2);
  EXPECT_EQ(toDouble(i.get()), -4.0);
  HostObject d = HostObject::adopt(fromDouble(2.5));
  EXPECT_EQ(d.get("Type").integer(), 5);
  EXPECT_EQ(HostString::adopt(toString(d.get())).bytes(), "2.5");
  HostObject t = HostObject::adopt(fromBoolean(1));
  EXPECT_EQ(t.get("Type").integer(), 11);
  EXPECT_TRUE(host().unbox(Value(t)).boolean());
}

TEST_F(Objects, YieldCountsAndRunsTheHook) {
  auto yield = reinterpret_cast<void (*)()>(Host::resolver()("REALYieldToRB"));
  long before = host().yields();
  int ran = 0;
  // The hook captures locals of this test by reference, so it has to be removed before the test
  // returns, as is done below.
  host().setYieldHook([&] {
    ++ran;
    yield();  // a hook that yields again does not recurse
  });
  yield();
  yield();
  host().setYieldHook(nullptr);
  EXPECT_EQ(ran, 2);
  // Each of the two outer yields runs the hook once, and the hook yields once more: 2 + 2 = 4
  // counted, with 2 runs of the hook.
  EXPECT_EQ(host().yields(), before + 4);
}

TEST_F(Objects, LookupsOfUnknownNamesAreCounted) {
  // The counters belong to the host and keep running, so the test looks at the difference and not
  // at the value.
  long before = host().unknownLookups("NoSuchEntryPoint");
  EXPECT_EQ(Host::resolver()("NoSuchEntryPoint"), nullptr);
  EXPECT_EQ(host().unknownLookups("NoSuchEntryPoint"), before + 1);
  EXPECT_EQ(Host::resolver()(nullptr), nullptr);
}

}  // namespace
}  // namespace voqhost::testing
