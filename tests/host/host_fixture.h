// One host per test binary, with the two test plug-ins loaded; every test checks that
// it gave back every reference, took every exception and misused nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/api/host.h"

namespace voqhost::testing {

inline Host& testHost() {
  static Host& host = []() -> Host& {
    Host& h = Host::start();
    LoadResult modern = h.load(VOQ_TEST_MODERN_PLUGIN);
    LoadResult legacy = h.load(VOQ_TEST_LEGACY_PLUGIN);
    if (!modern.ok || !legacy.ok) {
      ADD_FAILURE() << modern.error << " " << legacy.error;
    }
    return h;
  }();
  return host;
}

// An entry point as a plug-in gets it from the resolver (null when the host lacks it).
template <class F>
F entry(const char* name) {
  return reinterpret_cast<F>(Host::resolver()(name));
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host().clearFaults();
    before_ = host().books();
  }
  void TearDown() override {
    EXPECT_FALSE(host().exceptionPending()) << "an exception was left untaken";
    if (auto e = host().takeException()) ADD_FAILURE() << e->className << ": " << e->message;
    EXPECT_EQ(Host::unbalanced(before_, host().books()), "");
    EXPECT_TRUE(host().faults().empty()) << joined(host().faults());
  }
  static Host& host() { return testHost(); }
  // The faults recorded so far, which the test then expects and clears.
  std::vector<std::string> takeFaults() {
    auto f = host().faults();
    host().clearFaults();
    return f;
  }

  Books before_;
};

}  // namespace voqhost::testing
