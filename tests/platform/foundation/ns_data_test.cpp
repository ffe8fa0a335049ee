// NSData / CFData: copies and borrowed buffers, mutation, files.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/foundation.h"
#include "support/books.h"

namespace {

// Takes a std::string so that paths built with + can be passed straight in. The text is read up to
// its first zero byte.
NSString* S(const std::string& utf8) { return NSString::stringWithUTF8String(utf8.c_str()); }

// Gives each test a scratch directory of its own. gtest builds a new fixture object per test, and
// the base set-up runs before the directory is made while the base tear-down runs after it is
// removed. Tests should put plain files directly in dir_, because the clean-up does not descend
// into subdirectories.
class Data : public voq::test::BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/voq_data_test.XXXXXX";
    // A failure here leaves dir_ empty. gtest still calls TearDown, where opendir and rmdir then
    // fail on the empty path without touching anything.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
          unlink((dir_ + "/" + e->d_name).c_str());
      closedir(d);
    }
    // rmdir refuses a directory that still has entries, so this must follow the unlink loop.
    rmdir(dir_.c_str());
    BooksTest::TearDown();
  }
  // Names come in readdir order, which is unspecified, so a test that expects several files would
  // have to sort them first. A directory that can't be opened gives an empty list.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  std::string dir_;
};

TEST_F(Data, CopiesAndBorrowedBuffers) {
  uint8_t bytes[] = {1, 2, 3, 4, 5};
  NSData* copy = NSData::dataWithBytes_length(bytes, 5);
  // Changing the source after the call tells a copy from a borrowed pointer: the data must still
  // begin with 1, not 9.
  bytes[0] = 9;
  EXPECT_EQ(static_cast<const uint8_t*>(copy->bytes())[0], 1);
  EXPECT_EQ(copy->length(), 5u);
  EXPECT_EQ(copy->descriptionText(), "<01020304 05>");

  // kCFAllocatorNull as the deallocator means that releasing the data leaves the buffer alone,
  // which matters because bytes is on the stack and is used again below.
  CFDataRef borrowed = CFDataCreateWithBytesNoCopy(nullptr, bytes, 5, kCFAllocatorNull);
  EXPECT_EQ(CFDataGetBytePtr(borrowed), bytes);  // no copy, and not freed
  EXPECT_EQ(CFDataGetLength(borrowed), 5);
  CFRelease(borrowed);

  // With freeWhenDone true the data takes ownership, so the buffer must come from malloc and the
  // test must not free it.
  void* owned = std::malloc(3);
  std::memcpy(owned, "abc", 3);
  NSData* adopted = NSData::dataWithBytesNoCopy_length_freeWhenDone(owned, 3, true);
  EXPECT_EQ(adopted->bytes(), owned);  // freed with the data (the leak checker watches)
  EXPECT_TRUE(adopted->isEqualToData(NSData::dataWithBytes_length("abc", 3)));
  EXPECT_FALSE(adopted->isEqualToData(copy));
  EXPECT_TRUE(NSData::data()->isEqualToData(NSData::dataWithBytes_length(nullptr, 0)));
  // A null pointer is accepted with length 0, as just above, but with length 4 there is nothing to
  // read and creation fails with null. A negative length fails in the same way.
  EXPECT_EQ(NSData::alloc()->initWithBytes_length(nullptr, 4), nullptr);
  EXPECT_EQ(CFDataCreate(nullptr, nullptr, 4), nullptr);
  EXPECT_EQ(CFDataCreate(nullptr, bytes, -1), nullptr);
  EXPECT_EQ(CFGetTypeID(copy), CFDataGetTypeID());

  uint8_t part[2];
  // The range {3, 2} ends at 5, exactly the length, so it is still inside. The range {4, 2}
  // further down ends at 6 and must raise.
  copy->getBytes_range(part, NSMakeRange(3, 2));
  EXPECT_EQ(part[0], 4);
  EXPECT_EQ(copy->subdataWithRange(NSMakeRange(1, 2))->descriptionText(), "<0203>");
  try {
    copy->subdataWithRange(NSMakeRange(4, 2));
    // Reached if the call returns normally, so a missing exception is reported instead of passing
    // unnoticed.
    ADD_FAILURE();
  } catch (NSException* e) {
    EXPECT_TRUE(e->name()->isEqualToString(NSRangeException));
  }
}

TEST_F(Data, MutableData) {
  NSMutableData* m = NSMutableData::dataWithLength(3);
  EXPECT_EQ(m->descriptionText(), "<000000>");
  m->appendBytes_length("\x01\x02", 2);
  // The source pointer lies inside the buffer that is about to grow, so the append has to survive
  // its own reallocation. The length goes from 3 + 2 = 5 to 10.
  m->appendBytes_length(m->mutableBytes(), m->length());  // a part of itself
  EXPECT_EQ(m->length(), 10u);
  // Growing from 10 to 12 must fill the new bytes with zeros; index 11 is the last of them.
  m->setLength(12);
  EXPECT_EQ(static_cast<const uint8_t*>(m->bytes())[11], 0);
  // No length is passed, so the range says how many bytes are read from the pointer: one here.
  m->replaceBytesInRange_withBytes(NSMakeRange(0, 1), "\xFF");
  m->setLength(2);
  EXPECT_EQ(m->descriptionText(), "<ff00>");
  // The copy is owned by the test and released below. Appending it to m must leave its own length
  // at 2, which shows that the two share no changing state.
  id frozen = m->copy();
  m->appendData(static_cast<NSData*>(frozen));
  EXPECT_EQ(static_cast<NSData*>(frozen)->length(), 2u);
  EXPECT_FALSE(frozen->isKindOfClass(NSMutableData::classObject()));
  frozen->release();

  // The contents go from "hello" to "hippo" when indexes 1 to 3 are replaced, to "ippo" when the
  // first byte is deleted, and to "ippo" plus a zero byte when the length grows by one.
  CFMutableDataRef c = CFDataCreateMutable(nullptr, 0);
  CFDataAppendBytes(c, reinterpret_cast<const UInt8*>("hello"), 5);
  CFDataReplaceBytes(c, CFRangeMake(1, 3), reinterpret_cast<const UInt8*>("ipp"), 3);
  CFDataDeleteBytes(c, CFRangeMake(0, 1));
  CFDataIncreaseLength(c, 1);
  EXPECT_EQ(CFDataGetLength(c), 5);
  // memcmp is used because the fifth byte is the added zero, which a string comparison would not
  // look at.
  EXPECT_EQ(std::memcmp(CFDataGetBytePtr(c), "ippo\0", 5), 0);
  CFRelease(c);
}

TEST_F(Data, FilesAtomicallyAndNot) {
  std::string path = dir_ + "/out.bin";
  std::vector<uint8_t> bytes(200000);
  // The cast keeps the low eight bits, so index 37 gives 259 - 256 = 3. The varied pattern shows
  // up bytes that are lost or moved in a large write.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  NSData* data = NSData::dataWithBytes_length(bytes.data(), bytes.size());
  ASSERT_TRUE(data->writeToFile_atomically(S(path), true));
  EXPECT_EQ(files(), std::vector<std::string>{"out.bin"});  // no temporary left behind
  NSData* back = NSData::dataWithContentsOfFile(S(path));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isEqualToData(data));

  // Writing 2 bytes over a file of 200000 shows that the old contents are cut off and not just
  // overwritten at the start.
  ASSERT_TRUE(NSData::dataWithBytes_length("xy", 2)->writeToFile_atomically(S(path), false));
  EXPECT_EQ(NSData::dataWithContentsOfFile(S(path))->length(), 2u);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // umask can be read only by setting it, so it is set to 0 and put back at once. It belongs to
  // the whole process.
  mode_t mask = umask(0);
  umask(mask);
  // With a mask of 022, for example, the expected mode is 0644.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

  EXPECT_EQ(NSData::dataWithContentsOfFile(S(dir_ + "/missing")), nullptr);
  EXPECT_EQ(NSData::dataWithContentsOfFile(S(dir_)), nullptr);  // a directory
  EXPECT_EQ(NSData::dataWithContentsOfFile(nullptr), nullptr);
  // Failed writes report false, and the listing below checks that they left nothing in the
  // directory.
  EXPECT_FALSE(data->writeToFile_atomically(S(dir_ + "/no/such/dir/file"), true));
  EXPECT_FALSE(data->writeToFile_atomically(S(""), false));
  EXPECT_EQ(files(), std::vector<std::string>{"out.bin"});
  // A readable file with no bytes gives empty data, not null, so callers can tell it from a failed
  // read.
  NSData* empty = NSData::dataWithContentsOfFile(S("/dev/null"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->length(), 0u);
}

TEST_F(Data, StringsAsData) {
  NSString* s = S("h\xC3\xA9");
  EXPECT_EQ(s->dataUsingEncoding(NSUTF8StringEncoding)->descriptionText(), "<68c3a9>");
  // Plain UTF-16 starts with the byte order mark ff fe and continues in little-endian order: 68
  // 00, then e9 00. The encoding that names its byte order writes no mark.
  EXPECT_EQ(s->dataUsingEncoding(NSUTF16StringEncoding)->descriptionText(), "<fffe6800 e900>");
  EXPECT_EQ(s->dataUsingEncoding(NSUTF16BigEndianStringEncoding)->descriptionText(), "<006800e9>");
  // U+00E9 has no ASCII form, so the strict conversion fails as a whole, while the lossy one puts
  // '?' (3f) in its place.
  EXPECT_EQ(s->dataUsingEncoding(NSASCIIStringEncoding), nullptr);
  EXPECT_EQ(
      s->dataUsingEncoding_allowLossyConversion(NSASCIIStringEncoding, true)->descriptionText(),
      "<683f>");
  NSString* back = NSString::alloc()->initWithData_encoding(
      s->dataUsingEncoding(NSUTF16StringEncoding), NSUTF16StringEncoding);
  EXPECT_TRUE(back->isEqualToString(s));
  back->release();

  // Both Create calls return objects the test owns, hence the two releases. The last call fails
  // with null and leaves nothing to release.
  CFDataRef external = CFStringCreateExternalRepresentation(nullptr, s, kCFStringEncodingUTF32, 0);
  EXPECT_EQ(CFDataGetLength(external), 12);  // BOM + two characters
  CFStringRef again =
      CFStringCreateFromExternalRepresentation(nullptr, external, kCFStringEncodingUTF32);
  EXPECT_TRUE(CFEqual(again, s));
  CFRelease(again);
  CFRelease(external);
  EXPECT_EQ(CFStringCreateExternalRepresentation(nullptr, s, kCFStringEncodingASCII, 0), nullptr);
}

TEST_F(Data, StringsAsArrays) {
  // Brackets make empty pieces visible: "a,b,,c" shows its third piece as "[]", while an array
  // without elements gives an empty string.
  auto joined = [](NSArray* parts) {
    std::string out;
    for (id p : *parts) out += "[" + static_cast<NSString*>(p)->utf8() + "]";
    return out;
  };
  EXPECT_EQ(joined(S("a,b,,c")->componentsSeparatedByString(S(","))), "[a][b][][c]");
  EXPECT_EQ(joined(S("abc")->componentsSeparatedByString(S(","))), "[abc]");
  EXPECT_EQ(joined(S("/tmp/scratch.tiff")->pathComponents()), "[/][tmp][scratch.tiff]");
  // Repeated slashes count as one separator, but a slash at the end is kept as a component of its
  // own.
  EXPECT_EQ(joined(S("tmp//x/")->pathComponents()), "[tmp][x][/]");
  EXPECT_EQ(joined(S("")->pathComponents()), "");
}

}  // namespace
