// The kind of host application, asked of hosts of every kind. Each host runs in a
// process of its own: the flags are process-wide and never reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/host_kind.h"
#include "frame/rb/host_function.h"
#include "host/api/host.h"
#include "host/api/isolated_process.h"

namespace {

using voqhost::AppKind;

struct KindCase {
  const char* what;
  AppKind kind;
  std::vector<std::string> applicationClasses;  // empty: the kind's own class
  bool desktop, console;
};

const KindCase kCases[] = {
    {"desktop", AppKind::Desktop, {}, true, false},
    {"console", AppKind::Console, {}, false, true},
    {"web", AppKind::Web, {}, false, true},
    {"desktop and console", AppKind::Desktop, {"Application", "ConsoleApplication"}, true, false},
    {"console and web", AppKind::Console, {"ConsoleApplication", "WebApplication"}, false, true},
    {"none", AppKind::None, {}, false, false},
};

class HostKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(HostKind, IsDetectedFromTheApplicationClasses) {
  const KindCase& c = GetParam();
  voqhost::ChildResult result = voqhost::runIsolated([&] {
    voqhost::Options options;
    options.kind = c.kind;
    options.applicationClasses = c.applicationClasses;
    options.companion = false;
    voqhost::Host& host = voqhost::Host::start(options);
    voq::setHostResolver(voqhost::Host::resolver());
    voqhost::ChildChecks check;
    voq::DetectHostKind();
    check.expectEq(voq::IsDesktop, c.desktop, "IsDesktop");
    check.expectEq(voq::IsConsole, c.console, "IsConsole");
    check.expectEq(host.calls("pluginObjectType"), 3L, "all three classes are asked for");
    voq::DetectHostKind();
    const bool found = c.desktop || c.console;
    check.expectEq(host.calls("pluginObjectType"), found ? 3L : 6L,
                   "asked again only while nothing was found");
    return check.exitCode();
  });
  EXPECT_TRUE(result.ok()) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostKind, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.what;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
});

}  // namespace
