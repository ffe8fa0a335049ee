// Host configurations, each in a process of its own: host versions and the class-record
// versions they read, names hidden from the resolver, kinds of application.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include "host/api/host.h"
#include "host/api/isolated_process.h"

namespace voqhost {
namespace {

using ::testing::HasSubstr;

// Checks what the host makes of its start options by starting it afresh for nearly every case.
// Apart from the plain version table, each test hands a lambda to runIsolated, since a process
// keeps the first host it starts. Inside the child, ChildChecks gathers the results and its exit
// code ends the lambda. The parent sees only a ChildResult, so it asserts on that and prints the
// child's output when something failed.
TEST(Configurations, RecordVersionsFollowTheHostVersion) {
  // The pairs stand on both sides of a step: 2011.9 still gives 9 and 2012.0 gives 10, while
  // 2013.0, 2013.03 and 2013.04 give 11, 12 and 13. No version at all counts like the oldest host,
  // and 2016.0 stays at 13.
  const std::pair<std::optional<double>, int> cases[] = {
      {std::nullopt, 9}, {2010.029, 9}, {2011.9, 9},   {2012.0, 10}, {2012.99, 10},
      {2013.0, 11},      {2013.03, 12}, {2013.04, 13}, {2016.0, 13},
  };
  for (const auto& [version, record] : cases) EXPECT_EQ(maxRecordVersion(version), record);
}

TEST(Configurations, AHostWithoutVersionReadsOnlyLegacyRecords) {
  ChildResult r = runIsolated([] {
    Options options;
    options.version = std::nullopt;
    Host& host = Host::start(options);
    ChildChecks check;
    check.expect(Host::resolver()("REALGetRBVersion") == nullptr, "no REALGetRBVersion");
    // Read before a plug-in is loaded, so the 1 is exactly the look-up made on the line above.
    check.expectEq(host.unknownLookups("REALGetRBVersion"), 1L, "the look-up is counted");
    check.expect(host.load(VOQ_TEST_LEGACY_PLUGIN).ok, "legacy plug-in loads");
    check.expect(host.findClass("LegacyThing") != nullptr, "legacy class registered");
    LoadResult modern = host.load(VOQ_TEST_MODERN_PLUGIN);
    // A refused record does not fail the load: ok stays true, so only the empty class list shows
    // that nothing was registered.
    check.expect(modern.ok && modern.classes.empty(), "no version-13 class registered");
    bool refusedAsNewer = false;
    for (const Refusal& f : host.refusals())
      if (f.className == "TestBase" &&
          f.reason.find("newer than this host reads (9)") != std::string::npos)
        refusedAsNewer = true;
    check.expect(refusedAsNewer, "TestBase refused as newer than the host reads");
    return check.exitCode();
  });
  EXPECT_TRUE(r.ok()) << r.output;
}

TEST(Configurations, TheVersionReachesThePlugin) {
  ChildResult r = runIsolated([] {
    Options options;
    options.version = 2016.0;
    Host& host = Host::start(options);
    ChildChecks check;
    check.expect(host.load(VOQ_TEST_MODERN_PLUGIN).ok, "modern plug-in loads");
    check.expectEq(host.callShared("TestBase", "Version as Double").real(), 2016.0, "version");
    // The plug-in asks for the version inside its Version method and not while loading, so one
    // call of Version makes one call here.
    check.expectEq(host.calls("REALGetRBVersion"), 1L, "asked once");
    return check.exitCode();
  });
  EXPECT_TRUE(r.ok()) << r.output;
}

// Address space is capped for the child, so the host's allocation fails for real.
// The sanitizers reserve far more address space than the cap allows.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(Configurations, AMemoryBlockThatCannotBeHadIsNil) {
  ChildResult r = runIsolated([] {
    Host& host = Host::start();
    auto make =
        reinterpret_cast<REALobjectStruct* (*)(intptr_t)>(Host::resolver()("newMemoryBlock"));
    // The current limits are read first because setrlimit writes both: only the soft limit changes
    // and the hard one goes back as it was. The host is already running, so its start is not
    // affected by the cap.
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t{1} << 30;  // 1 GiB, less than the largest block
    setrlimit(RLIMIT_AS, &limit);
    ChildChecks check;
    Books before = host.books();
    // 0x7FFFFFFF is 2147483647 bytes, about twice the cap of 1073741824.
    check.expect(make(0x7FFFFFFF) == nullptr, "no block when the memory cannot be had");
    HostObject small = HostObject::adopt(make(16));
    check.expect(bool(small), "small blocks still come");
    // The block has to be given back before the books are compared, or its reference would still
    // count as open.
    small = HostObject();
    check.expectEq(Host::unbalanced(before, host.books()), std::string(), "books balance");
    return check.exitCode();
  });
  EXPECT_TRUE(r.ok()) << r.output;
}
#endif

TEST(Configurations, HiddenNamesResolveToNull) {
  ChildResult r = runIsolated([] {
    Options options;
    options.hidden = {"PluginNewInstance", "REALGetRBVersion"};
    Host& host = Host::start(options);
    ChildChecks check;
    check.expect(host.load(VOQ_TEST_MODERN_PLUGIN).ok, "modern plug-in loads");
    check.expect(Host::resolver()("PluginNewInstance") == nullptr, "hidden");
    check.expect(Host::resolver()("REALLockObject") != nullptr, "others still there");
    Value made = host.callShared("TestBase", "Create(count as integer) as TestBase", {1});
    check.expect(made.isNil(), "the plug-in cannot create objects");
    // With REALGetRBVersion hidden, the plug-in's look-up gives null and its Version method falls
    // back to -1.0.
    check.expectEq(host.callShared("TestBase", "Version as Double").real(), -1.0,
                   "the plug-in sees no version");
    // A lower bound: one look-up is the test's own, the others come from the plug-in.
    check.expect(host.hiddenLookups("PluginNewInstance") >= 2, "hidden look-ups counted");
    check.expectEq(host.calls("PluginNewInstance"), 0L, "never called");
    return check.exitCode();
  });
  EXPECT_TRUE(r.ok()) << r.output;
}

TEST(Configurations, KindsOfApplication) {
  struct Case {
    AppKind kind;
    std::vector<std::string> extra;
    std::vector<std::string> present;
  };
  const Case cases[] = {
      {AppKind::Desktop, {}, {"Application"}},
      {AppKind::Console, {}, {"ConsoleApplication"}},
      {AppKind::Web, {}, {"WebApplication"}},
      {AppKind::None, {}, {}},
      {AppKind::Desktop,
       {"Application", "ConsoleApplication"},
       {"Application", "ConsoleApplication"}},
  };
  for (const Case& c : cases) {
    // The loop stays outside the child, so each row gets a process and a host of its own.
    ChildResult r = runIsolated([&] {
      Options options;
      options.kind = c.kind;
      options.applicationClasses = c.extra;
      Host::start(options);
      auto classRef =
          reinterpret_cast<REALclassStruct* (*)(const char*)>(Host::resolver()("pluginObjectType"));
      ChildChecks check;
      // Every row asks for all three names, so absence is checked too: the row for AppKind::None
      // expects null three times.
      for (const char* name : {"Application", "ConsoleApplication", "WebApplication"}) {
        bool expected = std::find(c.present.begin(), c.present.end(), name) != c.present.end();
        check.expectEq(classRef(name) != nullptr, expected, name);
      }
      return check.exitCode();
    });
    EXPECT_TRUE(r.ok()) << appKindName(c.kind) << "\n" << r.output;
  }
}

TEST(Configurations, OneRunTimePerProcess) {
  ChildResult r = runIsolated([] {
    Host& a = Host::start();
    ChildChecks check;
    check.expect(&Host::start() == &a, "the same options give the same host");
    Options other;
    other.kind = AppKind::Console;
    bool threw = false;
    // Only UsageError is caught, and its text must speak of the other options; a UsageError for
    // another reason leaves threw false.
    try {
      Host::start(other);
    } catch (const UsageError& e) {
      threw = std::string(e.what()).find("other options") != std::string::npos;
    }
    check.expect(threw, "other options are refused");
    return check.exitCode();
  });
  EXPECT_TRUE(r.ok()) << r.output;
}

TEST(Configurations, AChildThatFailsIsReported) {
  ChildResult r = runIsolated([] {
    ChildChecks check;
    check.expect(false, "deliberately false");
    return check.exitCode();
  });
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.output, HasSubstr("check failed: deliberately false"));
  // The lambda names its return type because a body that only throws would be deduced as void. The
  // code 99 tells an escaped exception from a failed check, which gives 1.
  ChildResult thrown = runIsolated([]() -> int { throw UsageError("bad"); });
  EXPECT_EQ(thrown.exitCode, 99);
}

}  // namespace
}  // namespace voqhost
