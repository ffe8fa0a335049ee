// Loading framework bundles from the system's Frameworks folder (here a folder of the
// test, through VOQ_FRAMEWORKS_DIR), and the ApplicationServices bundle kept for the
// picture code.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "corefoundation/cf_string.h"
#include "frame/framework_bundle.h"
#include "plugin/test_host.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with its contents at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "voq-image-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Points the Frameworks folder somewhere else for one scope.
class FrameworksFolder {
 public:
  explicit FrameworksFolder(const fs::path& folder) {
    setenv("VOQ_FRAMEWORKS_DIR", folder.c_str(), 1);
  }
  ~FrameworksFolder() { unsetenv("VOQ_FRAMEWORKS_DIR"); }
};

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class FrameworkBundles : public voqtest::StaticPluginTest {};

TEST_F(FrameworkBundles, ABundleOfTheFolderIsLoaded) {
  FrameworksFolder folder(VOQ_IMAGE_TEST_FRAMEWORKS);
  CFBundleRef bundle = voq::LoadFrameworkBundle(CFSTR("VOQImageTestKit.framework"));
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(CFBundleIsExecutableLoaded(bundle));
  auto answer = reinterpret_cast<int (*)()>(
      CFBundleGetFunctionPointerForName(bundle, CFSTR("voq_image_test_answer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  CFRelease(bundle);
}

TEST_F(FrameworkBundles, WhatIsNotThereGivesNull) {
  TemporaryFolder temporary;
  Write(temporary.path() / "Broken.framework" / "Broken", "not a shared object");
  Write(temporary.path() / "a file", "");
  {
    FrameworksFolder folder(temporary.path());
    EXPECT_EQ(voq::LoadFrameworkBundle(CFSTR("Missing.framework")), nullptr);
    EXPECT_EQ(voq::LoadFrameworkBundle(CFSTR("Broken.framework")), nullptr) << "and released";
    EXPECT_EQ(voq::LoadFrameworkBundle(nullptr), nullptr);
  }
  {
    FrameworksFolder folder(temporary.path() / "a file" / "Frameworks");
    EXPECT_EQ(voq::LoadFrameworkBundle(CFSTR("VOQImageTestKit.framework")), nullptr)
        << "no Frameworks folder can be had";
  }
  {
    FrameworksFolder folder(temporary.path() / "made" / "Frameworks");
    EXPECT_EQ(voq::LoadFrameworkBundle(CFSTR("VOQImageTestKit.framework")), nullptr);
    EXPECT_TRUE(fs::is_directory(temporary.path() / "made" / "Frameworks"))
        << "the folder is made when missing";
  }
}

// The bundle lives as long as the process, so this test keeps no books.
TEST(ApplicationServices, IsLoadedOnceFoundAndKept) {
  voqtest::HostWithStaticPlugin();
  TemporaryFolder temporary;
  FrameworksFolder folder(temporary.path());
  EXPECT_EQ(voq::ApplicationServicesFramework(), nullptr);
  fs::path executable = temporary.path() / "ApplicationServices.framework" / "ApplicationServices";
  fs::create_directories(executable.parent_path());
  fs::copy_file(
      fs::path(VOQ_IMAGE_TEST_FRAMEWORKS) / "VOQImageTestKit.framework" / "VOQImageTestKit",
      executable);
  CFBundleRef framework = voq::ApplicationServicesFramework();
  ASSERT_NE(framework, nullptr) << "looked for again after a failure";
  EXPECT_EQ(voq::ApplicationServicesFramework(), framework);
  EXPECT_NE(CFBundleGetFunctionPointerForName(framework, CFSTR("voq_image_test_answer")), nullptr);
}

}  // namespace
