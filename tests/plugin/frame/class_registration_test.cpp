// Class registration of the static library against the real host, once per host
// configuration, with records made for the test: the deferred console flags, the data
// size rounding, and the legacy conversion down to the words the host reads.
#include <gmock/gmock.h>

#include <iterator>

#include "frame/class_registration.h"
#include "frame/host_version.h"
#include "plugin/test_host.h"

namespace {

using voqtest::InternalsTest;

class ClassRegistration : public InternalsTest {
 protected:
  static bool legacy() { return voq::CurrentREALControlVersion() == 9; }
  static bool consoleBitsAllowed() { return voq::rbversion() >= 2010.029; }
};

RBInteger answer1(REALobject) { return 1; }
RBInteger answer2(REALobject) { return 2; }
RBInteger answer3(REALobject) { return 3; }
void nothing(REALobject) {}
void construct(REALobject, RBInteger) {}
RBInteger count(REALobject, RBInteger param) { return 100 + param; }
void setCount(REALobject, RBInteger, RBInteger) {}
RBInteger shared42() { return 42; }

// Shaped like the EPS representation class: no properties, five methods, no constants.
REALmethodDefinition epsMethods[] = {
    {.function = proc(answer1), .declaration = "pdfImage as Integer", .flags = 0x4},
    {.function = proc(answer2), .declaration = "boundingBox as Integer", .flags = 0x4},
    {.function = proc(answer3), .declaration = "EPSRepresentation as Integer", .flags = 0x4},
    {.function = proc(nothing), .declaration = "prepareGState", .flags = 0x4},
    {.function = proc(construct), .declaration = "Constructor(data as Integer)", .flags = 0x4},
};
REALclassDefinition epsShaped = {
    .version = kPreparedRecordVersion,
    .name = "EPSShapedTestVOQ",
    .dataSize = 4,
    .methods = epsMethods,
    .methodCount = std::size(epsMethods),
    .flags = kFlagConsole,
    .reserved = {0xA1, 0xA2, 0xA3, 0xA4},
};

TEST_F(ClassRegistration, EPSShapedRecordReachesTheHostInItsLayout) {
  const REALmethodDefinition* original = epsShaped.methods;
  ASSERT_TRUE(voq::MyREALRegisterClass(&epsShaped));
  const voqhost::HostClass* cls = host().findClass("EPSShapedTestVOQ");
  ASSERT_NE(cls, nullptr) << "refused";
  EXPECT_EQ(cls->recordVersion, voq::CurrentREALControlVersion());
  EXPECT_EQ(cls->dataSize, 16u);
  EXPECT_TRUE(cls->properties.empty());
  EXPECT_TRUE(cls->constants.empty());
  ASSERT_EQ(cls->methods.size(), 5u);

  const RBWord* words = reinterpret_cast<const RBWord*>(&epsShaped);
  EXPECT_EQ(words[0], static_cast<RBWord>(voq::CurrentREALControlVersion()));
  EXPECT_THAT(std::vector<RBWord>(words + 25, words + 29),
              ::testing::ElementsAre(0xA1, 0xA2, 0xA3, 0xA4))
      << "words behind the legacy record stay as they were";
  if (legacy()) {
    EXPECT_EQ(words[7], 0u) << "no property list";
    EXPECT_EQ(words[8], 0u);
    EXPECT_EQ(words[10], 5u);
    const RBWord* run = reinterpret_cast<const RBWord*>(words[9]);
    ASSERT_NE(run, nullptr);
    EXPECT_NE(static_cast<const void*>(run), static_cast<const void*>(original));
    for (size_t i = 0; i < 5; ++i) {
      const RBWord* from = reinterpret_cast<const RBWord*>(&original[i]);
      EXPECT_THAT(std::vector<RBWord>(run + i * 4, run + i * 4 + 4),
                  ::testing::ElementsAreArray(from, 4))
          << "method " << i;
      EXPECT_EQ(cls->methods[i].words.size(), 4u);
    }
  } else {
    EXPECT_EQ(epsShaped.methods, original) << "records of version 10 on pass unchanged";
    for (const voqhost::MethodDef& m : cls->methods) EXPECT_EQ(m.words.size(), 6u);
  }

  // The host calls the methods of the converted record by their declarations.
  voqhost::HostObject object = host().newInstance("EPSShapedTestVOQ");
  ASSERT_TRUE(object);
  EXPECT_EQ(object.call("pdfImage as Integer").integer(), 1);
  EXPECT_EQ(object.call("boundingBox as Integer").integer(), 2);
  EXPECT_EQ(object.call("EPSRepresentation as Integer").integer(), 3);
}

// Every list of a record, converted word by word.
REALproperty fullProperties[] = {
    {.name = "Count",
     .type = "Integer",
     .flags = 0x6,
     .getter = proc(count),
     .setter = proc(setCount),
     .param = 5,
     .attributes = nullptr,
     .attributeCount = 0},
    {.name = "Handle",
     .type = "Integer",
     .flags = 0x6,
     .getter = kDirectFieldAccess,
     .setter = kDirectFieldAccess,
     .param = 0},
};
REALmethodDefinition fullMethods[] = {
    {.function = proc(answer1), .declaration = "One as Integer", .flags = 0x4},
};
REALevent fullEvents[] = {{.declaration = "Changed(value as Integer)", .forSystemUse = 77}};
REALconstant fullConstants[] = {{.declaration = "kFirst=1"}, {.declaration = "kSecond = 2"}};
REALmethodDefinition fullShared[] = {
    {.function = proc(shared42), .declaration = "Answer as Integer", .flags = 0x4},
};
REALclassDefinition fullRecord = {
    .version = kPreparedRecordVersion,
    .name = "FullRecordTestVOQ",
    .dataSize = sizeof(void*),
    .properties = fullProperties,
    .propertyCount = std::size(fullProperties),
    .methods = fullMethods,
    .methodCount = std::size(fullMethods),
    .events = fullEvents,
    .eventCount = std::size(fullEvents),
    .constants = fullConstants,
    .constantCount = std::size(fullConstants),
    .flags = kFlagConsole,
    .sharedMethods = fullShared,
    .sharedMethodCount = std::size(fullShared),
};

TEST_F(ClassRegistration, EveryListIsConvertedForTheHost) {
  REALclassDefinition copy = fullRecord;  // what the record held before registration
  ASSERT_TRUE(voq::MyREALRegisterClass(&fullRecord));
  const voqhost::HostClass* cls = host().findClass("FullRecordTestVOQ");
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->properties.size(), 2u);
  EXPECT_EQ(cls->properties[0].name, "Count");
  EXPECT_EQ(cls->properties[0].param, 5u);
  EXPECT_TRUE(cls->properties[1].directGetter());
  ASSERT_EQ(cls->constants.size(), 2u);
  EXPECT_EQ(cls->constants[1].decl.text, "kSecond = 2");
  ASSERT_EQ(cls->events.size(), 1u);
  ASSERT_EQ(cls->sharedMethods.size(), 1u);
  EXPECT_EQ(host().callShared("FullRecordTestVOQ", "Answer as Integer").integer(), 42);
  voqhost::HostObject object = host().newInstance("FullRecordTestVOQ");
  EXPECT_EQ(object.get("Count").integer(), 105);

  if (!legacy()) return;
  struct List {
    const char* what;
    const void* original;
    RBWord count;
    size_t oldWords, newWords;
    int pointerWord;
  };
  const List lists[] = {
      {"properties", copy.properties, 2, 12, 10, 7},
      {"methods", copy.methods, 1, 6, 4, 9},
      {"events", copy.events, 1, 4, 2, 11},
      {"constants", copy.constants, 2, 5, 3, 18},
      {"shared methods", copy.sharedMethods, 1, 6, 4, 23},
  };
  const RBWord* words = reinterpret_cast<const RBWord*>(&fullRecord);
  for (const List& list : lists) {
    SCOPED_TRACE(list.what);
    EXPECT_EQ(words[list.pointerWord + 1], list.count);
    const RBWord* run = reinterpret_cast<const RBWord*>(words[list.pointerWord]);
    ASSERT_NE(run, nullptr);
    const RBWord* from = static_cast<const RBWord*>(list.original);
    for (RBWord i = 0; i < list.count; ++i) {
      EXPECT_THAT(std::vector<RBWord>(run + i * list.newWords, run + (i + 1) * list.newWords),
                  ::testing::ElementsAreArray(from + i * list.oldWords, list.newWords));
    }
  }
  EXPECT_EQ(words[21], 0u) << "no shared properties";
  EXPECT_EQ(words[16], 0u);
  EXPECT_EQ(words[17], 0u);
  EXPECT_EQ(words[20], 0x4u);
}

struct SizeCase {
  const char* name;
  RBWord size;
  size_t registered;
};

TEST_F(ClassRegistration, InstanceDataSizesAreRoundedToSixteen) {
  static REALclassDefinition records[] = {
      {.version = kPreparedRecordVersion, .name = "Size0TestVOQ", .dataSize = 0, .flags = 4},
      {.version = kPreparedRecordVersion, .name = "Size4TestVOQ", .dataSize = 4, .flags = 4},
      {.version = kPreparedRecordVersion, .name = "Size16TestVOQ", .dataSize = 16, .flags = 4},
      {.version = kPreparedRecordVersion, .name = "Size17TestVOQ", .dataSize = 17, .flags = 4},
  };
  const size_t expected[] = {0, 16, 16, 32};
  for (size_t i = 0; i < std::size(records); ++i) {
    ASSERT_TRUE(voq::MyREALRegisterClass(&records[i]));
    const voqhost::HostClass* cls = host().findClass(records[i].name);
    ASSERT_NE(cls, nullptr) << records[i].name;
    EXPECT_EQ(cls->dataSize, expected[i]) << records[i].name;
  }
}

// Methods taking or returning pictures carry the deferred console bit; the host sees
// the console bit from 2010.029 on and no bit before. Other flags pass unchanged.
REALmethodDefinition flagMethods[] = {
    {.function = proc(answer1), .declaration = "CopyPicture as Integer", .flags = 0x40000},
    {.function = proc(answer1), .declaration = "Plain as Integer", .flags = 0x4},
    {.function = proc(construct), .declaration = "Constructor(n as Integer)", .flags = 0x84},
    {.function = proc(answer1), .declaration = "Second as Integer", .flags = 0x80000},
    {.function = proc(answer1), .declaration = "Both as Integer", .flags = 0xC0000},
    {.function = proc(answer1), .declaration = "Mixed as Integer", .flags = 0x40004},
    {.function = proc(answer1), .declaration = "NoFlags as Integer", .flags = 0},
};
REALmethodDefinition flagShared[] = {
    {.function = proc(shared42), .declaration = "SharedPicture as Integer", .flags = 0x40000},
};
REALproperty flagProperties[] = {
    {.name = "Count", .type = "Integer", .flags = 0x6, .getter = proc(count)},
    {.name = "Deferred", .type = "Integer", .flags = 0x40002, .getter = proc(count)},
};
REALconstant flagConstants[] = {{.declaration = "kDeferred=1", .flags = 0x40000}};
REALclassDefinition flagRecord = {
    .version = kPreparedRecordVersion,
    .name = "FlagsTestVOQ",
    .properties = flagProperties,
    .propertyCount = std::size(flagProperties),
    .methods = flagMethods,
    .methodCount = std::size(flagMethods),
    .constants = flagConstants,
    .constantCount = std::size(flagConstants),
    .flags = 0x40000,
    .sharedMethods = flagShared,
    .sharedMethodCount = std::size(flagShared),
};

TEST_F(ClassRegistration, DeferredConsoleFlagsFollowTheHostVersion) {
  voq::FixConsoleFlags(&flagRecord);
  const bool on = consoleBitsAllowed();
  const RBWord expectedMethods[] = {on ? 0x4u : 0u, 0x4, 0x84, on ? 0x8u : 0u,
                                    on ? 0xCu : 0u, 0x4, 0};
  auto methodFlags = [] {
    std::vector<RBWord> flags;
    for (const REALmethodDefinition& m : flagMethods) flags.push_back(m.flags);
    return flags;
  };
  EXPECT_THAT(methodFlags(), ::testing::ElementsAreArray(expectedMethods));
  EXPECT_EQ(flagShared[0].flags, on ? 0x4u : 0u);
  EXPECT_EQ(flagProperties[0].flags, 0x6u);
  EXPECT_EQ(flagProperties[1].flags, on ? 0x6u : 0x2u);
  EXPECT_EQ(flagRecord.flags, on ? 0x4u : 0u);
  EXPECT_EQ(flagConstants[0].flags, 0x40000u) << "constants are left alone";

  voq::FixConsoleFlags(&flagRecord);
  EXPECT_THAT(methodFlags(), ::testing::ElementsAreArray(expectedMethods))
      << "a second run changes nothing";
  EXPECT_EQ(flagRecord.flags, on ? 0x4u : 0u);

  ASSERT_TRUE(voq::MyREALRegisterClass(&flagRecord));
  const voqhost::HostClass* cls = host().findClass("FlagsTestVOQ");
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->methods.size(), std::size(expectedMethods));
  for (size_t i = 0; i < cls->methods.size(); ++i) {
    EXPECT_EQ(cls->methods[i].flags, expectedMethods[i]) << cls->methods[i].decl.text;
  }
}

TEST(FixConsoleFlag, Rows) {
  struct Row {
    RBWord flags;
    double version;
    RBWord expected;
  };
  const Row rows[] = {
      {0x40000, 2010.029, 0x4}, {0x40000, 2010.0, 0},   {0x40000, 0.0, 0},
      {0x80000, 2010.029, 0x8}, {0x80000, 2010.028, 0}, {0xC0000, 2016.0, 0xC},
      {0x84, 2010.0, 0x84},     {0x84, 2013.04, 0x84},  {0x6, 0.0, 0x6},
      {0x40002, 2012.0, 0x6},   {0x40002, 2009.0, 0x2}, {0, 2013.04, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(voq::FixConsoleFlag(row.flags, row.version), row.expected)
        << std::hex << row.flags << " on " << row.version;
    EXPECT_EQ(voq::FixConsoleFlag(voq::FixConsoleFlag(row.flags, row.version), row.version),
              row.expected);
  }
}

TEST(FixProperties, CopiesTheFirstTenWordsOfEach) {
  EXPECT_EQ(voq::FixProperties(nullptr, 3), nullptr);
  EXPECT_EQ(voq::FixProperties(fullProperties, 0), nullptr);
  REALproperty properties[2] = {
      {.group = "g",
       .name = "A",
       .type = "Integer",
       .flags = 0x6,
       .param = 3,
       .enumCount = 9,
       .attributes = reinterpret_cast<void*>(0x1234),
       .attributeCount = 7},
      {.name = "B", .type = "String", .flags = 0x6},
  };
  const RBWord* run = voq::FixProperties(properties, 2);
  ASSERT_NE(run, nullptr);
  const RBWord* from = reinterpret_cast<const RBWord*>(properties);
  EXPECT_THAT(std::vector<RBWord>(run, run + 10), ::testing::ElementsAreArray(from, 10));
  EXPECT_THAT(std::vector<RBWord>(run + 10, run + 20), ::testing::ElementsAreArray(from + 12, 10));
}

}  // namespace
