// The host configuration a test process runs under, and the fixtures of the plug-in's
// tests, which check the books after every test (support/host_books.h). The
// configuration comes from the environment, so that one test binary runs once per host
// configuration, each in a process of its own:
//
//   VOQ_TEST_HOST_VERSION  "none" (no "REALGetRBVersion") or a version such as 2010.029
//   VOQ_TEST_COMPANION     "0" to run without the companion plug-in
//   VOQ_TEST_HIDE          entry-point names, separated by commas, that resolve to null
//   VOQ_TEST_KIND          "desktop", "console", "web" or "none": the kind of application
//   VOQ_TEST_PICTURES      the pictures' storage: "gworld32", "gworld24", "gworld16",
//                          "gworld8", "console" or "modern" (default: by the kind)
#pragma once

#include <optional>
#include <string>

#include "host/api/host.h"
#include "support/host_books.h"

class NSObject;

namespace voqtest {

voqhost::Options OptionsFromEnvironment();
std::optional<double> HostVersion();  // of the configuration
bool WithCompanion();

// Starts the host and loads the plug-ins (the companion first when the configuration
// has it) as the host loads them.
voqhost::Host& HostWithPlugins();
// What loading the plug-in at `path` gave; nothing when it was not loaded.
std::optional<voqhost::LoadResult> LoadOf(const std::string& path);

// Starts the host, loads the companion when the configuration has it, and binds the
// plug-in's static library to the host's resolver and version, as the entry does.
voqhost::Host& HostForInternals();

// HostForInternals with the six classes of the plug-in's static library registered, so
// that its functions meet their own records; the shared library is not loaded.
voqhost::Host& HostWithStaticPlugin();

// The host object the companion's instance registry records for an AppKit object; null
// when it records none, and without the companion (which owns the registry).
REALobjectStruct* RegisteredHostObject(NSObject* object);

class PluginTest : public voq::test::HostBooksTest {
 protected:
  voqhost::Host& host() const override { return HostWithPlugins(); }
};

class InternalsTest : public voq::test::HostBooksTest {
 protected:
  voqhost::Host& host() const override { return HostForInternals(); }
};

class StaticPluginTest : public voq::test::HostBooksTest {
 protected:
  voqhost::Host& host() const override { return HostWithStaticPlugin(); }
};

}  // namespace voqtest
