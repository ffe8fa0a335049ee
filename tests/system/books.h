// A fixture that checks the books: every platform object made during a test (and
// not made immortal) is gone once the test's autorelease pool has been released.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "objc/objc.h"

namespace voq::test {

class BooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    baseline_ = objc::totalLiveObjects();
    pool_.emplace();
  }
  void TearDown() override {
    pool_.reset();
    EXPECT_EQ(objc::totalLiveObjects(), baseline_) << objc::liveObjectReport();
  }

 private:
  long baseline_ = 0;
  std::optional<objc::AutoreleasePool> pool_;
};

}  // namespace voq::test
