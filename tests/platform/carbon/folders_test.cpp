// FSFindFolder: the frameworks folder from the environment or beside the platform
// library, folder creation, and the errors for unknown volumes and types.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "carbon/folders.h"
#include "support/temp_folder.h"

namespace {

// Exercises FSFindFolder by pointing an environment variable at a chosen path, asking for a folder
// and turning the returned FSRef back into a path to compare. The variable is set through a scoped
// object, because the answer depends on process-wide state that must not leak into later tests.
// Each such object is declared after the temporary folder it refers to, so the old value is back
// before that folder object is destroyed. The lookups run with and without permission to create,
// since a missing folder is an error in one case and gets made in the other.
std::string pathOf(const FSRef& ref) {
  UInt8 buffer[4096] = {};
  if (FSRefMakePath(&ref, buffer, sizeof buffer) != noErr) return "<error>";
  return reinterpret_cast<const char*>(buffer);
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied before setenv runs, because the pointer from getenv may not survive a
  // change to the environment. A null value means the variable is removed for the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a bare pointer, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::string old_;
  // Tells a variable that was unset from one set to an empty string, which old_ alone cannot do.
  bool had_ = false;
};

TEST(FindFolder, FrameworksFolderFromTheEnvironment) {
  voq::test::TempFolder temp;
  const std::string configured = temp / "Frameworks";
  ScopedEnv env("VOQ_FRAMEWORKS_DIR", configured.c_str());
  FSRef ref;
  // This must come before the creating call, while the folder is still missing.
  EXPECT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kDontCreateFolder, &ref),
            fnfErr);
  ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, &ref), noErr);
  EXPECT_EQ(pathOf(ref), configured);
  struct stat st;
  ASSERT_EQ(stat(configured.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Now it exists, creation is no longer needed.
  FSRef again;
  ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kDontCreateFolder, &again),
            noErr);
  EXPECT_EQ(FSCompareFSRefs(&ref, &again), noErr);
}

TEST(FindFolder, CreatesMissingParentsAndRefusesAFileInTheWay) {
  voq::test::TempFolder temp;
  // Neither a nor a/b exists yet, so three levels have to be made.
  const std::string nested = temp / "a/b/Frameworks";
  {
    ScopedEnv env("VOQ_FRAMEWORKS_DIR", nested.c_str());
    FSRef ref;
    ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, &ref), noErr);
    EXPECT_EQ(pathOf(ref), nested);
  }
  // The parent is a plain file, so no folder can be made beneath it even with kCreateFolder.
  const std::string blocked = temp.file("plainfile") + "/Frameworks";
  ScopedEnv env("VOQ_FRAMEWORKS_DIR", blocked.c_str());
  FSRef ref;
  EXPECT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, &ref), dupFNErr);
}

TEST(FindFolder, DefaultFrameworksFolderIsBesideThePlatformLibrary) {
  // Unsetting the variable keeps a value from the surrounding environment from hiding the default.
  ScopedEnv env("VOQ_FRAMEWORKS_DIR", nullptr);
  const char* build = std::getenv("VOQ_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  // Frameworks is appended after canonical has run, so that folder need not exist yet.
  const std::string expected =
      voq::test::TempFolder::canonical(std::string(build) + "/lib") + "/Frameworks";
  EXPECT_EQ(voq::carbon::folderPath(kFrameworksFolderType), expected);
  FSRef ref;
  ASSERT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, &ref), noErr);
  EXPECT_EQ(pathOf(ref), expected);
}

TEST(FindFolder, Errors) {
  FSRef ref;
  EXPECT_EQ(FSFindFolder(kOnAppropriateDisk, VOQFourCharCode("zzzz"), kCreateFolder, &ref), fnfErr);
  // The type is a valid one here, so the error comes from the volume number.
  EXPECT_EQ(FSFindFolder(-5, kFrameworksFolderType, kCreateFolder, &ref), nsvErr);
  EXPECT_EQ(FSFindFolder(kOnAppropriateDisk, kFrameworksFolderType, kCreateFolder, nullptr),
            paramErr);
  EXPECT_EQ(kFrameworksFolderType, 0x6672616Du);
}

TEST(FindFolder, TemporaryFolder) {
  voq::test::TempFolder temp;
  ScopedEnv env("TMPDIR", temp.path().c_str());
  FSRef ref;
  // TMPDIR names a folder that already exists, so the lookup succeeds without permission to
  // create.
  ASSERT_EQ(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &ref), noErr);
  EXPECT_EQ(pathOf(ref), temp.path());
}

}  // namespace
