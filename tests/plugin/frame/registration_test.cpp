// The plug-in as the host loads it, once per host configuration: the record version it
// announces and registers with, the layout that reaches the host, the six classes in
// their order with names, superclasses, data sizes, lifecycle functions and flags, and
// the Handle property, read and written by the host itself.
#include <gmock/gmock.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "objc/object.h"
#include "plugin/test_host.h"

namespace {

using voqhost::HostClass;
using voqtest::PluginTest;

// The record version each host configuration of the test runs must lead to.
int expectedRecordVersion() {
  // Keys are compared as whole strings, so "2010.0" and "2010.029" are separate entries and a
  // configuration not spelled exactly like a key is not matched to its nearest neighbour. Several
  // versions share one record version: 2013.04 and 2016.0 both lead to 13.
  static const std::map<std::string, int> byVersion = {
      {"none", 9},    {"2010.0", 9},   {"2010.029", 9}, {"2012.0", 10},
      {"2013.0", 11}, {"2013.03", 12}, {"2013.04", 13}, {"2016.0", 13}};
  const char* configured = std::getenv("VOQ_TEST_HOST_VERSION");
  // An unset variable means 2013.04 and so record version 13. The host tool test below falls back
  // to the same text, and the two defaults have to stay equal.
  auto found = byVersion.find(configured ? configured : "2013.04");
  // The fallback key is in the table, so this branch is reached only with the variable set, and
  // the message can stream it without meeting a null pointer.
  if (found == byVersion.end()) {
    ADD_FAILURE() << "no expectation for host version " << configured;
    // 0 is not a record version of the table, so a comparison with a real one fails too instead of
    // passing by chance.
    return 0;
  }
  return found->second;
}

class Registration : public PluginTest {};

// Properties, methods, events, constants, shared properties and shared methods.
struct MemberCounts {
  // The order matters because kClasses fills the counts by position: {24, 48, 0, 9, 0, 80} is 24
  // properties, 48 methods, no events, 9 constants, no shared properties and 80 shared methods.
  size_t properties, methods, events, constants, sharedProperties, sharedMethods;
};

struct ExpectedClass {
  const char* name;
  // Null for a root class; the test then requires that the host knows no superclass either.
  const char* superName;
  // The subclasses expect 0 here, although Handle works on them as well: the property comes from
  // NSImageRepVOQ. NSEPSImageRepVOQ, for one, lists no properties of its own.
  size_t dataSize;
  bool hasLifecycle;  // constructor and destructor (the root classes)
  MemberCounts members;
};

// Rows stand in registration order, with NSImageRepVOQ ahead of the classes that name it as
// superclass. Both the record test and the host tool test rely on that order, so a new class needs
// its row at the matching place.
const ExpectedClass kClasses[] = {
    {"NSImageVOQ", nullptr, 16, true, {24, 48, 0, 9, 0, 80}},
    {"NSImageRepVOQ", nullptr, 16, true, {10, 2, 0, 1, 0, 1}},
    {"NSPDFImageRepVOQ", "NSImageRepVOQ", 0, false, {3, 2, 0, 0, 0, 1}},
    {"NSEPSImageRepVOQ", "NSImageRepVOQ", 0, false, {0, 5, 0, 0, 0, 1}},
    {"NSPICTImageRepVOQ", "NSImageRepVOQ", 0, false, {1, 2, 0, 0, 0, 1}},
    {"NSBitmapImageRepVOQ", "NSImageRepVOQ", 0, false, {10, 12, 0, 23, 0, 17}},
};

std::vector<const HostClass*> pluginClasses(voqhost::Host& host) {
  std::vector<const HostClass*> ours;
  for (const HostClass* cls : host.pluginClasses()) {
    // Classes that came from another plug-in are left out, as they would upset the count and the
    // positions compared with kClasses. The host's order is kept.
    if (cls->plugin == voqhost::Host::pluginPath()) ours.push_back(cls);
  }
  return ours;
}

TEST_F(Registration, AnnouncesTheRecordVersionOfTheHost) {
  std::optional<voqhost::LoadResult> load = voqtest::LoadOf(voqhost::Host::pluginPath());
  // An empty optional means the host has no load on record for the path, which the message tells
  // apart from a load that failed with an error.
  ASSERT_TRUE(load && load->ok) << (load ? load->error : "not loaded");
  EXPECT_EQ(load->announcedVersion, expectedRecordVersion());
  EXPECT_TRUE(host().refusals().empty());
}

TEST_F(Registration, SixClassesInOrderWithTheirRecords) {
  std::vector<const HostClass*> classes = pluginClasses(host());
  // This has to stop the test on a mismatch: the loop indexes kClasses by the position in classes,
  // and a seventh class would read past the table.
  ASSERT_EQ(classes.size(), std::size(kClasses));
  const bool legacy = expectedRecordVersion() == 9;
  for (size_t i = 0; i < classes.size(); ++i) {
    const HostClass& cls = *classes[i];
    const ExpectedClass& expected = kClasses[i];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(cls.name, expected.name);
    EXPECT_EQ(cls.recordVersion, expectedRecordVersion());
    // The legacy layout, version 9, is four words shorter than the later ones, so a record handed
    // over in the wrong layout shows up here even if its version word is right.
    EXPECT_EQ(cls.recordWords.size(), legacy ? 25u : 29u) << "layout read by the host";
    EXPECT_EQ(cls.record[0], static_cast<uintptr_t>(expectedRecordVersion()));
    EXPECT_EQ(cls.dataSize, expected.dataSize);
    if (expected.superName) {
      // The next line dereferences the superclass, so a missing one must end the test here.
      ASSERT_NE(cls.superclass, nullptr);
      EXPECT_EQ(cls.superclass->name, expected.superName);
    } else {
      EXPECT_EQ(cls.superclass, nullptr);
    }
    EXPECT_EQ(cls.constructor != nullptr, expected.hasLifecycle);
    EXPECT_EQ(cls.destructor != nullptr, expected.hasLifecycle);
    EXPECT_EQ(cls.flags, 0x4u);
    // Indexes only have to grow. Gaps are accepted, so classes from elsewhere may have been
    // registered in between.
    if (i > 0) {
      EXPECT_GT(cls.index, classes[i - 1]->index);
    }
  }
}

TEST_F(Registration, HandleIsTheHostsOwnFieldAccess) {
  for (const char* name : {"NSImageVOQ", "NSImageRepVOQ"}) {
    SCOPED_TRACE(name);
    const HostClass& cls = host().classNamed(name);
    ASSERT_FALSE(cls.properties.empty());  // Handle comes first
    const voqhost::PropertyDef& handle = cls.properties[0];
    EXPECT_EQ(handle.name, "Handle");
    EXPECT_EQ(handle.type.name, "Integer");
    EXPECT_EQ(handle.flags, 0x6u);
    // Direct access on both sides means that no function of the plug-in runs when host code reads
    // or writes Handle. Nothing is therefore retained or checked on a write.
    EXPECT_TRUE(handle.directGetter());
    EXPECT_TRUE(handle.directSetter());
    EXPECT_EQ(handle.param, 0u);
    // A property record also has two sizes, 10 words in the legacy layout and 12 in the later
    // ones.
    EXPECT_EQ(handle.words.size(), expectedRecordVersion() == 9 ? 10u : 12u);
  }
  for (const char* name :
       {"NSPDFImageRepVOQ", "NSEPSImageRepVOQ", "NSPICTImageRepVOQ", "NSBitmapImageRepVOQ"}) {
    EXPECT_NE(host().classNamed(name).findProperty("Handle"), nullptr) << name;
  }
}

// Objects start empty; a value written to Handle is owned by the object from then on
// and released when the host destroys it.
class HandleOwnership : public Registration, public ::testing::WithParamInterface<const char*> {};

TEST_P(HandleOwnership, DestroyingTheObjectReleasesWhatHandleHolds) {
  NSObject* wrapped = NSObject::alloc()->init();
  // The count is taken with wrapped already alive, so one less at the end means that exactly one
  // object has gone since.
  const long before = objc::liveInstances("NSObject");
  {
    // The inner scope ends the host object's life before the instances are counted again.
    voqhost::HostObject object = host().newInstance(GetParam());
    ASSERT_TRUE(object);
    EXPECT_EQ(object.get("Handle").integer(), 0);
    // The address travels as a plain integer. The one reference from alloc and init passes to the
    // host object with it, which is why the test never releases wrapped itself.
    object.set("Handle", static_cast<long>(reinterpret_cast<intptr_t>(wrapped)));
    EXPECT_EQ(object.get("Handle").integer(), reinterpret_cast<intptr_t>(wrapped));
    EXPECT_EQ(wrapped->retainCount(), 1u) << "writing Handle retains nothing";
  }
  EXPECT_EQ(objc::liveInstances("NSObject"), before - 1);
}

TEST_P(HandleOwnership, AnEmptyObjectReleasesNothing) {
  voqhost::HostObject object = host().newInstance(GetParam());
  ASSERT_TRUE(object);
  // There is no expectation after this: the test is that the destructor, run when the object goes
  // out of scope, copes with a zero handle.
  object.set("Handle", 0L);
}

// The four subclasses are included because they register no destructor of their own, so releasing
// their handle depends on the one of NSImageRepVOQ.
INSTANTIATE_TEST_SUITE_P(Classes, HandleOwnership,
                         ::testing::Values("NSImageVOQ", "NSImageRepVOQ", "NSBitmapImageRepVOQ",
                                           "NSPDFImageRepVOQ", "NSEPSImageRepVOQ",
                                           "NSPICTImageRepVOQ"));

// The host tool lists the six classes in registration order with their record version
// and their members.
TEST_F(Registration, TheHostToolListsTheClasses) {
  std::string command = std::string(std::getenv("VOQ_BUILD_DIR")) + "/bin/voq-host list --version ";
  const char* configured = std::getenv("VOQ_TEST_HOST_VERSION");
  command += configured ? configured : "2013.04";
  // Standard error is merged into the listing, so the tool's own complaint appears in the failure
  // message.
  command += " " + voqhost::Host::pluginPath() + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char chunk[4096];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) listing.append(chunk, n);
  // The output is read to its end before pclose waits for the tool; waiting first could block both
  // sides once the pipe is full.
  ASSERT_EQ(pclose(pipe), 0) << listing;
  size_t at = 0;
  for (const ExpectedClass& expected : kClasses) {
    std::string entry = std::string("class ") + expected.name +
                        "\n  record version: " + std::to_string(expectedRecordVersion()) + "\n";
    // The search starts behind the previous entry, so a class listed too early is not found and
    // counts as out of order.
    size_t found = listing.find(entry, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << expected.name << "\n"
                                        << listing;
    at = found + entry.size();
    const MemberCounts& m = expected.members;
    const std::pair<const char*, size_t> counts[] = {{"properties", m.properties},
                                                     {"methods", m.methods},
                                                     {"events", m.events},
                                                     {"constants", m.constants},
                                                     {"shared properties", m.sharedProperties},
                                                     {"shared methods", m.sharedMethods}};
    // The slice runs to the next class heading, or to the end of the listing for the last class,
    // so the counts of one class cannot be satisfied by another's.
    const size_t next = listing.find("\nclass ", at);
    const std::string listed = listing.substr(at, next == std::string::npos ? next : next - at);
    for (const auto& [kind, count] : counts) {
      // Zero counts are looked for as well: NSImageVOQ needs both "properties (24):" and "events
      // (0):" on lines of their own.
      EXPECT_NE(listed.find("\n  " + std::string(kind) + " (" + std::to_string(count) + "):\n"),
                std::string::npos)
          << expected.name << ": " << count << " " << kind << "\n"
          << listed;
    }
  }
}

}  // namespace
