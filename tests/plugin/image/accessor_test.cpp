// The accessor shape every property and method of the image classes follows, on a host
// class of the test whose properties are made from NSImage's own accessors: an empty
// handle gives zero values without an exception, a full one forwards, an NSException
// becomes a host exception and a C++ exception one of the catch-all's.
#include <gmock/gmock.h>

#include <new>

#include "appkit/ns_image.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_string.h"
#include "frame/class_registration.h"
#include "frame/handle_property.h"
#include "image/accessor.h"
#include "image/handle_ownership.h"
#include "image/string_constant_getters.h"
#include "plugin/test_host.h"

// The accessors take this record by reference as a template argument, so it needs static storage.
// The property table below binds only to the object itself; its contents are filled in by
// RegisterAccessorTestClass.
REALclassDefinition gAccessorTestClass;

namespace {

using voqhost::HostObject;

// The rows after Handle cover one kind of value each, Boolean, Integer and String, since each kind
// is converted differently between host and AppKit.
REALproperty gProperties[] = {
    voq::HandleProperty(),
    {.name = "flipped",
     .type = "Boolean",
     .flags = 0x6,
     .getter = proc(voq::HandleGetter<gAccessorTestClass, &NSImage::isFlipped>),
     .setter = proc(voq::HandleSetter<gAccessorTestClass, &NSImage::setFlipped>)},
    {.name = "cacheMode",
     .type = "Integer",
     .flags = 0x6,
     .getter = proc(voq::HandleGetter<gAccessorTestClass, &NSImage::cacheMode>),
     .setter = proc(voq::HandleSetter<gAccessorTestClass, &NSImage::setCacheMode>)},
    {.name = "accessibilityDescription",
     .type = "String",
     .flags = 0x6,
     .getter = proc(voq::HandleGetter<gAccessorTestClass, &NSImage::accessibilityDescription>),
     .setter = proc(voq::HandleSetter<gAccessorTestClass, &NSImage::setAccessibilityDescription>)},
};

// The object owns what its handle holds, so the tests below do not release their images. The
// release runs inside the guard because an NSException raised by it must not unwind into the host
// that called the destructor.
void DestroyAccessorTest(REALobject object) {
  voq::NSExceptionGuard(
      [&] { voq::ReleaseHandle(object, ClassData<voq::HandleData>(object, gAccessorTestClass)); });
}

bool RegisterAccessorTestClass() {
  // SetUp runs before each test, but the static initialiser runs once per process, so the class is
  // registered a single time. A failed first attempt is remembered and fails the later tests too.
  static const bool registered = [] {
    // The record must be complete before it is registered. dataSize reserves the HandleData that
    // the destructor and the accessors look up through this same record.
    gAccessorTestClass = {.version = kPreparedRecordVersion,
                          .name = "VOQAccessorTest",
                          .dataSize = sizeof(voq::HandleData),
                          .destructor = DestroyAccessorTest,
                          .properties = gProperties,
                          .propertyCount = std::size(gProperties),
                          .flags = kFlagConsole};
    return voq::MyREALRegisterClass(&gAccessorTestClass);
  }();
  return registered;
}

class Accessors : public voqtest::StaticPluginTest {
 protected:
  void SetUp() override {
    // The base class goes first, because registering the class needs the host to be in place.
    StaticPluginTest::SetUp();
    ASSERT_TRUE(RegisterAccessorTestClass());
  }
};

// Getters answer false, 0 and an empty text; setters drop their value. Neither may leave an
// exception pending, since an object without a handle is an ordinary state and not an error.
TEST_F(Accessors, AnEmptyHandleGivesZeroValuesAndIgnoresSetters) {
  HostObject object = host().newInstance("VOQAccessorTest");
  EXPECT_FALSE(object.get("flipped").boolean());
  EXPECT_EQ(object.get("cacheMode").integer(), 0);
  EXPECT_EQ(object.get("accessibilityDescription").text(), "");
  object.set("flipped", true);
  object.set("cacheMode", 2L);
  object.set("accessibilityDescription", "ignored");
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(Accessors, AFullHandleForwardsBothWays) {
  HostObject object = host().newInstance("VOQAccessorTest");
  NSImage* image = NSImage::alloc()->init();
  // From here on the host object owns the image's only reference. The pointer stays usable in the
  // test for as long as object lives.
  object.set("Handle", static_cast<long>(reinterpret_cast<intptr_t>(image)));
  object.set("flipped", true);
  object.set("cacheMode", 2L);
  object.set("accessibilityDescription", "a caption");
  EXPECT_TRUE(image->isFlipped());
  EXPECT_EQ(image->cacheMode(), NSImageCacheBySize);
  EXPECT_EQ(image->accessibilityDescription()->utf8(), "a caption");
  // The raw value is compared, as boolean() could hide a true that is stored as something other
  // than 1.
  EXPECT_EQ(object.get("flipped").rawBoolean(), 1);
  EXPECT_EQ(object.get("cacheMode").integer(), 2);
  EXPECT_EQ(object.get("accessibilityDescription").text(), "a caption");
  // The image is already flipped at this point, so what this step shows is that a raw 2 is not
  // taken for false.
  object.set("flipped", voqhost::Value::rawBoolean(2));
  EXPECT_TRUE(image->isFlipped()) << "any non-zero Boolean is true";
  object.set("flipped", false);
  EXPECT_FALSE(image->isFlipped());
}

// A Boolean getter reads what AppKit answers: false as 0, any true as the host's 1.
TEST_F(Accessors, ABooleanGetterReadsFalseAndTrue) {
  HostObject object = host().newInstance("VOQAccessorTest");
  NSImage* image = NSImage::alloc()->init();
  object.set("Handle", static_cast<long>(reinterpret_cast<intptr_t>(image)));
  struct Row {
    BOOL inAppKit;
    int read;
  };
  // The last row starts from 2 in AppKit and expects 1, so a getter that handed the value on
  // unchanged would fail. NO stands before and after YES to show that a true does not stick.
  const Row rows[] = {{NO, 0}, {YES, 1}, {NO, 0}, {static_cast<BOOL>(2), 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.inAppKit));
    // Setting the image directly keeps the host's setter out of it, so a wrong result can only
    // come from the reading side.
    image->setFlipped(row.inAppKit);
    EXPECT_EQ(object.get("flipped").rawBoolean(), row.read);
  }
}

TEST_F(Accessors, ExceptionsBecomeHostExceptions) {
  HostObject object = host().newInstance("VOQAccessorTest");
  NSImage* image = NSImage::alloc()->init();
  object.set("Handle", static_cast<long>(reinterpret_cast<intptr_t>(image)));
  ::testing::internal::CaptureStderr();
  // raise() leaves the lambda before it produces a result; the 0 checked below is the zero value
  // that HandleAccessor supplies in its place.
  int fromAppKit =
      voq::HandleAccessor<NSImage>(object.get(), gAccessorTestClass, [](NSImage*) -> int {
        NSException::exceptionWithName_reason_userInfo(CFSTR("VOQTest"), CFSTR("refused"), nullptr)
            ->raise();
      });
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(fromAppKit, 0);
  if (voqtest::WithCompanion()) {
    // Taking the exception also clears it, so the C++ case below starts with nothing pending.
    EXPECT_EQ(takeException().message, "refused");
  } else {
    EXPECT_FALSE(host().exceptionPending()) << "without the companion it is only logged";
  }
  // Here the exception is a C++ one and goes through the variant with a pool. The host exception
  // is expected with or without the companion, unlike the NSException above.
  int fromCxx = voq::HandleAccessorWithPool<NSImage>(
      object.get(), gAccessorTestClass, [](NSImage*) -> int { throw std::bad_alloc(); });
  EXPECT_EQ(fromCxx, 0);
  voqhost::RaisedException raised = takeException();
  EXPECT_EQ(raised.className, "OutOfMemoryException");
  EXPECT_EQ(raised.message, "Failed to allocate memory.");
}

// The string-constant getters (image names, property keys) give an empty string where
// the system lacks the constant.
TEST_F(Accessors, StringConstantsThatAreAbsentOrNil) {
  // Two kinds of absence are covered: no address at all, where the constant's symbol is missing,
  // and a valid address whose constant is nil. Both must give a null host string.
  NSString* const missingValue = nullptr;
  EXPECT_EQ(voq::StringConstantRB(nullptr), nullptr);
  EXPECT_EQ(voq::StringConstantRB(&missingValue), nullptr);
  NSString* const present = CFSTR("NSComputer");
  voqhost::HostString text = voqhost::HostString::adopt(voq::StringConstantRB(&present));
  EXPECT_EQ(text.utf8(), "NSComputer");
}

}  // namespace
