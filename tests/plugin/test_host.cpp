#include "plugin/test_host.h"

#include <cstdlib>
#include <sstream>

#include "frame/host/host_function.h"
#include "frame/host_version.h"
#include "objc/class.h"

namespace voqtest {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace

std::optional<double> HostVersion() {
  std::string text = environment("VOQ_TEST_HOST_VERSION");
  if (text.empty()) return 2013.04;
  if (text == "none") return std::nullopt;
  return std::stod(text);
}

bool WithCompanion() { return environment("VOQ_TEST_COMPANION") != "0"; }

voqhost::Options OptionsFromEnvironment() {
  voqhost::Options options;
  options.version = HostVersion();
  options.companion = WithCompanion();
  std::stringstream hidden(environment("VOQ_TEST_HIDE"));
  for (std::string name; std::getline(hidden, name, ',');) {
    if (!name.empty()) options.hidden.insert(name);
  }
  if (std::string kind = environment("VOQ_TEST_KIND"); !kind.empty()) {
    auto parsed = voqhost::parseAppKind(kind);
    if (!parsed) throw voqhost::UsageError("VOQ_TEST_KIND " + kind + " is no kind of application");
    options.kind = *parsed;
  }
  if (std::string pictures = environment("VOQ_TEST_PICTURES"); !pictures.empty()) {
    auto parsed = voqhost::parsePictureStorage(pictures);
    if (!parsed) throw voqhost::UsageError("VOQ_TEST_PICTURES " + pictures + " is no storage");
    options.pictures = *parsed;
  }
  return options;
}

namespace {
std::vector<voqhost::LoadResult>& loads() {
  static std::vector<voqhost::LoadResult> results;
  return results;
}
}  // namespace

voqhost::Host& HostWithPlugins() {
  static voqhost::Host& host = []() -> voqhost::Host& {
    voqhost::Host& h = voqhost::Host::start(OptionsFromEnvironment());
    loads() = h.loadDefaultPlugins();
    for (const voqhost::LoadResult& loaded : loads()) {
      if (!loaded.ok) ADD_FAILURE() << "cannot load " << loaded.path << ": " << loaded.error;
    }
    return h;
  }();
  return host;
}

std::optional<voqhost::LoadResult> LoadOf(const std::string& path) {
  HostWithPlugins();
  for (const voqhost::LoadResult& loaded : loads()) {
    if (loaded.path == path) return loaded;
  }
  return std::nullopt;
}

voqhost::Host& HostForInternals() {
  static voqhost::Host& host = []() -> voqhost::Host& {
    voqhost::Host& h = voqhost::Host::start(OptionsFromEnvironment());
    if (WithCompanion()) {
      voqhost::LoadResult loaded = h.loadCompanion();
      if (!loaded.ok) ADD_FAILURE() << "cannot load the companion: " << loaded.error;
    }
    voq::setHostResolver(voqhost::Host::resolver());
    voq::setHostVersion(h.options().version.value_or(0.0));
    return h;
  }();
  return host;
}

void BookKeeping::SetUp() {
  host().clearFaults();
  before_ = host().books();
  liveObjectsBefore_ = objc::totalLiveObjects();
  pool_.emplace();
}

void BookKeeping::TearDown() {
  pool_.reset();
  if (auto e = host().takeException())
    ADD_FAILURE() << "untaken " << e->className << ": " << e->message;
  EXPECT_EQ(voqhost::Host::unbalanced(before_, host().books()), "");
  EXPECT_EQ(objc::totalLiveObjects(), liveObjectsBefore_) << objc::liveObjectReport();
  EXPECT_TRUE(host().faults().empty()) << joined(host().faults());
}

voqhost::RaisedException BookKeeping::takeException() {
  std::optional<voqhost::RaisedException> raised = host().takeException();
  if (!raised) {
    ADD_FAILURE() << "no exception was raised";
    return {};
  }
  return std::move(*raised);
}

}  // namespace voqtest
