// NewCFObjectVOQ against Core Foundation wrapper classes of the test's own, in a host
// without the companion: a type whose class the host lacks falls back to CFObjectVOQ,
// and a class whose constructor writes no tag gives nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "bridge/cf_object_wrappers.h"
#include "corefoundation/cf_string.h"
#include "corefoundation/cf_url.h"
#include "frame/class_registration.h"
#include "frame/wrapper_data.h"
#include "plugin/bridge/test_uuid.h"
#include "plugin/test_host.h"

namespace {

using voqhost::HostObject;

// Gives back the reference the wrapper took. Word 0 is still null when an instance is refused
// before anything is stored in it, and CFRelease must not be given null.
void ReleaseWord0(REALobject object) {
  if (void* held = voq::WrappedObject(object)) CFRelease(held);
}

// The tag occupies the first four bytes of word 2, the last of the three words that dataSize
// reserves. Copying with memcpy avoids writing through a pointer of another type.
void WriteTag(REALobject object) {
  const uint32_t tag = 0x52424346;
  std::memcpy(voq::WrapperWords(object) + 2, &tag, sizeof tag);
}

REALclassDefinition gTagged{.version = kPreparedRecordVersion,
                            .name = "CFObjectVOQ",
                            .dataSize = 3 * sizeof(void*),
                            .constructor = WriteTag,
                            .destructor = ReleaseWord0,
                            .flags = kFlagConsole};
// Has no constructor, so word 2 does not get the tag. The class is found by name, but its
// instances are refused.
REALclassDefinition gUntagged{.version = kPreparedRecordVersion,
                              .name = "CFURLVOQ",
                              .dataSize = 3 * sizeof(void*),
                              .destructor = ReleaseWord0,
                              .flags = kFlagConsole};

class CFFallback : public voqtest::StaticPluginTest {
 protected:
  // Runs once for the suite. The host is set up first because the two classes are registered with
  // it, and a companion would bring classes of the same names.
  static void SetUpTestSuite() {
    ASSERT_FALSE(voqtest::WithCompanion()) << "the test brings its own classes";
    voqtest::HostWithStaticPlugin();
    ASSERT_TRUE(voq::MyREALRegisterClass(&gTagged));
    ASSERT_TRUE(voq::MyREALRegisterClass(&gUntagged));
  }
};

TEST_F(CFFallback, ATypeWithoutItsClassBecomesACFObjectVOQ) {
  CFStringRef text = CFStringCreateWithCString(nullptr, "text", kCFStringEncodingUTF8);
  {
    HostObject wrapper = HostObject::adopt(voq::NewCFObjectVOQ(text));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper.className(), "CFObjectVOQ");
    EXPECT_EQ(voq::GetCFTypeRef(wrapper.get()), text);
    // One reference from the Create call and one held by the wrapper. The inner block ends the
    // wrapper's life before the count is read again, when it must be back to 1.
    EXPECT_EQ(CFGetRetainCount(text), 2);
  }
  EXPECT_EQ(CFGetRetainCount(text), 1);
  CFRelease(text);
}

// Takes the same fallback for an object that is not made by a Core Foundation Create function:
// CFUUIDVOQ is not registered here either.
TEST_F(CFFallback, AUUIDWithoutItsClassBecomesACFObjectVOQ) {
  id uuid = voqtest::NewTestUUID();
  {
    HostObject wrapper = HostObject::adopt(voq::NewCFObjectVOQ(uuid));
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper.className(), "CFObjectVOQ");
  }
  uuid->release();
}

TEST_F(CFFallback, AnInstanceWithoutTheTagIsGivenBack) {
  CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("http://example.com/"), nullptr);
  // The counter runs on across tests, so only the difference counts. One new instance means that
  // CFURLVOQ alone was tried; a fallback to CFObjectVOQ would have made it two.
  const long made = host().calls("PluginNewInstance");
  EXPECT_EQ(voq::NewCFObjectVOQ(url), nullptr);
  EXPECT_EQ(host().calls("PluginNewInstance"), made + 1) << "no fallback after a refusal";
  EXPECT_EQ(CFGetRetainCount(url), 1) << "nothing was retained";
  CFRelease(url);
}

}  // namespace
