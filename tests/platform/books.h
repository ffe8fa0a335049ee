// A fixture that checks the books: every platform object made during a test is gone
// when the test's autorelease pool has been released.
#pragma once

#include <gtest/gtest.h>

#include "objc/objc.h"

class BooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startObjects_ = objc::totalLiveObjects();
    pool_ = NSAutoreleasePool::alloc()->init();
  }
  void TearDown() override {
    pool_->release();
    EXPECT_EQ(objc::totalLiveObjects(), startObjects_) << objc::liveObjectReport();
  }

 private:
  NSAutoreleasePool* pool_ = nullptr;
  long startObjects_ = 0;
};
