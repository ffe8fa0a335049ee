// The books of a test: every platform object made during it (and not made immortal) is
// gone once its autorelease pool has been released. Each test runs inside a pool of
// its own, released before the books are read. HostBooksTest (support/host_books.h)
// adds the host's books.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "objc/objc.h"

namespace voq::test {

class BooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveObjectsBefore_ = objc::totalLiveObjects();
    pool_.emplace();
  }
  void TearDown() override {
    pool_.reset();
    EXPECT_EQ(objc::totalLiveObjects(), liveObjectsBefore_) << objc::liveObjectReport();
  }

 private:
  long liveObjectsBefore_ = 0;
  std::optional<objc::AutoreleasePool> pool_;
};

}  // namespace voq::test
