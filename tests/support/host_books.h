// The books of a test that uses the host run time: besides the platform's books
// (support/books.h), no host reference or host string left behind, no host exception
// left untaken and no misuse of the host recorded. A fixture names its host:
//
//   class PluginTest : public voq::test::HostBooksTest {
//    protected:
//     voqhost::Host& host() const override { return HostWithPlugins(); }
//   };
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/api/host.h"
#include "support/books.h"

namespace voq::test {

class HostBooksTest : public BooksTest {
 protected:
  // The host the test runs in (a process-wide one, so also for const helpers).
  virtual voqhost::Host& host() const = 0;

  void SetUp() override {
    host().clearFaults();
    before_ = host().books();
    BooksTest::SetUp();
  }
  void TearDown() override {
    BooksTest::TearDown();
    if (auto e = host().takeException()) {
      ADD_FAILURE() << "an exception was left untaken: " << e->className << ": " << e->message;
    }
    EXPECT_EQ(voqhost::Host::unbalanced(before_, host().books()), "");
    EXPECT_TRUE(host().faults().empty()) << joined(host().faults());
  }

  // The exception the last call raised; fails the test when there is none.
  voqhost::RaisedException takeException() {
    std::optional<voqhost::RaisedException> raised = host().takeException();
    if (!raised) {
      ADD_FAILURE() << "no exception was raised";
      return {};
    }
    return std::move(*raised);
  }

  // The misuse recorded so far, which the test then expects; the record is cleared.
  std::vector<std::string> takeFaults() {
    std::vector<std::string> faults = host().faults();
    host().clearFaults();
    return faults;
  }

  // The host's books when the test began.
  voqhost::Books before_;

 private:
  static std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }
};

}  // namespace voq::test
