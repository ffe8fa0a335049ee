// Folder items through the entry points a plug-in uses: FSRefs of existing items,
// parent FSRef plus name for items that need not exist, FSSpecs, the global method
// "GetTrueFolderItem", and the method by which plug-ins recognise a folder item.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "carbon/files.h"
#include "host/host_fixture.h"
#include "support/temp_folder.h"

namespace voqhost::testing {
namespace {

using ::testing::HasSubstr;

// The pathMode decides how the path is read: 1 takes shell escapes, 2 a file URL, 3 a plain path.
// PathModesOfGetTrueFolderItem below goes through the three, and 0 and 4 give nil.
constexpr const char* kGetTrueFolderItem =
    "GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem";

// The entry points, resolved once the host runs.
signed char fsRefFromFolderItem(REALobjectStruct* item, FSRef* ref, HFSUniStr255* name) {
  // A static local is set on the first call, which comes from inside a running test, so the lookup
  // is not made during static initialisation. Later calls reuse the pointer.
  static auto f =
      entry<signed char (*)(REALobjectStruct*, FSRef*, HFSUniStr255*)>("REALFSRefFromFolderItem");
  return f(item, ref, name);
}
REALobjectStruct* folderItemFromParentFSRef(const FSRef* parent, const HFSUniStr255* name) {
  static auto f = entry<REALobjectStruct* (*)(const FSRef*, const HFSUniStr255*)>(
      "REALFolderItemFromParentFSRef");
  return f(parent, name);
}
REALobjectStruct* folderItemFromFSSpec(const FSSpec* spec) {
  static auto f = entry<REALobjectStruct* (*)(const FSSpec*)>("FolderItemFromFSSpec");
  return f(spec);
}
void* loadObjectMethod(REALobjectStruct* object, const char* declaration) {
  static auto f = entry<void* (*)(REALobjectStruct*, const char*)>("REALLoadObjectMethod");
  return f(object, declaration);
}

// Takes at most 255 units, the room in the record's unicode array; the copy relies on that. The
// length counts UTF-16 units, not characters, so U+1F600 adds 2. A test that needs a longer length
// fills its record by hand.
HFSUniStr255 nameRecord(const std::u16string& units) {
  HFSUniStr255 name{};
  name.length = static_cast<UInt16>(units.size());
  std::copy(units.begin(), units.end(), name.unicode);
  return name;
}

// The length alone marks the end of the name, as the record has no terminator. The cast works
// because both types are 16-bit units.
std::u16string unitsOf(const HFSUniStr255& name) {
  return std::u16string(reinterpret_cast<const char16_t*>(name.unicode), name.length);
}

// Gives each test a temporary folder of its own, so the files one test creates can't change what
// another finds.
class FolderItems : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // With an empty dir_, path("x") would be "/x" and the tests would write at the root of the
    // volume. A fatal failure in SetUp keeps the test body from running.
    ASSERT_FALSE(dir_.empty());
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void touch(const std::string& name) const { std::ofstream(path(name)) << "x"; }
  // The path may name something that does not exist; the tests for missing items rely on that.
  // Mode 3 takes the text literally, so spaces and backslashes need no escapes.
  HostObject item(const std::string& p) const {
    return host().callGlobal(kGetTrueFolderItem, {p, 3}).object();
  }
  // The path must exist, since FSPathMakeRef makes no FSRef for a missing item. A failure is
  // recorded with the path and the zeroed FSRef is returned, because ASSERT can't be used in a
  // function that returns a value.
  static FSRef refOf(const std::string& p) {
    FSRef ref{};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(p.c_str()), &ref, nullptr), noErr) << p;
    return ref;
  }
  // On failure the result is a text no absolute path can equal, so the comparison in the caller
  // fails with a readable message.
  static std::string pathOfRef(const FSRef& ref) {
    UInt8 buffer[4096];
    return FSRefMakePath(&ref, buffer, sizeof buffer) == noErr
               ? std::string(reinterpret_cast<const char*>(buffer))
               : std::string("<no path>");
  }

  voq::test::TempFolder folder_;
  // Must stay declared after folder_: members are initialised in order of declaration, and this
  // one reads the folder's path.
  const std::string dir_ = folder_.path();
};

TEST_F(FolderItems, AnExistingFileRoundTripsThroughItsFSRef) {
  touch("photo.png");
  HostObject file = item(path("photo.png"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file.className(), "FolderItem");
  EXPECT_EQ(file.get("NativePath").text(), path("photo.png"));
  EXPECT_EQ(file.get("Name").text(), "photo.png");
  EXPECT_TRUE(file.get("Exists").boolean());
  EXPECT_FALSE(file.get("Directory").boolean());

  FSRef ref{};
  // A null name record asks for the FSRef of the item itself. With a name record the same call
  // fills in the parent's FSRef and the item's name, as the next test shows.
  ASSERT_EQ(fsRefFromFolderItem(file.get(), &ref, nullptr), 1);
  FSRef expected = refOf(path("photo.png"));
  // An FSRef is opaque, so two of them are compared through the File Manager, not byte by byte;
  // noErr means the same item.
  EXPECT_EQ(FSCompareFSRefs(&ref, &expected), noErr);

  // Back again the way the plug-in goes: the parent's FSRef and the item's name.
  FSRef parent{};
  HFSUniStr255 name{};
  // One call yields both halves of the pair, the name and the parent. kFSCatInfoNone goes with the
  // null info pointer, as no catalog fields are wanted.
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, &parent), noErr);
  // The entry point returns a reference that the caller owns. adopt takes it over without adding
  // one, hence the count of 1 checked below.
  HostObject back = HostObject::adopt(folderItemFromParentFSRef(&parent, &name));
  ASSERT_TRUE(back);
  EXPECT_EQ(back.get("NativePath").text(), path("photo.png"));
  EXPECT_FALSE(back == file) << "a new folder item";
  EXPECT_EQ(back.refCount(), 1);

  // Plug-ins recognise folder items by this method.
  EXPECT_NE(loadObjectMethod(file.get(), "TrueItem(Index as integer) as Folderitem"), nullptr);
  // A memory block is a live host object without this method, so nil here shows that the answer
  // depends on the class and not just on a valid object.
  HostObject block = host().memoryBlock(4);
  EXPECT_EQ(loadObjectMethod(block.get(), "TrueItem(Index as integer) as Folderitem"), nullptr);
}

TEST_F(FolderItems, ANameThatDoesNotExistYetGoesThroughItsParent) {
  HostObject fresh = item(path("new.tiff"));
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh.get("Exists").boolean());
  FSRef ref{};
  // An FSRef stands for something on disk, so a missing item can be handed over just as parent and
  // name.
  EXPECT_EQ(fsRefFromFolderItem(fresh.get(), &ref, nullptr), 0) << "no FSRef for a missing item";

  FSRef parent{};
  HFSUniStr255 name{};
  // Now that a name record is passed, the FSRef filled in is that of the folder, which exists, and
  // the missing item is described by its name.
  ASSERT_EQ(fsRefFromFolderItem(fresh.get(), &parent, &name), 1);
  EXPECT_EQ(pathOfRef(parent), dir_);
  EXPECT_EQ(unitsOf(name), u"new.tiff");

  HostObject back = HostObject::adopt(folderItemFromParentFSRef(&parent, &name));
  ASSERT_TRUE(back);
  EXPECT_EQ(back.get("NativePath").text(), path("new.tiff"));
  // Building the item from parent and name must not create the file.
  EXPECT_FALSE(back.get("Exists").boolean());

  // Without an existing parent there is nothing to hand out.
  HostObject orphan = item(path("missing/new.tiff"));
  EXPECT_EQ(fsRefFromFolderItem(orphan.get(), &parent, &name), 0);
  touch("plain");
  // Here the parent exists but is a file, unlike "missing" above, which does not exist at all.
  // Both give 0.
  HostObject belowAFile = item(path("plain/new.tiff"));
  EXPECT_EQ(fsRefFromFolderItem(belowAFile.get(), &parent, &name), 0);
}

TEST_F(FolderItems, NamesKeepTheirFormAndTheirSurrogatePairs) {
  struct Case {
    const char* utf8;
    std::u16string units;
  };
  // U+1F600 as a worked case: less 0x10000 it is 0xF600; the upper ten bits, 0x3D, give D83D and
  // the lower ten, 0x200, give DE00. Each row holds one name as UTF-8 bytes and as UTF-16 units,
  // and both directions are checked against it.
  const Case cases[] = {
      {"caf\xC3\xA9.png", u"caf\u00E9.png"},          // é composed (form C)
      {"cafe\xCC\x81.png", u"cafe\u0301.png"},        // é decomposed (form D), kept as given
      {"\xF0\x9F\x98\x80.gif", u"\xD83D\xDE00.gif"},  // U+1F600, outside the BMP
      {"\xF0\x9D\x84\x9E e\xCC\x81", u"\xD834\xDD1E e\u0301"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    HostObject fresh = item(path(c.utf8));
    FSRef parent{};
    HFSUniStr255 name{};
    ASSERT_EQ(fsRefFromFolderItem(fresh.get(), &parent, &name), 1);
    EXPECT_EQ(unitsOf(name), c.units);

    HFSUniStr255 given = nameRecord(c.units);
    // Uses the parent filled in by the call above, so the name goes out as units and comes back
    // through a record built from the expected units.
    HostObject made = HostObject::adopt(folderItemFromParentFSRef(&parent, &given));
    ASSERT_TRUE(made);
    // Bytes are compared because the composed and decomposed forms look alike when printed; a name
    // that had been normalised on the way would fail here.
    EXPECT_EQ(made.get("Name").string().bytes(), c.utf8);
    EXPECT_EQ(made.get("NativePath").string().bytes(), path(c.utf8));

    // Once the file exists, its own FSRef names it.
    touch(c.utf8);
    // The item was made before its file existed. A result of 1 now shows that the file is looked
    // up at the time of the call, not remembered from when the item was made.
    FSRef own{};
    ASSERT_EQ(fsRefFromFolderItem(made.get(), &own, nullptr), 1);
    EXPECT_EQ(pathOfRef(own), path(c.utf8));
  }
  // The two forms of é are two different files.
  HostObject composed = item(path("caf\xC3\xA9.png"));
  HostObject decomposed = item(path("cafe\xCC\x81.png"));
  // Both files exist by now, created by the first two rows of the loop. The check needs a file
  // system that keeps the two byte sequences apart.
  FSRef a{}, b{};
  ASSERT_EQ(fsRefFromFolderItem(composed.get(), &a, nullptr), 1);
  ASSERT_EQ(fsRefFromFolderItem(decomposed.get(), &b, nullptr), 1);
  EXPECT_NE(FSCompareFSRefs(&a, &b), noErr);
}

TEST_F(FolderItems, NameRecordsThatNameNothingGiveNil) {
  FSRef folder = refOf(dir_);
  // The name with a zero inside is given an explicit length of 3, since a plain literal would end
  // at the zero and become the valid name "a". The last entry is one unit longer than a record can
  // hold.
  const std::u16string bad[] = {
      u"",
      u"\xD83D.png" /* lone high surrogate */,
      u"\xDE00" /* lone low surrogate */,
      u"a/b",
      u".",
      u"..",
      std::u16string(u"a\0b", 3),
      std::u16string(256, u'x'),
  };
  for (const std::u16string& units : bad) {
    HFSUniStr255 name{};
    name.length = static_cast<UInt16>(units.size());
    // The copy stops at 255 units, the size of the array, while the length set above still says
    // 256. That record must be refused for its length, before its units are read.
    std::copy_n(units.begin(), std::min<size_t>(units.size(), 255), name.unicode);
    EXPECT_EQ(folderItemFromParentFSRef(&folder, &name), nullptr) << units.size();
  }
  HFSUniStr255 longest = nameRecord(std::u16string(255, u'x'));
  HostObject ok = HostObject::adopt(folderItemFromParentFSRef(&folder, &longest));
  ASSERT_TRUE(ok) << "255 units fit";
  EXPECT_EQ(ok.get("Name").text(), std::string(255, 'x'));

  // Parents that are no folder, or no FSRef at all.
  touch("file");
  FSRef file = refOf(path("file"));
  HFSUniStr255 name = nameRecord(u"x");
  EXPECT_EQ(folderItemFromParentFSRef(&file, &name), nullptr);
  FSRef zeroes{};
  EXPECT_EQ(folderItemFromParentFSRef(&zeroes, &name), nullptr);
  // Records with bad contents are ordinary input and give nil quietly. The null pointers that
  // follow are misuse, and each of the three calls adds one fault.
  EXPECT_TRUE(takeFaults().empty()) << "bad records are not misuse";

  EXPECT_EQ(folderItemFromParentFSRef(nullptr, &name), nullptr);
  EXPECT_EQ(folderItemFromParentFSRef(&folder, nullptr), nullptr);
  EXPECT_EQ(folderItemFromFSSpec(nullptr), nullptr);
  EXPECT_EQ(takeFaults().size(), 3u);
}

TEST_F(FolderItems, AVolumeRootHasAnFSRefButNoParent) {
  HostObject root = item("/");
  ASSERT_TRUE(root);
  EXPECT_EQ(root.get("NativePath").text(), "/");
  // A root has no last path component to serve as its name, so the name is the slash itself.
  EXPECT_EQ(root.get("Name").text(), "/");
  EXPECT_TRUE(root.get("Directory").boolean());
  EXPECT_TRUE(root.get("Parent").isNil());

  FSRef ref{};
  ASSERT_EQ(fsRefFromFolderItem(root.get(), &ref, nullptr), 1);
  FSCatalogInfo info{};
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
  // 2 is the File Manager's fixed ID for the root folder of a volume (fsRtDirID).
  EXPECT_EQ(info.nodeID, 2u);
  EXPECT_EQ(pathOfRef(ref), "/");
  HFSUniStr255 name{};
  // The ref of the root itself was available above; passing a name record asks for a parent, and a
  // root has none.
  EXPECT_EQ(fsRefFromFolderItem(root.get(), &ref, &name), 0) << "no parent route for a root";
}

TEST_F(FolderItems, FSSpecsTurnIntoFolderItems) {
  touch("old.pict");
  FSRef ref = refOf(path("old.pict"));
  FSSpec spec{};
  // An FSSpec names a file by volume number, parent folder ID and a short name. The first two
  // can't be derived from a path here, so the File Manager fills the record.
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
  HostObject fromSpec = HostObject::adopt(folderItemFromFSSpec(&spec));
  ASSERT_TRUE(fromSpec);
  EXPECT_EQ(fromSpec.get("NativePath").text(), path("old.pict"));

  FSSpec unknown{};
  unknown.vRefNum = -100;
  unknown.parID = 12345;
  // The name is a Pascal string: a length byte of 4 and then the four letters, 5 bytes in all,
  // without a terminator.
  std::memcpy(unknown.name, "\x04nope", 5);
  EXPECT_EQ(folderItemFromFSSpec(&unknown), nullptr);
}

TEST_F(FolderItems, PathModesOfGetTrueFolderItem) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  struct Case {
    std::string path;
    int mode;
    std::string expected;  // "" for nil
  };
  // Worked rows: in "/a/../../b" the first ".." drops "a", the second finds nothing above the root
  // and is ignored, and "b" remains, giving "/b". In mode 1 a backslash makes the next character
  // literal, so one at the very end gives nil. Mode 2 ignores the case of the scheme, accepts no
  // host or localhost, and refuses cut-off escapes, an encoded zero byte and a query. The last row
  // is 4096 bytes long, slash included.
  const Case cases[] = {
      {"/tmp//a/./b/", 3, "/tmp/a/b"},
      {"/a/../../b", 3, "/b"},
      {"rel/x", 3, std::string(cwd) + "/rel/x"},
      {"/a b/c\xC3\xA9", 3, "/a b/c\xC3\xA9"},
      {"/a\\ b/\\$x", 1, "/a b/$x"},
      {"/a\\", 1, ""},
      {"file:///a%20b/c%C3%A9", 2, "/a b/c\xC3\xA9"},
      {"FILE://localhost/x", 2, "/x"},
      {"file://server/x", 2, ""},
      {"http://example.com/x", 2, ""},
      {"file:///a%2", 2, ""},
      {"file:///a%00b", 2, ""},
      {"file:///a?b", 2, ""},
      {"/x", 0, ""},
      {"/x", 4, ""},
      {"", 3, ""},
      {std::string("/a\0b", 4), 3, ""},
      {"/" + std::string(4095, 'x'), 3, ""},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters so that the row with the 4096-byte path does not flood the trace.
    SCOPED_TRACE(c.path.substr(0, 40) + " mode " + std::to_string(c.mode));
    Value found = host().callGlobal(kGetTrueFolderItem, {host().string(c.path), c.mode});
    if (c.expected.empty()) {
      EXPECT_TRUE(found.isNil());
    } else {
      ASSERT_FALSE(found.isNil());
      EXPECT_EQ(found.object().get("NativePath").text(), c.expected);
    }
  }
  EXPECT_TRUE(host().callGlobal(kGetTrueFolderItem, {nullptr, 3}).isNil());
  // Text in another encoding is read as text.
  Value latin1 =
      host().callGlobal(kGetTrueFolderItem, {host().string("/caf\xE9", kEncodingISOLatin1), 3});
  // Byte E9 is é in ISO Latin-1; the path holds the same letter in UTF-8, C3 A9.
  EXPECT_EQ(latin1.object().get("NativePath").text(), "/caf\xC3\xA9");

  HostObject spaced = item("/tmp/a b/it's");
  // The space and the apostrophe are the two characters that need care: the shell form puts a
  // backslash before each, the URL form writes %20 and %27.
  EXPECT_EQ(spaced.get("ShellPath").text(), "/tmp/a\\ b/it\\'s");
  EXPECT_EQ(spaced.get("URLPath").text(), "file:///tmp/a%20b/it%27s");
  EXPECT_EQ(item(dir_).get("URLPath").text(), "file://" + dir_ + "/") << "folders end in a slash";
  // Each form reads back as the path it came from.
  Value viaShell = host().callGlobal(kGetTrueFolderItem, {spaced.get("ShellPath"), 1});
  Value viaURL = host().callGlobal(kGetTrueFolderItem, {spaced.get("URLPath"), 2});
  EXPECT_EQ(viaShell.object().get("NativePath").text(), "/tmp/a b/it's");
  EXPECT_EQ(viaURL.object().get("NativePath").text(), "/tmp/a b/it's");
}

TEST_F(FolderItems, FoldersListTheirItemsWithoutFollowingLinks) {
  touch("b.png");
  touch("a.png");
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("nowhere", path("link").c_str()), 0);
  HostObject folder = item(dir_);
  EXPECT_TRUE(folder.get("Directory").boolean());
  // Fatal on a mismatch, because the loop below reads exactly four items. The link counts as an
  // item although its target does not exist.
  ASSERT_EQ(folder.get("Count").integer(), 4);
  std::vector<std::string> names;
  for (int i = 1; i <= 4; ++i)
    names.push_back(
        folder.call("TrueItem(Index as integer) as Folderitem", {i}).object().get("Name").text());
  // Items come sorted by name, not in order of creation: b.png was made before a.png. Indexes
  // start at 1.
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "link", "sub"}));
  // "link" is third in the sorted list. The bare method name finds the same method as the full
  // declaration used above.
  HostObject link = folder.call("TrueItem", {3}).object();
  EXPECT_EQ(link.get("NativePath").text(), path("link")) << "the link, not its target";
  EXPECT_TRUE(link.get("Exists").boolean()) << "a dangling link exists";
  EXPECT_FALSE(link.get("Directory").boolean());
  // Valid indexes run from 1 to Count, here 4. The values just outside and a negative one give nil
  // and leave no exception.
  EXPECT_TRUE(folder.call("TrueItem", {0}).isNil());
  EXPECT_TRUE(folder.call("TrueItem", {5}).isNil());
  EXPECT_TRUE(folder.call("TrueItem", {-1}).isNil());
  EXPECT_EQ(item(path("a.png")).get("Count").integer(), 0);

  HostObject child = folder.call("Child(name as String) as FolderItem", {"sub"}).object();
  EXPECT_EQ(child.get("NativePath").text(), path("sub"));
  EXPECT_EQ(child.get("Parent").object().get("NativePath").text(), dir_);
  // Child takes the name of one item directly inside the folder, so an empty name, the dot names
  // and anything with a slash give nil instead of leading elsewhere.
  for (const char* bad : {"", ".", "..", "a/b"})
    EXPECT_TRUE(folder.call("Child", {bad}).isNil()) << bad;
}

TEST_F(FolderItems, AFolderItemMadeByClassNameIsTheWorkingFolder) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  auto newInstance = entry<REALobjectStruct* (*)(const char*)>("PluginNewInstance");
  // Nothing but the class name is passed, so no path is given; the item then stands for the folder
  // the process runs in.
  HostObject made = HostObject::adopt(newInstance("FolderItem"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made.get("NativePath").text(), cwd);
}

TEST_F(FolderItems, MisuseIsRecorded) {
  HostObject block = host().memoryBlock(4);
  FSRef ref{};
  EXPECT_EQ(fsRefFromFolderItem(block.get(), &ref, nullptr), 0);
  HostObject file = item(dir_);
  EXPECT_EQ(fsRefFromFolderItem(file.get(), nullptr, nullptr), 0);
  EXPECT_EQ(fsRefFromFolderItem(nullptr, &ref, nullptr), 0) << "nil is no misuse";
  // Three calls were made but two faults are expected, in the order of the calls: the wrong class
  // first, then the null FSRef. The nil item returns 0 without a record.
  auto faults = takeFaults();
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_THAT(faults[0], HasSubstr("is not a FolderItem"));
  EXPECT_THAT(faults[1], HasSubstr("no FSRef to fill"));
}

}  // namespace
}  // namespace voqhost::testing
