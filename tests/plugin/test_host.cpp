#include "plugin/test_host.h"

#include <cstdlib>
#include <sstream>

#include "corefoundation/cf_dictionary.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_exception.h"
#include "frame/class_registration.h"
#include "frame/host_version.h"
#include "frame/plugin_classes.h"
#include "frame/rb/host_function.h"
#include "objc/message.h"

namespace voqtest {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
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

voqhost::Host& HostWithStaticPlugin() {
  static voqhost::Host& host = []() -> voqhost::Host& {
    voqhost::Host& h = HostForInternals();
    voq::FixConsoleFlags(&voq::NSImageVOQClass);
    voq::FixConsoleFlags(&voq::NSImageRepVOQClass);
    voq::FixConsoleFlags(&voq::NSBitmapImageRepVOQClass);
    for (REALclassDefinition* cls : voq::ClassesInRegistrationOrder()) {
      if (!voq::MyREALRegisterClass(cls)) ADD_FAILURE() << "cannot register " << cls->name;
    }
    return h;
  }();
  return host;
}

REALobjectStruct* RegisteredHostObject(NSObject* object) {
  Class exceptions = NSException::classObject();
  constexpr SEL kRegistry = "GetInstancesDictionaryVOQ";
  if (!exceptions->respondsToSelector(kRegistry)) return nullptr;
  auto registry = objc::sendClass<CFMutableDictionaryRef>(exceptions, kRegistry);
  if (!registry) return nullptr;
  return static_cast<REALobjectStruct*>(const_cast<void*>(CFDictionaryGetValue(registry, object)));
}

}  // namespace voqtest
