// The host objects of EPS and PICT representations, made by the plug-in's static
// library registered with the host: one representation wrapped twice is one host
// object with one more host reference while the instance registry exists, a new object
// each time without it, and a wrapper of its own on a host that cannot add references.
// The host code's way there (imageRepWithData) makes a new representation at every
// call, so the wrappers are called directly.
#include <gtest/gtest.h>

#include <string>

#include "appkit/ns_eps_image_rep.h"
#include "appkit/ns_pict_image_rep.h"
#include "foundation/ns_data.h"
#include "frame/cocoa_init.h"
#include "objc/autorelease_pool.h"
#include "plugin/test_host.h"
#include "reps/vector_reps.h"
#include "support/fixtures.h"

namespace {

using voqhost::HostObject;

NSData* FixtureData(const char* name) {
  const std::string bytes = voq::test::FixtureFile(name);
  return NSData::dataWithBytes_length(bytes.data(), bytes.size());
}

class VectorWrappers : public voqtest::StaticPluginTest {};

struct WrapperCase {
  const char* hostClass;
  REALobjectStruct* (*wrap)(id);
  NSObject* (*make)(NSData*);  // an autoreleased representation of the data
  const char* fixture;
};

const WrapperCase kCases[] = {
    {"NSEPSImageRepVOQ", voq::NewNSEPSImageRepVOQ,
     [](NSData* data) -> NSObject* { return NSEPSImageRep::imageRepWithData(data); }, "box.eps"},
    {"NSPICTImageRepVOQ", voq::NewNSPICTImageRepVOQ,
     [](NSData* data) -> NSObject* { return NSPICTImageRep::imageRepWithData(data); },
     "frame.pict"},
};

TEST_F(VectorWrappers, OneRepresentationWrappedTwice) {
  voq::CocoaInit();  // fetches the companion's registry, as the host's constructors do
  const bool registry = voqtest::WithCompanion();
  const bool locks = voqhost::Host::resolver()("REALLockObject") != nullptr;
  for (const WrapperCase& c : kCases) {
    SCOPED_TRACE(c.hostClass);
    objc::AutoreleasePool pool;
    NSObject* rep = c.make(FixtureData(c.fixture));
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(c.wrap(nullptr), nullptr);
    HostObject first = HostObject::adopt(c.wrap(rep));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.className(), c.hostClass);
    EXPECT_EQ(first.field<NSObject*>(0, "NSImageRepVOQ"), rep);
    HostObject second = HostObject::adopt(c.wrap(rep));
    ASSERT_TRUE(second);
    if (registry && locks) {
      EXPECT_EQ(second, first);
      EXPECT_EQ(first.refCount(), 2);
      EXPECT_EQ(rep->retainCount(), 2u) << "the pool's and the wrapper's";
    } else {
      EXPECT_NE(second, first) << "a wrapper of its own";
      EXPECT_EQ(first.refCount(), 1);
      EXPECT_EQ(second.refCount(), 1);
      EXPECT_EQ(rep->retainCount(), 3u);
    }
    EXPECT_EQ(voqtest::RegisteredHostObject(rep), registry ? first.get() : nullptr);
  }
}

}  // namespace
