// NSException raised and caught as C++ exceptions, and NSLog's line format.
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "corefoundation/cf_string.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_log.h"
#include "foundation/ns_string.h"
#include "support/books.h"

namespace {

// Adds a field to NSException so that a test can check that both the dynamic type and the extra
// data survive being thrown and caught through a base class pointer. The constructor is protected,
// so instances are made with alloc().
class TestImageException : public NSException {
  VOQ_DECLARE_CLASS(TestImageException)
 public:
  int code = 0;

 protected:
  TestImageException() = default;
  ~TestImageException() override = default;
};

}  // namespace

// The unnamed namespace is closed before this line and reopened after it, so the macro expands at
// global scope, where the class is still visible.
VOQ_DEFINE_CLASS(TestImageException, NSException)

namespace {

NSString* S(const char* utf8) { return NSString::stringWithUTF8String(utf8); }

using Exceptions = voq::test::BooksTest;

TEST_F(Exceptions, RaiseAndCatch) {
  // raise() throws a pointer, so control is expected to leave through the handler, whose return
  // skips the FAIL at the end.
  try {
    NSException::exceptionWithName_reason_userInfo(NSRangeException, S("index 5 beyond bounds"),
                                                   nullptr)
        ->raise();
  } catch (NSException* e) {
    EXPECT_TRUE(e->name()->isEqualToString(S("NSRangeException")));
    EXPECT_EQ(e->reason()->utf8(), "index 5 beyond bounds");
    EXPECT_EQ(e->userInfo(), nullptr);
    // The description is the reason when there is one; NameAndReasonAreCopied covers the fallback
    // to the name.
    EXPECT_EQ(e->descriptionText(), "index 5 beyond bounds");
    return;
  }
  FAIL() << "not raised";
}

TEST_F(Exceptions, RaiseFormatAndStandardNames) {
  struct Name {
    NSString* name;
    const char* text;
  };
  for (Name n :
       {Name{NSGenericException, "NSGenericException"}, Name{NSRangeException, "NSRangeException"},
        Name{NSInvalidArgumentException, "NSInvalidArgumentException"},
        Name{NSMallocException, "NSMallocException"}}) {
    EXPECT_EQ(n.name->utf8(), n.text);
    EXPECT_EQ(n.name->retainCount(), NSUInteger(UINTPTR_MAX));  // immortal constants
    try {
      // One format takes a C string, an int and an object, so the arguments must be read in order
      // with the right type for each.
      NSException::raise_format(n.name, "%s %d of %@", "item", 3, S("list"));
    } catch (NSException* e) {
      // Compares pointers, not text: a constant name comes back as the same object.
      EXPECT_EQ(e->name(), n.name);
      EXPECT_EQ(e->reason()->utf8(), "item 3 of list");
    }
  }
}

TEST_F(Exceptions, SubclassesAreCaughtAsNSException) {
  try {
    // alloc() returns an owned object. The autorelease before raise() hands it to the pool, so the
    // handler gets a live exception without having to release it.
    TestImageException* e = TestImageException::alloc();
    e->initWithName_reason_userInfo(NSGenericException, S("decoder failed"), nullptr);
    e->code = 7;
    e->autorelease();
    e->raise();
  } catch (NSException* e) {
    // The check must stop the test on failure, since the static_cast below does not verify the
    // type.
    ASSERT_TRUE(e->isKindOfClass(TestImageException::classObject()));
    EXPECT_EQ(static_cast<TestImageException*>(e)->code, 7);
  }
}

TEST_F(Exceptions, OtherExceptionsPassThroughAnNSExceptionHandler) {
  // Set in the outer handler, to prove that the C++ exception went past the NSException handler
  // and did not vanish on the way.
  bool sawRuntimeError = false;
  try {
    try {
      throw std::runtime_error("not ours");
    } catch (NSException*) {
      FAIL();
    }
  } catch (const std::runtime_error&) {
    sawRuntimeError = true;
  }
  EXPECT_TRUE(sawRuntimeError);
}

TEST_F(Exceptions, NameAndReasonAreCopied) {
  // A mutable string is used so that changing it after creation would show through if the
  // exception had kept a reference to it.
  NSMutableString* reason = NSMutableString::stringWithString(S("before"));
  NSException* e =
      NSException::exceptionWithName_reason_userInfo(NSGenericException, reason, nullptr);
  reason->setString(S("after"));
  EXPECT_EQ(e->reason()->utf8(), "before");
  // A null reason is allowed, and the description then falls back to the name.
  NSException* bare =
      NSException::exceptionWithName_reason_userInfo(S("OnlyAName"), nullptr, nullptr);
  EXPECT_EQ(bare->descriptionText(), "OnlyAName");
}

// Takes a plain function pointer, so the lambdas passed in can't capture anything and build their
// strings themselves. The body must not throw, or the capture of stderr would stay switched on.
std::string logged(void (*body)()) {
  testing::internal::CaptureStderr();
  body();
  return testing::internal::GetCapturedStderr();
}

// The message of one NSLog line after checking its prefix,
// "YYYY-MM-DD HH:MM:SS.mmm ns_exception_test[pid:tid] "; "<bad prefix>" otherwise.
std::string message(const std::string& line) {
  // A 'd' stands for any digit; other characters must match exactly.
  const std::string stamp = "dddd-dd-dd dd:dd:dd.ddd ";
  const std::string bad = "<bad prefix> " + line;
  // Must come before the loop, which indexes line up to the length of the stamp.
  if (line.size() < stamp.size()) return bad;
  for (size_t i = 0; i < stamp.size(); ++i)
    if (stamp[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != stamp[i])
      return bad;
  std::string rest = line.substr(stamp.size());
  const std::string process = "ns_exception_test[";
  // rfind with position 0 tries just the start of the string, so this is a prefix test.
  if (rest.rfind(process, 0) != 0) return bad;
  size_t i = process.size();
  // Remembers where the process id starts; if i has not moved past it, there were no digits.
  size_t digits = i;
  while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i;
  if (i == digits || i >= rest.size() || rest[i] != ':') return bad;
  // Steps over the colon first. The thread id may be hexadecimal, so "ns_exception_test[412:1a3f]
  // hi" yields "hi".
  size_t hex = ++i;
  while (i < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i]))) ++i;
  // i may have reached the end of rest here; compare accepts that position and reports a mismatch.
  if (i == hex || rest.compare(i, 2, "] ") != 0) return bad;
  return rest.substr(i + 2);
}

TEST_F(Exceptions, NSLogLineFormat) {
  std::string line = logged([] {
    NSException* e =
        NSException::exceptionWithName_reason_userInfo(NSRangeException, S("bad index"), nullptr);
    NSLog(CFSTR("A %@: %@, Info: %@\n"), e->name(), e->reason(), cf::object(e->userInfo()));
  });
  EXPECT_EQ(message(line), "A NSRangeException: bad index, Info: (null)\n");  // not doubled

  // A newline is added when the message has none; a format that is nil logs "(null)".
  EXPECT_EQ(message(logged([] { NSLog("%d apples", 3); })), "3 apples\n");
  // The cast selects the overload that takes a string object, since NSLog also accepts C strings.
  EXPECT_EQ(message(logged([] { NSLog(static_cast<NSString*>(nullptr)); })), "(null)\n");
  EXPECT_EQ(message(logged([] { NSLog("%@ and %s", S("caf\xC3\xA9"), "b"); })),
            "caf\xC3\xA9 and b\n");
}

}  // namespace
