// Why an image could not be read or written, as NSImage and NSBitmapImageRep keep it
// for their callers: set by a failure, cleared by a success.
#include "appkit/ns_image_failure.h"
#include "foundation/ns_string.h"
#include "hostile_files.h"
#include "nsimage_test_support.h"
#include "objc/autorelease_pool.h"

using namespace nsimagetest;

namespace {

// Tests the reason text that a failed image read or write leaves behind, and that the next success
// removes it. One test walks a table of bad inputs and puts a good read after each, so a row can't
// pass on text left by the row before. The other drives the write side with a picture that PNG can
// hold and JPEG can't. Both read the text through the reason helper, which turns a null answer
// into an empty string.
class ImageFailureTest : public BooksTest {};

NSData* dataOf(const voq::testing::ByteVector& bytes) {
  return NSData::dataWithBytes_length(bytes.data(), bytes.size());
}

// The reason, or "" when there is none.
std::string reason() {
  NSString* why = NSImageFailureReasonVOQ();
  return why ? why->UTF8String() : "";
}

TEST_F(ImageFailureTest, ReadsKeepTheReasonUntilTheNextSuccess) {
  objc::AutoreleasePool pool;
  using voq::testing::ByteVector;
  // The pixel bytes are rows of one filter byte plus one byte per pixel: 2 x 1 needs 3 bytes, and
  // 4 x 4 below needs 4 * 5 = 20.
  const ByteVector good = voq::testing::pngDeclaring(2, 1, 0, {0, 1, 2});
  ByteVector damaged = voq::testing::pngDeclaring(4, 4, 0, ByteVector(20, 1));
  // Index 41 skips the 8 signature bytes, the 25 bytes of the IHDR chunk and the 8 bytes of length
  // and type that open the next chunk, so the flipped byte lies in that chunk's data.
  damaged[8 + 25 + 8] ^= 0xFF;
  const struct {
    const char* name;
    std::function<bool()> fails;
    const char* says;
  } cases[] = {
      {"NSImage, too wide",
       [&] {
         return !adopt(
             NSImage::alloc()->initWithData(dataOf(voq::testing::pngDeclaring(70000, 8, 0))));
       },
       "PNG image refused: 70000 x 8 pixels exceed the limit of 65535 pixels a side"},
      {"NSImage, not an image",
       [&] {
         return !adopt(NSImage::alloc()->initWithData(dataOf({'t', 'e', 'x', 't'})));
       },
       "not an image of a known format"},
      {"NSImage, no such file",
       [&] {
         return !adopt(NSImage::alloc()->initWithContentsOfFile(
             NSString::stringWithUTF8String("/nonexistent/voq.png")));
       },
       "the file cannot be read"},
      {"NSBitmapImageRep, damaged",
       [&] { return !NSBitmapImageRep::imageRepWithData(dataOf(damaged)); },
       "damaged PNG data at byte "},
      {"NSBitmapImageRep, all images",
       [&] {
         return NSBitmapImageRep::imageRepsWithData(
                    dataOf(voq::testing::progressiveJpeg(150, 16, 16)))
                    ->count() == 0;
       },
       "JPEG image refused: more than the limit of 100 progressive scans"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.fails()) << c.name;
    // Looks for a part of the text, because the damaged PNG row leaves the byte offset open.
    EXPECT_NE(reason().find(c.says), std::string::npos) << c.name << ": " << reason();
    EXPECT_EQ(voq::appkit::imageFailureReason(), reason());
    EXPECT_TRUE(adopt(NSImage::alloc()->initWithData(dataOf(good)))) << c.name;
    EXPECT_EQ(reason(), "") << "a success clears the reason";
  }
}

TEST_F(ImageFailureTest, WritesSayWhatTheFormatCannotHold) {
  objc::AutoreleasePool pool;
  // 65501 is one above the JPEG limit of 65500 but below the PNG reader's 65535, so the read
  // succeeds and only the JPEG write fails.
  NSBitmapImageRep* wide = NSBitmapImageRep::imageRepWithData(
      dataOf(voq::testing::pngDeclaring(65501, 1, 0, voq::testing::ByteVector(65502, 0))));
  ASSERT_TRUE(wide);
  EXPECT_FALSE(wide->representationUsingType_properties(NSJPEGFileType, nullptr));
  EXPECT_EQ(reason(), "65501 x 1 pixels: JPEG holds at most 65500 pixels a side");
  EXPECT_TRUE(wide->representationUsingType_properties(NSPNGFileType, nullptr));
  EXPECT_EQ(reason(), "");
}

}  // namespace
