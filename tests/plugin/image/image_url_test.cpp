// Images from http URLs: NSImage's initWithContentsOfURL, and the plug-in's
// imageWithContentsOfURL called by declaration as host code calls it, both against the
// loopback server. What cannot be loaded is nil without an exception, and nothing is
// left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "appkit/ns_pasteboard.h"
#include "foundation/ns_array.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "platform/foundation/url_loading/url_test_support.h"
#include "plugin/test_host.h"

namespace {

using urltest::server;
using voqhost::Value;

// The limits of the loads in this file: the test image (116 bytes) fits, a stall ends
// after half a second.
class ShortLimits {
 public:
  // Environment variables belong to the whole process, so the limits hold for any load made while
  // this object lives. Each test makes it before its first load. The last argument, 1, replaces a
  // value that is already set.
  ShortLimits() {
    ::setenv("VOQ_URL_MAX_BYTES", "4096", 1);
    ::setenv("VOQ_URL_TIMEOUT_MS", "500", 1);
  }
  ~ShortLimits() {
    ::unsetenv("VOQ_URL_MAX_BYTES");
    ::unsetenv("VOQ_URL_TIMEOUT_MS");
  }
  // A copy's destructor would unset the variables while the first object's test still relies on
  // them.
  ShortLimits(const ShortLimits&) = delete;
  ShortLimits& operator=(const ShortLimits&) = delete;
};

// What no image comes from; "ftp" is this server's port under another scheme.
const char* const kNoImage[] = {"/missing", "/text",      "/empty",   "/loop",   "/bytes/5000",
                                "/stall",   "/truncated", "/to-file", "/to-ftp", "ftp"};

// The word is compared whole, so "/to-ftp" stays a path on the http server while "ftp" gets the
// other scheme.
std::string addressOf(const char* what) {
  if (std::strcmp(what, "ftp") == 0)
    return "ftp://127.0.0.1:" + std::to_string(server().port()) + "/image.png";
  return server().url(what);
}

// Gives null unless the image has exactly one representation and that one is a bitmap; callers
// check for null before they use it.
NSBitmapImageRep* onlyBitmap(NSImage* image) {
  NSArray* reps = image->representations();
  if (reps->count() != 1) return nullptr;
  id rep = reps->objectAtIndex(0);
  return rep->isKindOfClass(NSBitmapImageRep::classObject()) ? static_cast<NSBitmapImageRep*>(rep)
                                                             : nullptr;
}

// An ASSERT that fails here ends this helper but not the test that called it. Size, row length and
// format are compared first because memcmp reads bytesPerRow * pixelsHigh bytes from both buffers,
// and equal bytes mean equal pixels only in the same format.
void expectSamePixels(NSImage* fetched, NSImage* fromFile) {
  NSBitmapImageRep* a = onlyBitmap(fetched);
  NSBitmapImageRep* b = onlyBitmap(fromFile);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(a->pixelsWide(), b->pixelsWide());
  ASSERT_EQ(a->pixelsHigh(), b->pixelsHigh());
  ASSERT_EQ(a->bytesPerRow(), b->bytesPerRow());
  ASSERT_EQ(a->bitmapFormat(), b->bitmapFormat());
  EXPECT_EQ(
      std::memcmp(a->bitmapData(), b->bitmapData(), size_t(a->bytesPerRow() * a->pixelsHigh())), 0);
}

class ImageFromURL : public voqtest::PluginTest {
 protected:
  // The server comes first, so whatever its first use creates is there before the base class sets
  // up.
  void SetUp() override {
    server();
    PluginTest::SetUp();
  }

  // The caller owns the result, as with any alloc and init; the pixel test hands it to Ref::adopt,
  // which takes over that reference.
  NSImage* imageFrom(const std::string& address) {
    return NSImage::alloc()->initWithContentsOfURL(urltest::urlOf(address));
  }
};

TEST_F(ImageFromURL, AnImageFromHttpHasThePixelsOfItsFile) {
  ShortLimits limits;
  auto fromFile = objc::Ref<NSImage>::adopt(NSImage::alloc()->initWithContentsOfFile(
      NSString::stringWithUTF8String(urltest::testPath(urltest::kImage).c_str())));
  ASSERT_TRUE(fromFile);
  for (const char* path : {"/image.png", "/redirect", "/chain/3"}) {
    SCOPED_TRACE(path);
    auto fetched = objc::Ref<NSImage>::adopt(imageFrom(server().url(path)));
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(NSEqualSizes(fetched->size(), NSMakeSize(32, 32)));
    expectSamePixels(fetched.get(), fromFile.get());
  }
}

TEST_F(ImageFromURL, WhatGivesNoImageIsNilWithoutAnException) {
  ShortLimits limits;
  // Taken before the loop and compared after each address: a failing init must also free the
  // object that alloc made, or the count rises by one.
  const long images = objc::liveInstances("NSImage", true);
  for (const char* what : kNoImage) {
    SCOPED_TRACE(what);
    const auto started = std::chrono::steady_clock::now();
    // A pointer that is neither nil nor an image. If the call throws, the assignment does not
    // happen and the nil check below fails too.
    NSImage* image = reinterpret_cast<NSImage*>(1);
    EXPECT_NO_THROW(image = imageFrom(addressOf(what)));
    EXPECT_EQ(image, nullptr);
    // Well above the half-second timeout, to allow for a slow machine, yet it still catches a load
    // that waits on "/stall" without end.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_EQ(objc::liveInstances("NSImage", true), images);
  }
  EXPECT_EQ(NSImage::alloc()->initWithContentsOfURL(nullptr), nullptr);
}

// A pasteboard's file-URL entry names a local file: a network URL found there is
// never fetched, since pasteboard contents come from other programs.
TEST_F(ImageFromURL, APasteboardFileURLEntryIsNeverFetchedFromTheNetwork) {
  objc::AutoreleasePool pool;
  ShortLimits limits;
  NSPasteboard* board =
      NSPasteboard::pasteboardWithName(NSString::stringWithUTF8String("voq url test"));
  board->clearContents();
  board->setString_forType(NSString::stringWithUTF8String(server().url("/image.png").c_str()),
                           NSPasteboardTypeFileURL);
  // A nil image alone could also mean a fetch that failed. "/image.png" loads in the other tests,
  // so an unchanged request count is what shows that the server was not asked.
  const size_t asked = server().requests().size();
  EXPECT_EQ(NSImage::alloc()->initWithPasteboard(board), nullptr);
  EXPECT_EQ(server().requests().size(), asked);
  board->clearContents();
}

TEST_F(ImageFromURL, ThePluginLoadsAnImageFromHttp) {
  ShortLimits limits;
  for (const char* path : {"/image.png", "/redirect"}) {
    SCOPED_TRACE(path);
    Value image =
        host().callShared("NSImageVOQ", "imageWithContentsOfURL", {server().url(path).c_str()});
    ASSERT_FALSE(image.isNil());
    EXPECT_FALSE(host().exceptionPending());
    // The wrapper's Handle is the native object's address as an integer. No reference is taken
    // here, so the pointer is good while the wrapper lives.
    auto* made = reinterpret_cast<NSImage*>(image.object().get("Handle").integer());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->retainCount(), 1u) << "the wrapper holds the only reference";
    EXPECT_TRUE(NSEqualSizes(made->size(), NSMakeSize(32, 32)));
  }
}

TEST_F(ImageFromURL, ThePluginGivesNilForWhatGivesNoImage) {
  ShortLimits limits;
  for (const char* what : kNoImage) {
    SCOPED_TRACE(what);
    // The temporary string from addressOf lives until the end of this full expression, so its
    // c_str() is valid throughout the call.
    Value image =
        host().callShared("NSImageVOQ", "imageWithContentsOfURL", {addressOf(what).c_str()});
    EXPECT_TRUE(image.isNil());
    EXPECT_FALSE(host().exceptionPending());
  }
}

}  // namespace
