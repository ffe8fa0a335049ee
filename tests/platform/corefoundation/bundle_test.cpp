// CFBundle: finding a bundle's executable, loading it, looking functions up, the
// failure paths, and the frameworks folder where the platform's own bundles live.
#include <gtest/gtest.h>

#include <string>

#include "carbon/folders.h"
#include "corefoundation/cf_bundle.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "objc/objc.h"
#include "support/books.h"
#include "support/temp_folder.h"

namespace {

// Loads small test bundles through CFBundle and calls into them, then walks through inputs that
// must fail. The helpers turn text into string and URL objects and take ownership of what Create
// and Copy functions return, so references are dropped at the end of each test body. The fixture
// then checks that no CFBundle is left alive. The last test joins the pieces: a folder lookup
// gives an FSRef, which becomes a URL, then a bundle, then loaded code.
NSString* str(const std::string& text) { return NSString::stringWithUTF8String(text.c_str()); }

// Takes over the reference that a Create or Copy function hands out, without retaining again. A
// borrowed pointer passed here would be released once too often.
template <class T>
objc::Ref<T> adopt(T* p) {
  return objc::Ref<T>::adopt(p);
}

// The final argument marks the path as a directory, whether or not one exists there; the failure
// tests rely on this for missing folders and plain files.
objc::Ref<NSURL> folderURL(const std::string& path) {
  return adopt(
      CFURLCreateWithFileSystemPath(kCFAllocatorDefault, str(path), kCFURLPOSIXPathStyle, true));
}

const std::string kBundles = VOQ_TEST_BUNDLES;

class BundleTest : public voq::test::BooksTest {
 protected:
  // Runs after the test body, when its local references are gone, so a bundle still alive here was
  // retained somewhere and not released.
  void TearDown() override {
    BooksTest::TearDown();
    EXPECT_EQ(objc::liveInstances("CFBundle"), 0);
  }
};

TEST_F(BundleTest, LoadsAFrameworkAndFindsItsFunctions) {
  auto url = folderURL(kBundles + "/TestKit.framework");
  auto bundle = adopt(CFBundleCreate(kCFAllocatorDefault, url.get()));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(CFGetTypeID(bundle.get()), CFBundleGetTypeID());
  // Creating a bundle does not load its code; that waits for an explicit load or a lookup.
  EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle.get()));
  auto executable = adopt(CFBundleCopyExecutableURL(bundle.get()));
  ASSERT_TRUE(executable);
  // The executable carries the bundle's name without the extension, directly inside the folder.
  EXPECT_EQ(std::string(executable->fileSystemRepresentation()),
            kBundles + "/TestKit.framework/TestKit");

  ASSERT_TRUE(CFBundleLoadExecutable(bundle.get())) << bundle->lastLoadError();
  EXPECT_TRUE(CFBundleIsExecutableLoaded(bundle.get()));
  auto answer = reinterpret_cast<int (*)()>(
      CFBundleGetFunctionPointerForName(bundle.get(), str("VOQTestKitAnswer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // The lookup yields the address of the variable, not its value, hence the dereference below.
  auto* counter =
      static_cast<int*>(CFBundleGetDataPointerForName(bundle.get(), str("VOQTestKitCounter")));
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(*counter, 7);
  EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle.get(), str("NoSuchFunction")), nullptr);
  EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle.get(), nullptr), nullptr);
  // Loading twice is fine; the bundle URL is the one given.
  EXPECT_TRUE(CFBundleLoadExecutable(bundle.get()));
  auto given = adopt(CFBundleCopyBundleURL(bundle.get()));
  // Compares pointers: the bundle hands back the same URL object, not an equal copy.
  EXPECT_EQ(given.get(), url.get());
}

TEST_F(BundleTest, LookingUpAFunctionLoadsTheExecutable) {
  auto url = folderURL(kBundles + "/Other.bundle");  // the libOther.so layout
  auto bundle = adopt(CFBundleCreate(kCFAllocatorDefault, url.get()));
  ASSERT_TRUE(bundle);
  // Nothing has loaded the bundle yet, so this lookup has to do it.
  auto answer = reinterpret_cast<int (*)()>(
      CFBundleGetFunctionPointerForName(bundle.get(), str("VOQTestKitAnswer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // After this the pointer in answer must not be called, since the code behind it may be unmapped.
  // The lookup below loads the executable again and gets a fresh pointer.
  CFBundleUnloadExecutable(bundle.get());
  EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle.get()));
  EXPECT_NE(CFBundleGetFunctionPointerForName(bundle.get(), str("VOQTestKitAnswer")), nullptr);
}

TEST_F(BundleTest, FailurePaths) {
  voq::test::TempFolder temp;
  // No folder: no bundle.
  auto missing = folderURL(temp / "Missing.framework");
  EXPECT_EQ(CFBundleCreate(kCFAllocatorDefault, missing.get()), nullptr);
  // A plain file with a framework's name: the extension alone does not make a bundle.
  auto file = folderURL(temp.file("NotAFolder.framework"));
  EXPECT_EQ(CFBundleCreate(kCFAllocatorDefault, file.get()), nullptr);
  auto web = adopt(
      CFURLCreateWithString(kCFAllocatorDefault, str("http://example.com/X.framework/"), nullptr));
  EXPECT_EQ(CFBundleCreate(kCFAllocatorDefault, web.get()), nullptr);
  EXPECT_EQ(CFBundleCreate(kCFAllocatorDefault, nullptr), nullptr);

  // A folder without an executable is a bundle that cannot load.
  temp.folder("Empty.framework");
  // The URL reference is a temporary that ends with this statement, so the bundle cannot count on
  // the caller to keep it alive.
  auto empty =
      adopt(CFBundleCreate(kCFAllocatorDefault, folderURL(temp / "Empty.framework").get()));
  ASSERT_TRUE(empty);
  EXPECT_EQ(CFBundleCopyExecutableURL(empty.get()), nullptr);
  EXPECT_FALSE(CFBundleLoadExecutable(empty.get()));
  EXPECT_EQ(CFBundleGetFunctionPointerForName(empty.get(), str("VOQTestKitAnswer")), nullptr);

  // An executable that is no shared object fails to load, with the loader's message.
  temp.folder("Broken.framework");
  // Placed where the executable is looked for, so it is found and the failure comes from loading
  // it.
  temp.file("Broken.framework/Broken", "this is not an ELF file");
  auto broken =
      adopt(CFBundleCreate(kCFAllocatorDefault, folderURL(temp / "Broken.framework").get()));
  ASSERT_TRUE(broken);
  EXPECT_FALSE(CFBundleLoadExecutable(broken.get()));
  EXPECT_FALSE(broken->lastLoadError().empty());
  EXPECT_FALSE(CFBundleIsExecutableLoaded(broken.get()));

  EXPECT_FALSE(CFBundleLoadExecutable(nullptr));
  EXPECT_EQ(CFBundleGetFunctionPointerForName(nullptr, str("x")), nullptr);
}

// The way the plug-in loads a system framework: frameworks folder, URL, bundle.
TEST_F(BundleTest, FrameworksFolderLeadsToItsBundles) {
  // The variable is needed for the one lookup and is removed before the assertion, because a
  // failed ASSERT leaves the function at once and would otherwise leave it set for later tests.
  setenv("VOQ_FRAMEWORKS_DIR", kBundles.c_str(), 1);
  FSRef folder;
  OSErr err = FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, &folder);
  unsetenv("VOQ_FRAMEWORKS_DIR");
  ASSERT_EQ(err, noErr);
  // From here on this local hides the helper function of the same name.
  auto folderURL = adopt(CFURLCreateFromFSRef(kCFAllocatorSystemDefault, &folder));
  ASSERT_TRUE(folderURL);
  // The component is not flagged as a directory, yet the bundle can still be created from the URL.
  auto bundleURL = adopt(CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folderURL.get(),
                                                               str("TestKit.framework"), false));
  ASSERT_TRUE(CFURLResourceIsReachable(bundleURL.get(), nullptr));
  auto bundle = adopt(CFBundleCreate(kCFAllocatorDefault, bundleURL.get()));
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(CFBundleLoadExecutable(bundle.get()));

  // Without the variable the platform's own folder in the build tree is used, where
  // the ApplicationServices bundle belongs.
  ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, &folder), noErr);
  auto platformFolder = adopt(CFURLCreateFromFSRef(kCFAllocatorSystemDefault, &folder));
  auto services = adopt(CFURLCreateCopyAppendingPathComponent(
      kCFAllocatorDefault, platformFolder.get(), str("ApplicationServices.framework"), false));
  // Needs VOQ_BUILD_DIR in the environment, as the default folder is expected under its lib
  // directory.
  const std::string expected =
      voq::test::TempFolder::canonical(std::string(std::getenv("VOQ_BUILD_DIR")) + "/lib") +
      "/Frameworks/ApplicationServices.framework";
  // Just the path is compared, so the bundle itself need not have been built.
  EXPECT_EQ(std::string(services->fileSystemRepresentation()), expected);
}

}  // namespace
