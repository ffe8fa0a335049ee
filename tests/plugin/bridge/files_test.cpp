// Folder items and file URLs through the real host: existing items, names that do not
// exist yet (appended in normalisation form D), long names, volume roots, missing
// folders and the three routes back to a folder item. ctest runs this binary once per
// host configuration: complete, without global methods (no GetTrueFolderItem), without
// them and FSSpecs, and without the parent-plus-name entry point.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bridge/rb_files.h"
#include "bridge/rb_strings.h"
#include "carbon/files.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "plugin/test_host.h"
#include "support/temp_folder.h"

namespace {

using voqtest::InternalsTest;

constexpr const char* kGetTrueFolderItem =
    "GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem";
constexpr const char kCafeComposed[] = "caf\xC3\xA9.txt";     // é as one unit (form C)
constexpr const char kCafeDecomposed[] = "cafe\xCC\x81.txt";  // e + combining acute (form D)

class Files : public InternalsTest {
 protected:
  void SetUp() override {
    InternalsTest::SetUp();
    ASSERT_FALSE(dir_.empty());
  }

  bool hidden(const char* name) { return host().options().hidden.count(name) != 0; }
  bool pathRoute() { return !hidden("REALLoadGlobalMethod"); }
  bool specRoute() { return !hidden("FolderItemFromFSSpec"); }
  bool parentRoute() { return !hidden("REALFolderItemFromParentFSRef"); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void touch(const std::string& name) const { std::ofstream(path(name)) << "x"; }
  voqhost::HostObject item(const std::string& p) {
    return host().callGlobal(kGetTrueFolderItem, {p, 3}).object();
  }
  static REALfolderItem asItem(const voqhost::HostObject& o) {
    return static_cast<REALfolderItem>(o.get());
  }
  static voqhost::HostObject adopt(REALfolderItem i) { return voqhost::HostObject::adopt(i); }
  static std::string nativePath(const voqhost::HostObject& i) { return i.get("NativePath").text(); }
  static std::string filePath(NSURL* url) {
    const char* p = url ? url->fileSystemRepresentation() : nullptr;
    return p ? p : "<none>";
  }
  static NSURL* urlFor(const std::string& text) {
    return NSURL::URLWithString(NSString::stringWithUTF8String(text.c_str()));
  }
  static FSRef refOf(const std::string& p) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(p.c_str()), &ref, nullptr), noErr) << p;
    return ref;
  }

  voq::test::TempFolder folder_;
  const std::string dir_ = folder_.path();
};

TEST(FilesSetting, TheHostHasGetTrueFolderItem) {
  // The tests make their folder items through the host itself.
  voqhost::Host& host = voqtest::HostForInternals();
  EXPECT_TRUE(host.callGlobal(kGetTrueFolderItem, {"/", 3}).object());
}

TEST_F(Files, AnExistingFileRoundTrips) {
  touch("photo.png");
  voqhost::HostObject file = item(path("photo.png"));
  NSURL* url = voq::NewNSURLfile(asItem(file));
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(url->isFileURL());
  EXPECT_EQ(filePath(url), path("photo.png"));

  long parentCalls = host().calls("REALFolderItemFromParentFSRef");
  voqhost::HostObject back = adopt(voq::NSURLRBFile(url));
  if (!parentRoute()) {
    // The folder and name lead to a host without the entry point: no other route is
    // tried, as for any answer of that entry point.
    EXPECT_FALSE(back);
    return;
  }
  ASSERT_TRUE(back);
  EXPECT_EQ(host().calls("REALFolderItemFromParentFSRef"), parentCalls + 1);
  EXPECT_EQ(back.refCount(), 1);
  EXPECT_EQ(nativePath(back), path("photo.png"));
}

TEST_F(Files, AnExistingFolderHasAFolderURL) {
  std::filesystem::create_directory(path("album"));
  NSURL* url = voq::NewNSURLfile(asItem(item(path("album"))));
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(url->hasDirectoryPath());
  EXPECT_EQ(filePath(url), path("album"));
}

TEST_F(Files, ANameThatDoesNotExistYetIsAppendedInFormD) {
  voqhost::HostObject missing = item(path(kCafeComposed));
  ASSERT_TRUE(missing);
  NSURL* url = voq::NewNSURLfile(asItem(missing));
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->decodedLastComponent(), kCafeDecomposed);
  EXPECT_EQ(filePath(url), path(kCafeDecomposed));
  EXPECT_FALSE(url->hasDirectoryPath());
  EXPECT_FALSE(std::filesystem::exists(path(kCafeComposed))) << "nothing is created";
}

TEST_F(Files, AURLOfANameThatDoesNotExistYetGivesItsFolderItemInFormD) {
  for (const char* name : {kCafeComposed, kCafeDecomposed}) {
    NSURL* url = NSURL::fileURLWithPath(NSString::stringWithUTF8String(path(name).c_str()));
    voqhost::HostObject back = adopt(voq::NSURLRBFile(url));
    if (!parentRoute()) {
      EXPECT_FALSE(back);
      continue;
    }
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(nativePath(back), path(kCafeDecomposed)) << name;
    EXPECT_FALSE(back.get("Exists").boolean());
  }
}

TEST_F(Files, NamesLongerThan255UnitsAreCut) {
  struct Row {
    std::string name, cut;  // UTF-8
  };
  const std::string smiley = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  const Row rows[] = {
      {std::string(300, 'a'), std::string(255, 'a')},
      // The 255th unit would be the first half of a pair: the cut comes before the pair.
      {std::string(254, 'a') + smiley + "bc", std::string(254, 'a')},
      {std::string(253, 'a') + smiley + "bc", std::string(253, 'a') + smiley},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cut.size());
    NSURL* url = NSURL::fileURLWithPath(NSString::stringWithUTF8String(path(row.name).c_str()));
    ASSERT_NE(url, nullptr);
    voqhost::HostObject back = adopt(voq::NSURLRBFile(url));
    if (!parentRoute()) {
      EXPECT_FALSE(back);
      continue;
    }
    ASSERT_TRUE(back);
    EXPECT_EQ(back.get("Name").text(), row.cut);
    EXPECT_EQ(nativePath(back), path(row.cut));
  }
}

TEST_F(Files, AMissingFolderGivesNull) {
  EXPECT_EQ(voq::NSURLRBFile(urlFor("file://" + dir_ + "/no-folder/x.txt")), nullptr);
  voqhost::HostObject deep = item(path("no-folder/x.txt"));
  ASSERT_TRUE(deep) << "the host names items that do not exist";
  EXPECT_EQ(voq::NewNSURLfile(asItem(deep)), nullptr);
}

TEST_F(Files, AVolumeRootGoesByPathThenByFSSpec) {
  FSRef root = refOf("/");
  long parentCalls = host().calls("REALFolderItemFromParentFSRef");
  long specCalls = host().calls("FolderItemFromFSSpec");
  voqhost::HostObject back = adopt(voq::REALFolderItemFromFSRef(&root));
  EXPECT_EQ(host().calls("REALFolderItemFromParentFSRef"), parentCalls) << "a root has no parent";
  if (!pathRoute() && !specRoute()) {
    EXPECT_FALSE(back);
    return;
  }
  ASSERT_TRUE(back);
  EXPECT_EQ(nativePath(back), "/");
  EXPECT_EQ(host().calls("FolderItemFromFSSpec"), specCalls + (pathRoute() ? 0 : 1));

  // The same from the root's file URL.
  voqhost::HostObject fromURL = adopt(voq::NSURLRBFile(urlFor("file:///")));
  ASSERT_TRUE(fromURL);
  EXPECT_EQ(nativePath(fromURL), "/");
}

TEST_F(Files, GetTrueFolderItemIsLookedUpOnce) {
  voqhost::HostString root = voqhost::HostString::adopt(
      reinterpret_cast<REALstringStruct*>(voq::REALBuildUnicodeString("/", 1, voq::kEncodingUTF8)));
  adopt(voq::rbGetTrueFolderItem(reinterpret_cast<REALstring>(root.get()), 3));
  long lookups =
      host().calls("REALLoadGlobalMethod") + host().hiddenLookups("REALLoadGlobalMethod");
  for (int i = 0; i < 3; ++i) {
    voqhost::HostObject found =
        adopt(voq::rbGetTrueFolderItem(reinterpret_cast<REALstring>(root.get()), 3));
    EXPECT_EQ(static_cast<bool>(found), pathRoute());
  }
  EXPECT_EQ(host().calls("REALLoadGlobalMethod") + host().hiddenLookups("REALLoadGlobalMethod"),
            lookups);
}

TEST_F(Files, OtherURLsAndNullGiveNull) {
  EXPECT_EQ(voq::NSURLRBFile(urlFor("http://example.com/photo.png")), nullptr);
  EXPECT_EQ(voq::NSURLRBFile(nullptr), nullptr);
  EXPECT_EQ(voq::CFURL2RBFile(nullptr), nullptr);
  EXPECT_EQ(voq::NewNSURLfile(nullptr), nullptr);
  EXPECT_EQ(voq::CreateCFURLfromFolderItem(nullptr), nullptr);
  EXPECT_EQ(voq::REALFolderItemFromFSRef(nullptr), nullptr);
}

TEST_F(Files, FolderItemsAreRecognisedByTrueItem) {
  voqhost::HostObject folder = item(dir_);
  voqhost::HostObject block = host().memoryBlock(size_t{2});
  EXPECT_TRUE(voq::IsFolderItem(folder.get()));
  EXPECT_FALSE(voq::IsFolderItem(block.get()));
  EXPECT_FALSE(voq::IsFolderItem(nullptr));
}

}  // namespace
