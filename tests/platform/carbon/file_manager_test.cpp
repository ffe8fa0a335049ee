// The File Manager stand-in: FSRefs for paths and back, catalog information (node
// IDs, names, parents, FSSpecs), volume roots, and the errors of each call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "carbon/files.h"
#include "carbon/utf16_name.h"
#include "objc/objc.h"
#include "support/temp_folder.h"

namespace {

using voq::test::TempFolder;

const UInt8* bytes(const std::string& s) { return reinterpret_cast<const UInt8*>(s.c_str()); }

std::string pathOf(const FSRef& ref) {
  UInt8 buffer[4096] = {};
  if (FSRefMakePath(&ref, buffer, sizeof buffer) != noErr) return "<error>";
  return reinterpret_cast<const char*>(buffer);
}

std::u16string nameOf(const HFSUniStr255& name) {
  return std::u16string(reinterpret_cast<const char16_t*>(name.unicode), name.length);
}

UInt32 foldedInode(const std::string& path) {
  struct stat st;
  stat(path.c_str(), &st);
  uint64_t ino = st.st_ino;
  UInt32 folded = static_cast<UInt32>(ino ^ (ino >> 32));
  return folded < 16 ? folded | 0x80000000u : folded;
}

bool isZero(const FSRef& ref) {
  for (UInt8 b : ref.hidden)
    if (b) return false;
  return true;
}

// A mount point other than "/" from /proc/self/mountinfo, or "" when none can be read.
std::string someMountPoint() {
  std::ifstream info("/proc/self/mountinfo");
  std::string line;
  while (std::getline(info, line)) {
    std::istringstream fields(line);
    std::string id, parent, devices, root, mountPoint;
    fields >> id >> parent >> devices >> root >> mountPoint;
    struct stat st;
    if (mountPoint != "/" && mountPoint.find('\\') == std::string::npos &&
        stat(mountPoint.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        access(mountPoint.c_str(), X_OK) == 0)
      return mountPoint;
  }
  return {};
}

class FileManagerTest : public ::testing::Test {
 protected:
  TempFolder temp;
};

TEST_F(FileManagerTest, PathsGoToFSRefsAndBack) {
  const std::string file = temp.file("plain.txt");
  const std::string folder = temp.folder("sub");
  symlink(file.c_str(), (temp / "link").c_str());

  struct Case {
    std::string given, expected;
    bool directory;
  } cases[] = {
      {file, file, false},
      {folder, folder, true},
      {folder + "/", folder, true},
      {folder + "/../plain.txt", file, false},
      {temp / "link", file, false},  // symbolic links are followed, as FSPathMakeRef does
      {"/", "/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    FSRef ref;
    Boolean isDirectory = 2;
    ASSERT_EQ(FSPathMakeRef(bytes(c.given), &ref, &isDirectory), noErr);
    EXPECT_EQ(isDirectory, c.directory);
    EXPECT_EQ(pathOf(ref), c.expected);
  }

  // Relative paths start at the working folder.
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(temp.path().c_str()), 0);
  FSRef relative;
  OSStatus err = FSPathMakeRef(bytes("plain.txt"), &relative, nullptr);
  ASSERT_EQ(chdir(here), 0);
  ASSERT_EQ(err, noErr);
  EXPECT_EQ(pathOf(relative), file);
}

TEST_F(FileManagerTest, EqualItemsGiveEqualFSRefs) {
  const std::string file = temp.file("a.txt");
  temp.file("b.txt");
  FSRef a1, a2, b;
  ASSERT_EQ(FSPathMakeRef(bytes(file), &a1, nullptr), noErr);
  ASSERT_EQ(FSPathMakeRef(bytes(temp.path() + "/./a.txt"), &a2, nullptr), noErr);
  ASSERT_EQ(FSPathMakeRef(bytes(temp / "b.txt"), &b, nullptr), noErr);
  EXPECT_EQ(std::memcmp(&a1, &a2, sizeof a1), 0);
  EXPECT_EQ(FSCompareFSRefs(&a1, &a2), noErr);
  EXPECT_EQ(FSCompareFSRefs(&a1, &b), errFSRefsDifferent);
  FSRef zero{};
  EXPECT_EQ(FSCompareFSRefs(&a1, &zero), errFSBadFSRef);
  EXPECT_EQ(FSCompareFSRefs(&a1, nullptr), paramErr);
}

TEST_F(FileManagerTest, PathErrors) {
  temp.file("file");
  struct Case {
    std::string path;
    OSStatus expected;
  } cases[] = {
      {temp / "missing", fnfErr},
      {temp / "missing/deeper", dirNFErr},
      {temp / "file/below", dirNFErr},
      {"", paramErr},
      {temp / std::string(300, 'n'), bdNamErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FSRef ref;
    EXPECT_EQ(FSPathMakeRef(bytes(c.path), &ref, nullptr), c.expected);
  }
  FSRef ref;
  EXPECT_EQ(FSPathMakeRef(nullptr, &ref, nullptr), paramErr);
  EXPECT_EQ(FSPathMakeRef(bytes(temp.path()), nullptr, nullptr), paramErr);
}

TEST_F(FileManagerTest, FSRefOfAVanishedItemFails) {
  const std::string doomed = temp.file("doomed");
  const std::string moving = temp.file("moving");
  FSRef gone, moved;
  ASSERT_EQ(FSPathMakeRef(bytes(doomed), &gone, nullptr), noErr);
  ASSERT_EQ(FSPathMakeRef(bytes(moving), &moved, nullptr), noErr);
  ASSERT_EQ(unlink(doomed.c_str()), 0);
  ASSERT_EQ(rename(moving.c_str(), (temp / "moved").c_str()), 0);

  UInt8 buffer[256] = {1};
  EXPECT_EQ(FSRefMakePath(&gone, buffer, sizeof buffer), fnfErr);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(FSRefMakePath(&moved, buffer, sizeof buffer), fnfErr);
  FSCatalogInfo info;
  EXPECT_EQ(FSGetCatalogInfo(&gone, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), fnfErr);
}

TEST_F(FileManagerTest, ANewItemInAnOldItemsPlaceIsAnotherItem) {
  const std::string place = temp.file("place");
  struct statx before;
  if (statx(AT_FDCWD, place.c_str(), 0, STATX_BTIME, &before) != 0 ||
      !(before.stx_mask & STATX_BTIME))
    GTEST_SKIP() << "the file system keeps no birth times, so a reused inode number looks the same";
  FSRef old;
  ASSERT_EQ(FSPathMakeRef(bytes(place), &old, nullptr), noErr);
  ASSERT_EQ(unlink(place.c_str()), 0);
  // File systems hand a freed inode number out again at once; birth times tell the
  // two items apart once the file system clock has ticked.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temp.file("place");
    struct statx after;
    ASSERT_EQ(statx(AT_FDCWD, place.c_str(), 0, STATX_BTIME, &after), 0);
    if (after.stx_ino != before.stx_ino || after.stx_btime.tv_sec != before.stx_btime.tv_sec ||
        after.stx_btime.tv_nsec != before.stx_btime.tv_nsec)
      break;
    unlink(place.c_str());
    usleep(1000);
  }
  UInt8 buffer[256];
  EXPECT_EQ(FSRefMakePath(&old, buffer, sizeof buffer), fnfErr);
  FSRef fresh;
  ASSERT_EQ(FSPathMakeRef(bytes(place), &fresh, nullptr), noErr);
  EXPECT_NE(FSCompareFSRefs(&old, &fresh), noErr);
}

TEST_F(FileManagerTest, MakePathChecksItsArguments) {
  const std::string file = temp.file("some-file-name");
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(bytes(file), &ref, nullptr), noErr);

  UInt8 exact[4096];
  ASSERT_EQ(FSRefMakePath(&ref, exact, static_cast<UInt32>(file.size() + 1)), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(exact)), file);
  UInt8 small[4096];
  std::memset(small, 'z', sizeof small);
  EXPECT_EQ(FSRefMakePath(&ref, small, static_cast<UInt32>(file.size())), pathTooLongErr);
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(small[file.size()], 'z');  // nothing written past the buffer

  FSRef zero{};
  EXPECT_EQ(FSRefMakePath(&zero, exact, sizeof exact), errFSBadFSRef);
  FSRef scribbled = ref;
  scribbled.hidden[60] = 1;
  EXPECT_EQ(FSRefMakePath(&scribbled, exact, sizeof exact), errFSBadFSRef);
  EXPECT_EQ(FSRefMakePath(nullptr, exact, sizeof exact), paramErr);
  EXPECT_EQ(FSRefMakePath(&ref, nullptr, 10), paramErr);
  EXPECT_EQ(FSRefMakePath(&ref, exact, 0), paramErr);
}

TEST_F(FileManagerTest, CatalogInfoGivesNodeNameParentAndSpec) {
  const std::string folder = temp.folder("Bilder");
  const std::string file = temp.file("Bilder/caf\xC3\xA9 \xF0\x9F\x98\x80.png", "12345");
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(bytes(file), &ref, nullptr), noErr);

  FSCatalogInfo info{};
  HFSUniStr255 name{};
  FSSpec spec{};
  FSRef parent;
  ASSERT_EQ(FSGetCatalogInfo(&ref,
                             kFSCatInfoNodeID | kFSCatInfoParentDirID | kFSCatInfoNodeFlags |
                                 kFSCatInfoVolume | kFSCatInfoDataSizes,
                             &info, &name, &spec, &parent),
            noErr);
  EXPECT_EQ(info.nodeID, foldedInode(file));
  EXPECT_EQ(info.parentDirID, foldedInode(folder));
  EXPECT_EQ(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
  EXPECT_EQ(info.dataLogicalSize, 5u);
  EXPECT_EQ(nameOf(name), u"caf\u00E9 \U0001F600.png");  // the emoji is a surrogate pair
  EXPECT_EQ(pathOf(parent), folder);

  EXPECT_EQ(spec.vRefNum, info.volume);
  EXPECT_EQ(spec.parID, static_cast<SInt32>(info.parentDirID));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]),
            "caf\xC3\xA9 \xF0\x9F\x98\x80.png");
  FSRef fromSpec;
  ASSERT_EQ(FSpMakeFSRef(&spec, &fromSpec), noErr);
  EXPECT_EQ(FSCompareFSRefs(&fromSpec, &ref), noErr);

  // The folder itself, asked for nothing, checks out.
  EXPECT_EQ(FSGetCatalogInfo(&parent, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr), noErr);
  FSCatalogInfo folderInfo{};
  ASSERT_EQ(FSGetCatalogInfo(&parent, kFSCatInfoNodeFlags | kFSCatInfoNodeID, &folderInfo, nullptr,
                             nullptr, nullptr),
            noErr);
  EXPECT_NE(folderInfo.nodeFlags & kFSNodeIsDirectoryMask, 0);
  EXPECT_EQ(folderInfo.nodeID, info.parentDirID);
}

TEST_F(FileManagerTest, NamesKeepTheirNormalisationForm) {
  const std::string composed = "caf\xC3\xA9";     // é as U+00E9
  const std::string decomposed = "cafe\xCC\x81";  // e + U+0301
  temp.file(composed);
  temp.file(decomposed);
  for (const auto& [file, expected] : {std::pair{composed, std::u16string(u"caf\u00E9")},
                                       std::pair{decomposed, std::u16string(u"cafe\u0301")}}) {
    FSRef ref;
    ASSERT_EQ(FSPathMakeRef(bytes(temp / file), &ref, nullptr), noErr);
    HFSUniStr255 name{};
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr), noErr);
    EXPECT_EQ(nameOf(name), expected);
  }
}

TEST_F(FileManagerTest, LongNamesFillTheUnicodeNameAndShortenTheSpecName) {
  const std::string longName = std::string(251, 'L') + ".png";  // 255 bytes, the POSIX limit
  const std::string file = temp.file(longName);
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(bytes(file), &ref, nullptr), noErr);
  HFSUniStr255 name{};
  FSSpec spec{};
  FSCatalogInfo info{};
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, &name, &spec, nullptr), noErr);
  EXPECT_EQ(name.length, 255);
  EXPECT_EQ(name.unicode[254], u'g');

  char expected[64];
  std::snprintf(expected, sizeof expected, "#%X.png", info.nodeID);
  std::string specName(reinterpret_cast<char*>(spec.name + 1), spec.name[0]);
  EXPECT_EQ(specName.size(), 63u);
  EXPECT_EQ(specName.substr(specName.size() - std::strlen(expected)), expected);
  FSRef back;
  ASSERT_EQ(FSpMakeFSRef(&spec, &back), noErr);
  EXPECT_EQ(pathOf(back), file);

  // Shortening never splits a character.
  std::string wide;
  while (wide.size() < 120) wide += "\xC3\xA9";
  const std::string wideFile = temp.file(wide + "x");
  ASSERT_EQ(FSPathMakeRef(bytes(wideFile), &ref, nullptr), noErr);
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
  std::string shortened(reinterpret_cast<char*>(spec.name + 1), spec.name[0]);
  std::u16string check;
  EXPECT_LE(shortened.size(), 63u);
  EXPECT_TRUE(voq::carbon::utf8ToUTF16(shortened, &check)) << shortened;

  FSSpec unknown{};
  unknown.vRefNum = -100;
  unknown.parID = 12345;
  unknown.name[0] = 3;
  std::memcpy(unknown.name + 1, "abc", 3);
  EXPECT_EQ(FSpMakeFSRef(&unknown, &back), fnfErr);
}

TEST_F(FileManagerTest, AFileNameThatIsNotUTF8HasNoUnicodeName) {
  const std::string file = temp.file("bad\xFFname");
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(bytes(file), &ref, nullptr), noErr);
  HFSUniStr255 name;
  EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr), bdNamErr);
  // The node ID and the path still work, so callers can take the path route.
  FSCatalogInfo info;
  EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(pathOf(ref), file);
}

TEST_F(FileManagerTest, CatalogInfoErrors) {
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(bytes(temp.file("f")), &ref, nullptr), noErr);
  FSCatalogInfo info;
  EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID | 0x20, &info, nullptr, nullptr, nullptr),
            errFSBadInfoBitmap);
  EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, nullptr, nullptr, nullptr, nullptr), paramErr);
  EXPECT_EQ(FSGetCatalogInfo(nullptr, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr),
            paramErr);
  FSRef zero{};
  EXPECT_EQ(FSGetCatalogInfo(&zero, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr),
            errFSBadFSRef);
}

TEST(FileManagerVolumes, TheRootIsNodeTwoWithoutParent) {
  FSRef root;
  ASSERT_EQ(FSPathMakeRef(bytes("/"), &root, nullptr), noErr);
  FSCatalogInfo info{};
  FSSpec spec{};
  FSRef parent;
  std::memset(&parent, 0xAB, sizeof parent);
  ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoNodeID | kFSCatInfoParentDirID | kFSCatInfoVolume,
                             &info, nullptr, &spec, &parent),
            noErr);
  EXPECT_EQ(info.nodeID, 2u);
  EXPECT_EQ(info.parentDirID, 1u);
  EXPECT_EQ(info.volume, -100);
  EXPECT_TRUE(isZero(parent));
  EXPECT_EQ(spec.parID, 1);
  EXPECT_EQ(pathOf(root), "/");
  // The zeroed parent is no FSRef.
  EXPECT_EQ(FSGetCatalogInfo(&parent, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr),
            errFSBadFSRef);
}

TEST(FileManagerVolumes, AMountPointIsAVolumeRoot) {
  const std::string mountPoint = someMountPoint();
  if (mountPoint.empty()) GTEST_SKIP() << "no mount point besides / to look at";
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(bytes(mountPoint), &ref, nullptr), noErr);
  FSCatalogInfo info{};
  FSRef parent;
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID | kFSCatInfoParentDirID, &info, nullptr,
                             nullptr, &parent),
            noErr);
  EXPECT_EQ(info.nodeID, 2u) << mountPoint;
  EXPECT_EQ(info.parentDirID, 1u);
  EXPECT_TRUE(isZero(parent));
}

TEST_F(FileManagerTest, ChildrenByUnicodeName) {
  const std::string file = temp.file("caf\xC3\xA9.txt");
  temp.file("plain");
  FSRef folder;
  ASSERT_EQ(FSPathMakeRef(bytes(temp.path()), &folder, nullptr), noErr);
  const std::u16string name = u"caf\u00E9.txt";
  FSRef child;
  ASSERT_EQ(FSMakeFSRefUnicode(&folder, name.size(), reinterpret_cast<const UniChar*>(name.data()),
                               0, &child),
            noErr);
  EXPECT_EQ(pathOf(child), file);

  struct Case {
    std::u16string name;
    OSErr expected;
  } cases[] = {
      {u"missing", fnfErr},
      {u"..", bdNamErr},
      {u"a/b", bdNamErr},
      {u"", errFSMissingName},
      {std::u16string(1, u'\xD800'), bdNamErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(FSMakeFSRefUnicode(&folder, c.name.size(),
                                 reinterpret_cast<const UniChar*>(c.name.data()), 0, &child),
              c.expected);
  }
  FSRef plain;
  ASSERT_EQ(FSPathMakeRef(bytes(temp / "plain"), &plain, nullptr), noErr);
  const std::u16string x = u"x";
  EXPECT_EQ(FSMakeFSRefUnicode(&plain, 1, reinterpret_cast<const UniChar*>(x.data()), 0, &child),
            errFSNotAFolder);
}

}  // namespace
