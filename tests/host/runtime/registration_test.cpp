// Class registration from both record layouts, read back field by field; instance data
// offsets; constructor and destructor order; refused records.
#include <gmock/gmock.h>

#include "host/host_fixture.h"

namespace voqhost::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Registration : public HostTest {};

std::vector<std::string> declarations(const std::vector<MethodDef>& methods) {
  std::vector<std::string> out;
  for (const MethodDef& m : methods) out.push_back(m.decl.text);
  return out;
}

TEST_F(Registration, ModernClassRecordIsReadFieldByField) {
  const HostClass& c = host().classNamed("TestBase");
  EXPECT_EQ(c.recordVersion, 13);
  EXPECT_EQ(c.origin, ClassOrigin::Plugin);
  EXPECT_EQ(c.plugin, VOQ_TEST_MODERN_PLUGIN);
  EXPECT_EQ(c.superclass, nullptr);
  EXPECT_EQ(c.dataSize, 40u);
  EXPECT_EQ(c.dataOffset % 16, 0u);
  EXPECT_GE(c.dataOffset, sizeof(void*));  // behind the host's object header
  EXPECT_EQ(c.record[4], c.dataOffset) << "offset written into word 4";
  EXPECT_EQ(c.recordWords.size(), 29u);
  EXPECT_NE(c.constructor, nullptr);
  EXPECT_NE(c.destructor, nullptr);
  EXPECT_EQ(c.flags, 0x4u);

  ASSERT_EQ(c.properties.size(), 6u);
  struct Expected {
    const char* name;
    const char* type;
    Word flags;
    bool directGet, directSet, writable;
    Word param;
  };
  const Expected props[] = {
      {"Handle", "Integer", 0x6, true, true, true, 0},
      {"Count", "Integer", 0x6, false, false, true, 7},
      {"Ratio", "Double", 0x6, false, false, true, 0},
      {"Name", "String", 0x6, false, false, true, 0},
      {"Flag", "Boolean", 0x6, true, true, true, 32},
      {"Label", "String", 0x2, false, false, false, 0},
  };
  for (size_t i = 0; i < 6; ++i) {
    const PropertyDef& p = c.properties[i];
    SCOPED_TRACE(props[i].name);
    EXPECT_EQ(p.name, props[i].name);
    EXPECT_EQ(p.type.name, props[i].type);
    EXPECT_EQ(p.flags, props[i].flags);
    EXPECT_EQ(p.directGetter(), props[i].directGet);
    EXPECT_EQ(p.directSetter(), props[i].directSet);
    EXPECT_EQ(p.writable(), props[i].writable);
    EXPECT_EQ(p.param, props[i].param);
    EXPECT_EQ(p.words.size(), 12u);
    EXPECT_EQ(p.owner, &c);
  }

  ASSERT_EQ(c.methods.size(), 30u);
  EXPECT_EQ(c.methods[0].decl.text, "Constructor");
  EXPECT_EQ(c.methods[1].decl.text, "Constructor(count as integer)");
  const MethodDef* setting = c.findMethod("Setting(key as string) as integer");
  ASSERT_NE(setting, nullptr);
  EXPECT_NE(setting->setter, 0u);
  const MethodDef* isA = c.findMethod("IsA(o as Object, className as string) as boolean");
  ASSERT_NE(isA, nullptr);
  EXPECT_EQ(isA->flags, 0x40000u) << "flags are kept as registered";
  for (const MethodDef& m : c.methods) EXPECT_EQ(m.words.size(), 6u);

  ASSERT_EQ(c.constants.size(), 4u);
  EXPECT_EQ(c.constants[1].decl.text, "kRatio = 1.5");
  EXPECT_EQ(c.constants[1].words.size(), 5u);
  EXPECT_THAT(declarations(c.sharedMethods),
              ElementsAre("Trace as String", "ClearTrace", "Create(count as integer) as TestBase",
                          "Version as Double"));
  ASSERT_EQ(c.sharedProperties.size(), 1u);
  EXPECT_EQ(c.sharedProperties[0].name, "Counter");
  EXPECT_TRUE(c.sharedProperties[0].shared);
  EXPECT_EQ(c.sharedProperties[0].param, 1000u);
  EXPECT_TRUE(c.events.empty());
}

TEST_F(Registration, SubclassDataLiesBehindTheSuperclassData) {
  const HostClass& base = host().classNamed("TestBase");
  const HostClass& derived = host().classNamed("TestDerived");
  const HostClass& leaf = host().classNamed("TestLeaf");
  EXPECT_EQ(derived.superclass, &base);
  EXPECT_EQ(leaf.superclass, &derived);
  EXPECT_GE(derived.dataOffset, base.dataOffset + base.dataSize);
  EXPECT_GE(leaf.dataOffset, derived.dataOffset + derived.dataSize);
  EXPECT_EQ(derived.record[4], derived.dataOffset);
  EXPECT_EQ(leaf.record[4], leaf.dataOffset);
  EXPECT_EQ(leaf.dataSize, 0u);

  // The plug-in finds both classes' data through the words the host wrote.
  HostObject o = host().New("TestDerived", "Constructor");
  o.set("Extra", 5);
  o.set("Handle", 77);
  EXPECT_EQ(o.call("Offsets as String").text(),
            "base=" + std::to_string(base.dataOffset) +
                " derived=" + std::to_string(derived.dataOffset) + " extra=5");
  EXPECT_EQ(o.call("DataAddress as Ptr").pointer(), o.data("TestBase"));
  EXPECT_EQ(o.field<intptr_t>(0, "TestBase"), 77);
  EXPECT_EQ(host().callShared("TestBase", "ClearTrace").kind(), Value::Kind::Nil);
}

TEST_F(Registration, LegacyRecordsAreReadWithTheirShorterLayout) {
  const HostClass& c = host().classNamed("LegacyThing");
  EXPECT_EQ(c.recordVersion, 9);
  EXPECT_EQ(c.recordWords.size(), 25u);
  EXPECT_EQ(c.dataSize, 16u);
  EXPECT_EQ(c.record[4], c.dataOffset);
  EXPECT_EQ(c.flags, 0x40004u);
  ASSERT_EQ(c.properties.size(), 2u);
  EXPECT_EQ(c.properties[0].name, "Value");
  EXPECT_TRUE(c.properties[0].directGetter());
  EXPECT_EQ(c.properties[0].param, 8u);
  EXPECT_EQ(c.properties[1].name, "Doubled");
  EXPECT_FALSE(c.properties[1].writable());
  for (const PropertyDef& p : c.properties) EXPECT_EQ(p.words.size(), 10u);
  EXPECT_THAT(declarations(c.methods),
              ElementsAre("Constructor(v as integer)", "Add(n as integer) as integer",
                          "Text as String", "Item(i as integer) as integer"));
  EXPECT_EQ(c.methods[1].flags, 0x40004u);
  EXPECT_NE(c.methods[3].setter, 0u);
  for (const MethodDef& m : c.methods) EXPECT_EQ(m.words.size(), 4u);
  ASSERT_EQ(c.events.size(), 2u);
  EXPECT_EQ(c.events[1].declaration, "Closing(reason as integer) as boolean");
  EXPECT_EQ(c.events[1].words.size(), 2u);
  ASSERT_EQ(c.constants.size(), 2u);
  EXPECT_EQ(c.constants[0].words.size(), 3u);
  EXPECT_EQ(host().constant("LegacyThing", "kQuarter").real(), 0.25);
  EXPECT_EQ(c.sharedMethods.size(), 3u);

  // A class shaped like the EPS representation class: no properties, five methods,
  // no constants.
  const HostClass& eps = host().classNamed("LegacyEPS");
  EXPECT_EQ(eps.recordVersion, 9);
  EXPECT_EQ(eps.superclass, &c);
  EXPECT_TRUE(eps.properties.empty());
  EXPECT_TRUE(eps.constants.empty());
  EXPECT_THAT(declarations(eps.methods),
              ElementsAre("pdfImage as LegacyThing", "boundingBox as Integer",
                          "EPSRepresentation as Memoryblock", "prepareGState",
                          "Constructor(data as Memoryblock)"));
  EXPECT_EQ(eps.sharedMethods.size(), 1u);
  EXPECT_EQ(eps.dataSize, 0u);
  EXPECT_GE(eps.dataOffset, c.dataOffset + c.dataSize);
}

TEST_F(Registration, PluginsRegisterInOrderAndAnnounceTheirVersion) {
  std::vector<std::string> names;
  for (const HostClass* c : host().pluginClasses()) names.push_back(c->name);
  EXPECT_THAT(names,
              ElementsAre("TestBase", "TestDerived", "TestLeaf", "LegacyThing", "LegacyEPS"));
  // A second load of the same plug-in is refused; REALPluginMain runs once.
  LoadResult again = host().load(VOQ_TEST_MODERN_PLUGIN);
  EXPECT_FALSE(again.ok);
  EXPECT_THAT(again.error, HasSubstr("already loaded"));
}

TEST_F(Registration, BadRecordsAreRefusedAndRecorded) {
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"Orphan", "superclass NoSuchClass is not registered"},
      {"NullList", "method list is null but its count is 2"},
      {"testbase", "already registered"},
      {"OutsideField", "lies outside the instance data"},
      {"BadDeclaration", "Broken(a as) as"},
      {"Mismatch", "record version 13 differs from the announced 9"},
  };
  std::vector<Refusal> refusals = host().refusals();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto it = std::find_if(refusals.begin(), refusals.end(),
                           [&](const Refusal& r) { return r.className == c.name; });
    ASSERT_NE(it, refusals.end());
    EXPECT_THAT(it->reason, HasSubstr(c.reason));
    EXPECT_FALSE(it->plugin.empty());
  }
  EXPECT_EQ(refusals.size(), std::size(cases));
  EXPECT_EQ(host().findClass("Orphan"), nullptr);
  EXPECT_EQ(host().findClass("NullList"), nullptr);
  EXPECT_EQ(host().findClass("Mismatch"), nullptr);
}

TEST_F(Registration, ConstructorsRunFromTheRootAndDestructorsBack) {
  host().callShared("TestBase", "ClearTrace");
  {
    // TestLeaf and TestDerived declare no Constructor: New uses TestBase's.
    HostObject leaf = host().New("TestLeaf");
    EXPECT_EQ(host().callShared("TestBase", "Trace as String").text(), "B+ D+ L+ C()");
    host().callShared("TestBase", "ClearTrace");
    HostObject copy = leaf;
    EXPECT_EQ(leaf.refCount(), 2);
    leaf = HostObject();
    EXPECT_EQ(host().callShared("TestBase", "Trace").text(), "") << "still referenced";
  }
  EXPECT_EQ(host().callShared("TestBase", "Trace").text(), "L- D- B-");

  // The plug-ins' "PluginNewInstance" runs the registered constructors only.
  host().callShared("TestBase", "ClearTrace");
  host().newInstance("TestBase");
  EXPECT_EQ(host().callShared("TestBase", "Trace").text(), "B+ B-");
  host().callShared("TestBase", "ClearTrace");
  host().New("TestBase", "Constructor(count as integer)", {3});
  EXPECT_EQ(host().callShared("TestBase", "Trace").text(), "B+ C(n) B-");
  host().callShared("TestBase", "ClearTrace");
}

TEST_F(Registration, NewChoosesTheConstructorByArguments) {
  HostObject a = host().New("TestBase", {}, {12});
  EXPECT_EQ(a.get("Count").integer(), 12);
  EXPECT_THROW(host().New("TestBase", {}, {1, 2}), UsageError);
  EXPECT_THROW(host().New("TestBase", "Constructor(x as double)"), UsageError);
  EXPECT_THROW(host().New("NoSuchClass"), UsageError);
  HostObject legacy = host().New("LegacyThing", {}, {4});
  EXPECT_EQ(legacy.get("Value").integer(), 4);
  EXPECT_THROW(host().New("LegacyThing"), UsageError) << "no parameterless constructor";
  host().callShared("TestBase", "ClearTrace");
  host().callShared("LegacyThing", "ClearTrace");
}

}  // namespace
}  // namespace voqhost::testing
