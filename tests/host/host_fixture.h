// One host per test binary, with the two test plug-ins loaded; every test checks the
// books (support/host_books.h): it gave back every reference, took every exception and
// misused nothing.
#pragma once

#include <gtest/gtest.h>

#include "host/api/host.h"
#include "support/host_books.h"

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

class HostTest : public voq::test::HostBooksTest {
 protected:
  Host& host() const override { return testHost(); }
};

}  // namespace voqhost::testing
