// Host exceptions raised by the plug-in, read back from the real host: the fixed
// messages byte for byte, the catch-all table row by row, the NSException guard with
// and without the companion, and the out-of-memory message of memory blocks. Runs with
// and without the companion plug-in.
#include <gmock/gmock.h>

#include <climits>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "corefoundation/cf_string.h"
#include "foundation/ns_exception.h"
#include "frame/companion.h"
#include "frame/host_exceptions.h"
#include "frame/nsexception_guard.h"
#include "frame/rb/rb_entry_points.h"
#include "frame/standard_exceptions.h"
#include "plugin/test_host.h"

namespace {

using ::testing::HasSubstr;
using voqtest::InternalsTest;

class ErrorReporting : public InternalsTest {};

struct BoundsCase {
  long long value, minimum, limit;
  const char* parameter;
  const char* method;
  const char* message;
};

TEST_F(ErrorReporting, OutOfBoundsMessages) {
  const BoundsCase cases[] = {
      {5, 0, 3, "index", "RepresentationWidth",
       "Parameter index to method RepresentationWidth is too big. Range is 0 to 2, but value is "
       "5."},
      {-1, 0, 3, "index", "RepresentationWidth",
       "Parameter index to method RepresentationWidth is too small. Range is 0 to 2, but value is "
       "-1."},
      {0, 0, 0, "index", "", "Parameter index  is too big. Range is 0 to -1, but value is 0."},
      {7, 0, 2, nullptr, nullptr, "Parameter ?  is too big. Range is 0 to 1, but value is 7."},
      {LLONG_MIN, LLONG_MIN + 1, LLONG_MIN, "n", "m",
       "Parameter n to method m is too small. Range is -9223372036854775807 to "
       "9223372036854775807, but value is -9223372036854775808."},
  };
  for (const BoundsCase& c : cases) {
    voq::RaiseOutOfBoundsException(c.value, c.minimum, c.limit, c.parameter, c.method);
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, "OutOfBoundsException");
    EXPECT_EQ(raised.message, c.message);
    EXPECT_EQ(raised.errorNumber, 0);
  }
}

TEST_F(ErrorReporting, RaiseExceptionNamesItsClassAndMessage) {
  voq::RaiseException("UnsupportedOperationException",
                      "Constructor called too often. Object is already initialized.");
  voqhost::RaisedException raised = takeException();
  EXPECT_EQ(raised.className, "UnsupportedOperationException");
  EXPECT_EQ(raised.message, "Constructor called too often. Object is already initialized.");
  EXPECT_EQ(raised.object.get("ErrorNumber").integer(), 0);
  EXPECT_EQ(raised.object.get("Message").string().encoding(), voqhost::kEncodingASCII);
}

TEST_F(ErrorReporting, AnUnknownClassFallsBackToRuntimeException) {
  voq::RaiseException("NoSuchExceptionClass", "lost");
  voqhost::RaisedException raised = takeException();
  EXPECT_EQ(raised.className, "RuntimeException");
  EXPECT_EQ(raised.message, "lost");
}

TEST_F(ErrorReporting, NullAndEmptyMessagesGiveANilMessage) {
  for (const char* message : {static_cast<const char*>(nullptr), ""}) {
    voq::RaiseException("NilObjectException", message);
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, "NilObjectException");
    EXPECT_FALSE(raised.object.get("Message").string()) << "nil, not an empty string";
  }
}

// The catch-all, row by row of its table.
struct CatchRow {
  const char* what;
  void (*thrower)();
  const char* className;
  const char* message;
};

const CatchRow kCatchRows[] = {
    {"bad_alloc", [] { throw std::bad_alloc(); }, "OutOfMemoryException",
     "Failed to allocate memory."},
    {"range_error", [] { throw std::range_error("range"); }, "OutOfBoundsException", "range"},
    {"out_of_range", [] { throw std::out_of_range("out"); }, "OutOfBoundsException", "out"},
    {"overflow_error", [] { throw std::overflow_error("over"); }, "OutOfBoundsException", "over"},
    {"underflow_error", [] { throw std::underflow_error("under"); }, "OutOfBoundsException",
     "under"},
    {"logic_error", [] { throw std::logic_error("logic"); }, "RuntimeException", "logic"},
    {"length_error", [] { throw std::length_error("too long"); }, "RuntimeException", "too long"},
    {"runtime_error", [] { throw std::runtime_error("run"); }, "RuntimeException", "run"},
    {"bad_cast", [] { throw std::bad_cast(); }, "IllegalCastException", "std::bad_cast"},
    {"exception", [] { throw std::exception(); }, "RuntimeException", "std::exception"},
    {"int", [] { throw 42; }, "RuntimeException", "Sorry, but there was an unnamed C++ Exception."},
    {"NSException",
     [] {
       NSException::exceptionWithName_reason_userInfo(CFSTR("X"), CFSTR("y"), nullptr)->raise();
     },
     "RuntimeException", "Sorry, but there was an unnamed C++ Exception."},
};

class CatchAll : public ErrorReporting, public ::testing::WithParamInterface<CatchRow> {};

TEST_P(CatchAll, RaisesTheClassOfItsRow) {
  const CatchRow& row = GetParam();
  int result = voq::CatchStandardExceptions([&]() -> int {
    row.thrower();
    return 1;
  });
  EXPECT_EQ(result, 0);
  voqhost::RaisedException raised = takeException();
  EXPECT_EQ(raised.className, row.className);
  EXPECT_EQ(raised.message, row.message);
}

INSTANTIATE_TEST_SUITE_P(Rows, CatchAll, ::testing::ValuesIn(kCatchRows),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ErrorReporting, CatchAllPassesResultsThrough) {
  EXPECT_EQ(voq::CatchStandardExceptions([] { return 7; }), 7);
  EXPECT_FALSE(host().exceptionPending());
}

// The NSException guard.
NSException* testException() {
  return NSException::exceptionWithName_reason_userInfo(CFSTR("VOQTestException"),
                                                        CFSTR("the reason"), nullptr);
}

TEST_F(ErrorReporting, GuardLogsAnNSExceptionAndRaisesItThroughTheCompanion) {
  ::testing::internal::CaptureStderr();
  int result = voq::NSExceptionGuard([]() -> int { testException()->raise(); });
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 0);
  EXPECT_THAT(log, HasSubstr("] A VOQTestException: the reason, Info: (null)\n"));
  if (voqtest::WithCompanion()) {
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, "NSExceptionVOQ");
    EXPECT_TRUE(raised.object.isA("RuntimeException"));
    EXPECT_EQ(raised.message, "the reason");
  } else {
    EXPECT_FALSE(host().exceptionPending()) << "without the companion it is only logged";
  }
}

TEST_F(ErrorReporting, GuardCatchesSubclassesAndLessSpecificPointers) {
  Class subclass = objc::registerClass("VOQTestExceptionSubclass", NSException::classObject());
  NSException* special = objc::makeWithClass<NSException>(subclass)->initWithName_reason_userInfo(
      CFSTR("Special"), CFSTR("sub"), nullptr);
  ::testing::internal::CaptureStderr();
  voq::NSExceptionGuard([&] { special->raise(); });
  voq::NSExceptionGuard([] {
    NSObject* asObject = testException();
    asObject->retain();
    objc::keepRaisedObject(asObject);
    throw asObject;
  });
  std::string log = ::testing::internal::GetCapturedStderr();
  special->release();
  EXPECT_THAT(log, HasSubstr("A Special: sub, Info: (null)"));
  EXPECT_THAT(log, HasSubstr("A VOQTestException: the reason"));
  if (voqtest::WithCompanion()) {
    EXPECT_EQ(takeException().message, "the reason") << "the last one raised wins";
  }
}

TEST_F(ErrorReporting, GuardPassesOtherExceptionsAfterReleasingItsPool) {
  const size_t depth = NSAutoreleasePool::depth();
  const long strings = objc::liveInstances("NSString", true);
  EXPECT_THROW(voq::NSExceptionGuardWithPool([]() -> int {
                 NSString::stringWithUTF8String("temporary");
                 throw std::runtime_error("passes");
               }),
               std::runtime_error);
  EXPECT_EQ(NSAutoreleasePool::depth(), depth);
  EXPECT_EQ(objc::liveInstances("NSString", true), strings);

  NSObject* plain = NSObject::alloc()->init();
  try {
    voq::NSExceptionGuardWithPool([&] { throw plain; });
    ADD_FAILURE() << "a plain object passes the guard";
  } catch (NSObject* caught) {
    EXPECT_EQ(caught, plain) << "thrown on unchanged";
  }
  plain->release();
  EXPECT_EQ(NSAutoreleasePool::depth(), depth);
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(ErrorReporting, GuardWithPoolReleasesTemporariesAndKeepsTheResult) {
  const long strings = objc::liveInstances("NSString", true);
  long inside = 0;
  double result = voq::NSExceptionGuardWithPool([&] {
    NSString::stringWithUTF8String("temporary");
    inside = objc::liveInstances("NSString", true);
    return 2.5;
  });
  EXPECT_EQ(result, 2.5);
  EXPECT_EQ(inside, strings + 1);
  EXPECT_EQ(objc::liveInstances("NSString", true), strings);

  ::testing::internal::CaptureStderr();
  double failed = voq::NSExceptionGuardWithPool([]() -> double {
    NSString::stringWithUTF8String("temporary");
    testException()->raise();
  });
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failed, 0.0);
  EXPECT_EQ(objc::liveInstances("NSString", true), strings);
  if (voqtest::WithCompanion()) takeException();
}

TEST_F(ErrorReporting, CompanionMessagesAnswerOnlyWhenItIsLoaded) {
  EXPECT_EQ(voq::CompanionPrepareExceptions(), voqtest::WithCompanion());
  voqhost::HostObject made =
      voqhost::HostObject::adopt(voq::CompanionNewException(testException()));
  EXPECT_EQ(static_cast<bool>(made), voqtest::WithCompanion());
  if (made) {
    EXPECT_EQ(made.className(), "NSExceptionVOQ");
  }
  EXPECT_EQ(voq::CompanionNewException(nullptr), nullptr);
  EXPECT_EQ(voq::CompanionInstancesDictionary() != nullptr, voqtest::WithCompanion());
  // Messages this companion does not answer yet count as nil.
  EXPECT_EQ(voq::CompanionNewQTKitView(nullptr), nullptr);
  EXPECT_EQ(voq::CompanionWrapHostObject(nullptr), nullptr) << "no VOQREALobjectWrapper class";
}

// Memory blocks that cannot be made (all of them when the host has no "newMemoryBlock").
TEST_F(ErrorReporting, MemoryBlocksOrTheOutOfMemoryMessage) {
  const bool hostMakesBlocks = REALNewMemoryBlock.available();
  EXPECT_EQ(hostMakesBlocks, !host().options().hidden.count("newMemoryBlock"));
  std::vector<long long> failing = {0x7FFFFFFFLL, 0LL, -5LL, 0x100000000LL};
  void* data = nullptr;
  if (hostMakesBlocks) {
    voqhost::HostObject block = voqhost::HostObject::adopt(voq::NewMemoryBlockRB(10, &data));
    ASSERT_TRUE(block);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(block.bytes().size(), 10u);
  } else {
    failing.push_back(10);
  }
  for (long long bytes : failing) {
    EXPECT_EQ(voq::NewMemoryBlockRB(bytes, &data), nullptr);
    EXPECT_EQ(data, nullptr);
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, "OutOfMemoryException");
    EXPECT_EQ(raised.message,
              "Failed to allocate a memoryblock with " + std::to_string(bytes) + " bytes in size.");
  }
}

}  // namespace
