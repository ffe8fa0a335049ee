// Host strings and URLs made from URL strings, both ways, through the real host.
#include <gtest/gtest.h>

#include <string>

#include "bridge/rb_urls.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "plugin/test_host.h"

namespace {

using voqtest::InternalsTest;

class URLs : public InternalsTest {
 protected:
  REALstring text(const voqhost::HostString& s) { return reinterpret_cast<REALstring>(s.get()); }
  static voqhost::HostString adopt(REALstring s) {
    return voqhost::HostString::adopt(reinterpret_cast<REALstringStruct*>(s));
  }
};

TEST_F(URLs, AURLStringRoundTrips) {
  const char* cases[] = {
      "http://example.com/images/photo.png",
      "https://user@example.com:8443/a%20b/c.jpg?size=2#top",
      "file:///tmp/caf%C3%A9.png",
  };
  for (const char* c : cases) {
    voqhost::HostString s = host().string(c);
    NSURL* url = voq::NewNSURL(text(s));
    ASSERT_NE(url, nullptr) << c;
    voqhost::HostString back = adopt(voq::NSURLRB(url));
    EXPECT_EQ(back.utf8(), c);
    EXPECT_EQ(back.encoding(), voqhost::kEncodingUTF8);
    EXPECT_EQ(back.refCount(), 1);
  }
}

TEST_F(URLs, TheCoreFoundationFormBelongsToTheCaller) {
  voqhost::HostString s = host().string("http://example.com/");
  CFURLRef url = voq::RBString2CFURL(text(s));
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->retainCount(), 1u);
  CFRelease(url);
}

TEST_F(URLs, TextThatIsNoURLGivesNull) {
  for (const char* c : {"", "http://example.com/a b", "http://exa mple.com/", "100%"}) {
    voqhost::HostString s = host().string(c);
    EXPECT_EQ(voq::NewNSURL(text(s)), nullptr) << c;
  }
  EXPECT_EQ(voq::NewNSURL(nullptr), nullptr);
  EXPECT_EQ(voq::RBString2CFURL(nullptr), nullptr);
  EXPECT_EQ(voq::NSURLRB(nullptr), nullptr);
}

TEST_F(URLs, ARelativeURLGivesItsAbsoluteString) {
  NSURL* base = NSURL::URLWithString(CFSTR("http://example.com/images/"));
  NSURL* relative = NSURL::URLWithString_relativeToURL(CFSTR("photo.png"), base);
  voqhost::HostString back = adopt(voq::NSURLRB(relative));
  EXPECT_EQ(back.utf8(), "http://example.com/images/photo.png");
}

}  // namespace
