// Arrays of every element type and variants of every VarType code, as a plug-in reaches
// them: through the resolver's array procedures and the global VarType.
#include <gmock/gmock.h>

#include <cstdint>

#include "host/host_fixture.h"

namespace voqhost::testing {
namespace {

using ::testing::HasSubstr;

using ProcLookup = void* (*)(REALobjectStruct*);
using CreateArray = REALobjectStruct* (*)(int32_t, intptr_t);
using UBound = intptr_t (*)(REALobjectStruct*);

// The get and insert procedures of one element type, as a plug-in asks for them.
template <class T>
struct Procs {
  T (*get)(REALobjectStruct*, intptr_t);
  void (*insert)(REALobjectStruct*, intptr_t, T);
};

template <class T>
Procs<T> procsOf(const HostObject& array, const std::string& kind) {
  auto get = entry<ProcLookup>(("Plugin" + kind + "ArrayGetProc").c_str());
  auto insert = entry<ProcLookup>(("Plugin" + kind + "ArrayInsertProc").c_str());
  return {reinterpret_cast<T (*)(REALobjectStruct*, intptr_t)>(get(array.get())),
          reinterpret_cast<void (*)(REALobjectStruct*, intptr_t, T)>(insert(array.get()))};
}

HostObject created(int32_t type, intptr_t ubound) {
  return HostObject::adopt(
      entry<CreateArray>("RuntimeArrayCreateSingleDimBoundedArray")(type, ubound));
}

using TypedArrays = HostTest;

TEST_F(TypedArrays, ScalarElementsGoInAndComeBackThroughTheirProcedures) {
  HostObject integers = created(4096 + 2, -1);
  auto ints = procsOf<intptr_t>(integers, "Integer");
  ASSERT_TRUE(ints.get && ints.insert);
  ints.insert(integers.get(), 0, 7);
  ints.insert(integers.get(), 0, -3);  // before the 7
  EXPECT_EQ(ints.get(integers.get(), 0), -3);
  EXPECT_EQ(ints.get(integers.get(), 1), 7);
  EXPECT_EQ(entry<UBound>("RuntimeUBound")(integers.get()), 1);
  EXPECT_EQ(host().varType(integers), 4098);

  HostObject int64s = created(4096 + 3, 0);  // one zero element
  auto longs = procsOf<int64_t>(int64s, "Int64");
  longs.insert(int64s.get(), 1, int64_t{1} << 40);
  EXPECT_EQ(longs.get(int64s.get(), 0), 0);
  EXPECT_EQ(longs.get(int64s.get(), 1), int64_t{1} << 40);

  HostObject singles = host().array(4100, {1.5f, 2});
  EXPECT_EQ(procsOf<float>(singles, "Single").get(singles.get(), 0), 1.5f);
  HostObject doubles = host().array(4101, {0.1});
  EXPECT_EQ(procsOf<double>(doubles, "Double").get(doubles.get(), 0), 0.1);
  HostObject booleans = host().array(4107, {true, false});
  EXPECT_EQ(procsOf<signed char>(booleans, "Boolean").get(booleans.get(), 0), 1);
  EXPECT_EQ(procsOf<signed char>(booleans, "Boolean").get(booleans.get(), 1), 0);
  HostObject colors = host().array(4112, {0xFF8000});
  EXPECT_EQ(procsOf<uint32_t>(colors, "Color").get(colors.get(), 0), 0xFF8000u);

  auto values = booleans.elements();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].kind(), Value::Kind::Boolean);
  EXPECT_EQ(singles.elements()[1].kind(), Value::Kind::Single);
  for (auto [array, type] :
       {std::pair{&singles, 4100}, {&doubles, 4101}, {&booleans, 4107}, {&colors, 4112}})
    EXPECT_EQ(host().varType(*array), type);
}

TEST_F(TypedArrays, ReferenceElementsHoldOneReferenceEach) {
  HostObject strings = created(3, -1);
  auto text = procsOf<REALstringStruct*>(strings, "String");
  {
    HostString s = host().string("abc");
    text.insert(strings.get(), 0, s.get());
    text.insert(strings.get(), 1, nullptr);
  }
  HostString back = HostString::adopt(text.get(strings.get(), 0));
  EXPECT_EQ(back.utf8(), "abc");
  EXPECT_EQ(text.get(strings.get(), 1), nullptr);

  HostObject dates = host().array(4103, {});
  auto objects = procsOf<REALobjectStruct*>(dates, "Object");
  ASSERT_TRUE(objects.insert) << "Date arrays are object arrays";
  HostObject date = host().New("Date", {}, {2013, 4, 5});
  objects.insert(dates.get(), 0, date.get());
  EXPECT_EQ(date.refCount(), 2);
  HostObject first = HostObject::adopt(objects.get(dates.get(), 0));
  EXPECT_EQ(first, date);
  EXPECT_EQ(host().varType(dates), 4103);

  objects.insert(dates.get(), 1, host().memoryBlock(4).get());
  auto faults = takeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_THAT(faults[0], HasSubstr("MemoryBlock in a Date array"));
  EXPECT_EQ(dates.elements().size(), 1u);

  HostObject texts = host().array(4133, {"t"});
  EXPECT_EQ(host().varType(texts), 4133);
  EXPECT_EQ(procsOf<REALstringStruct*>(texts, "String").get, nullptr);
  EXPECT_EQ(texts.elements()[0].text(), "t");
}

TEST_F(TypedArrays, AnIndexOutsideTheArrayRaisesOutOfBounds) {
  HostObject integers = host().array(4098, {1, 2});
  auto ints = procsOf<intptr_t>(integers, "Integer");
  for (intptr_t index : {intptr_t{-1}, intptr_t{2}}) {
    EXPECT_EQ(ints.get(integers.get(), index), 0);
    auto raised = host().takeException();
    ASSERT_TRUE(raised) << index;
    EXPECT_EQ(raised->className, "OutOfBoundsException");
  }
  ints.insert(integers.get(), 3, 9);
  auto raised = host().takeException();
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->className, "OutOfBoundsException");
  ints.insert(integers.get(), 2, 9);  // at the end is inside
  EXPECT_FALSE(host().exceptionPending());
  EXPECT_EQ(integers.elements().size(), 3u);
}

TEST_F(TypedArrays, ProceduresOfAnotherElementTypeAreNotHandedOut) {
  HostObject doubles = host().array(4101, {});
  EXPECT_EQ(procsOf<intptr_t>(doubles, "Integer").get, nullptr);
  EXPECT_EQ(procsOf<REALobjectStruct*>(doubles, "Object").insert, nullptr);
  auto direct = entry<ProcLookup>("RuntimeArrayDirectGetGetterProc");
  EXPECT_EQ(direct(doubles.get()), reinterpret_cast<void*>(procsOf<double>(doubles, "Double").get));
  EXPECT_EQ(created(4096 + 12, -1).get(), nullptr) << "no array of unknown elements";
  EXPECT_EQ(created(4096 + 2, -2).get(), nullptr);
}

struct VarTypeCase {
  intptr_t code;
  Value value;
  Value unboxed;
};

TEST_F(TypedArrays, VarTypeKnowsEveryCode) {
  const char* varType = "VarType(value As Variant) As Integer";
  const VarTypeCase boxes[] = {
      {2, 5, 5},
      {3, 1LL << 40, 1LL << 40},
      {4, 1.5f, 1.5f},
      {5, 2.5, 2.5},
      {6, 1.25, 1.25},
      {8, "s", "s"},
      {11, true, true},
      {16, 0x00FF00, 0x00FF00},
      {18, "c", "c"},
      {19, "w", "w"},
      {20, "cf", "cf"},
      {21, "p", "p"},
      {23, "TEXT", "TEXT"},
      {37, "text", "text"},
  };
  for (const VarTypeCase& c : boxes) {
    HostObject box = host().variant(c.value, c.code);
    EXPECT_EQ(host().callGlobal(varType, {box}).integer(), c.code);
    EXPECT_EQ(host().unbox(box).describe(), c.unboxed.describe()) << c.code;
  }
  HostObject date = host().New("Date", {}, {2013, 4, 5});
  EXPECT_EQ(host().callGlobal(varType, {date}).integer(), 7);
  EXPECT_EQ(host().callGlobal(varType, {host().memoryBlock(1)}).integer(), 9);
  EXPECT_EQ(host().callGlobal(varType, {host().array(4098, {})}).integer(), 4098);
  EXPECT_EQ(host().callGlobal(varType, {nullptr}).integer(), 0);

  auto toString = entry<REALstringStruct* (*)(REALobjectStruct*)>("VariantToString");
  HostString ostype = HostString::adopt(toString(host().variant("TEXT", 23).get()));
  EXPECT_EQ(ostype.utf8(), "TEXT") << "the text kinds read as strings";
  HostString color = HostString::adopt(toString(host().variant(0xFF8000, 16).get()));
  EXPECT_EQ(color.utf8(), "&h00FF8000");
  auto toInt32 = entry<int32_t (*)(REALobjectStruct*)>("VariantToInt32");
  EXPECT_EQ(toInt32(host().variant(0xFF8000, 16).get()), 0xFF8000);
  EXPECT_THROW(host().variant("x", 2), UsageError);
}

}  // namespace
}  // namespace voqhost::testing
