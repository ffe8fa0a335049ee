// The host configuration a test process runs under, and a fixture that checks the
// books after every test. The configuration comes from the environment, so that one
// test binary runs once per host configuration, each in a process of its own:
//
//   VOQ_TEST_HOST_VERSION  "none" (no "REALGetRBVersion") or a version such as 2010.029
//   VOQ_TEST_COMPANION     "0" to run without the companion plug-in
//   VOQ_TEST_HIDE          entry-point names, separated by commas, that resolve to null
//   VOQ_TEST_KIND          "desktop", "console", "web" or "none": the kind of application
//   VOQ_TEST_PICTURES      the pictures' storage: "gworld32", "gworld24", "gworld16",
//                          "gworld8", "console" or "modern" (default: by the kind)
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/host.h"
#include "objc/autorelease_pool.h"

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

// Every test: no host reference, host string or platform object left behind, no
// exception left untaken, no misuse of the host. Each test runs inside an autorelease
// pool of its own, drained before the books are read.
class BookKeeping : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual voqhost::Host& host() = 0;

  // The exception the last call raised; fails the test when there is none.
  voqhost::RaisedException takeException();

 private:
  voqhost::Books before_;
  long liveObjectsBefore_ = 0;
  std::optional<objc::AutoreleasePool> pool_;
};

class PluginTest : public BookKeeping {
 protected:
  voqhost::Host& host() override { return HostWithPlugins(); }
};

class InternalsTest : public BookKeeping {
 protected:
  voqhost::Host& host() override { return HostForInternals(); }
};

}  // namespace voqtest
