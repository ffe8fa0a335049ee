// The plug-in where the platform lacks what later systems added: the process loads the
// older build of the platform library, the plug-in loads and registers its classes, and
// the getters of the image names the platform lacks give the empty string.
#include <dlfcn.h>
#include <gmock/gmock.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "appkit/ns_image_names.h"
#include "coregraphics/cg_path.h"
#include "plugin/elf_dynamic_symbols.h"
#include "plugin/test_host.h"

namespace {

using ::testing::ElementsAre;

// The names that arrived after 10.5, which the older build leaves out.
const std::set<std::string> kLaterNames = {
    "NSImageNameFolder",
    "NSImageNameMobileMe",
    "NSImageNameUserGuest",
    "NSImageNameMenuOnStateTemplate",
    "NSImageNameMenuMixedStateTemplate",
    "NSImageNameApplicationIcon",
    "NSImageNameTrashEmpty",
    "NSImageNameTrashFull",
    "NSImageNameHomeTemplate",
    "NSImageNameBookmarksTemplate",
    "NSImageNameCaution",
    "NSImageNameStatusAvailable",
    "NSImageNameStatusPartiallyAvailable",
    "NSImageNameStatusUnavailable",
    "NSImageNameStatusNone",
    "NSImageNameShareTemplate",
};

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

// The platform library this process loaded, found by one of its functions.
std::string LoadedPlatformLibrary() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&CGPathGetBoundingBox), &info) || !info.dli_fname) return "";
  return RealPath(info.dli_fname);
}

class OlderSystem : public voqtest::PluginTest {};

// The platform's functions have C++ linkage, so they are looked up by these names; the
// real library's exports confirm them.
constexpr const char kPresent[] = "_Z20CGPathGetBoundingBoxPK6CGPath";
constexpr const char* kAbsent[] = {
    "_Z34CGPathCreateCopyByTransformingPathPK6CGPathPK17CGAffineTransform",
    "_Z24CGPathGetPathBoundingBoxPK6CGPath",
    "_Z24CreateCGImageFromPixMapsPP6PixMapS1_PP7CGImage",
};

TEST_F(OlderSystem, TheProcessRunsOnTheOlderPlatformLibrary) {
  const char* build = std::getenv("VOQ_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(LoadedPlatformLibrary(),
            RealPath(std::string(build) + "/lib/older-system/libvoqplatform.so"));

  std::optional<std::set<std::string>> real =
      voqtest::ExportedSymbols(std::string(build) + "/lib/libvoqplatform.so");
  ASSERT_TRUE(real);
  EXPECT_TRUE(real->count(kPresent));
  for (const char* absent : kAbsent) EXPECT_TRUE(real->count(absent)) << absent;

  void* platform = dlopen("libvoqplatform.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(platform, nullptr) << dlerror();
  EXPECT_NE(dlsym(platform, kPresent), nullptr);
  for (const char* absent : kAbsent) {
    EXPECT_EQ(dlsym(platform, absent), nullptr) << absent;
    EXPECT_EQ(dlsym(RTLD_DEFAULT, absent), nullptr) << absent << ": no loaded object has it";
  }
  dlclose(platform);
}

TEST_F(OlderSystem, ThePluginLoadsAndRegistersItsSixClasses) {
  host();
  std::optional<voqhost::LoadResult> load = voqtest::LoadOf(voqhost::Host::pluginPath());
  ASSERT_TRUE(load && load->ok) << (load ? load->error : "not loaded");
  std::vector<std::string> names;
  for (const voqhost::HostClass* cls : load->classes) names.push_back(cls->name);
  EXPECT_THAT(names, ElementsAre("NSImageVOQ", "NSImageRepVOQ", "NSPDFImageRepVOQ",
                                 "NSEPSImageRepVOQ", "NSPICTImageRepVOQ", "NSBitmapImageRepVOQ"));
  EXPECT_TRUE(host().refusals().empty());
}

// Each getter gives its constant's text where the platform has the constant, and the
// empty string where it does not; the platform lacks exactly the later names.
TEST_F(OlderSystem, ImageNameGettersOfAbsentConstantsGiveTheEmptyString) {
  size_t count = 0;
  const VOQImageNameEntry* names = VOQImageNames(&count);
  ASSERT_EQ(count, 60u);
  size_t absent = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string name = names[i].constant;
    SCOPED_TRACE(name);
    const bool later = kLaterNames.count(name) > 0;
    EXPECT_EQ(names[i].value == nullptr, later) << "the older platform has the constant";
    voqhost::Value text = host().callShared("NSImageVOQ", (name + " as string").c_str(), {});
    if (later) {
      ++absent;
      EXPECT_EQ(text.text(), "");
    } else {
      EXPECT_EQ(text.text(), "NS" + name.substr(std::strlen("NSImageName")));
    }
  }
  EXPECT_EQ(absent, kLaterNames.size()) << "every later name is in the platform's list";
}

}  // namespace
