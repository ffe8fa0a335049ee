// NSImageVOQ as host code uses it, through the loaded plug-in and its declarations: the
// life cycle, Handle, the factories with their messages, the named images, the type
// lists and the image-name getters. Runs with the companion plug-in and without it:
// with it, the same NSImage always comes back as the same host object.
#include <gmock/gmock.h>

#include <cfloat>
#include <cstring>
#include <limits>

#include "appkit/ns_image.h"
#include "appkit/ns_image_names.h"
#include "appkit/ns_pasteboard.h"
#include "corefoundation/cf_string.h"
#include "foundation/ns_data.h"
#include "plugin/test_host.h"
#include "plugin/test_images.h"
#include "support/fixtures.h"

namespace {

using ::testing::Contains;
using voqhost::HostObject;
using voqhost::Value;

// Calls the class through the test host and then looks at the native NSImage behind each result,
// so that ownership is checked on both sides: host reference counts on the wrapper, retain counts
// and live instances on the image. Shared methods go through the fixture's shared(), ImageOf turns
// the returned object's Handle into a pointer, and expectRaised takes the exception a refused call
// left behind. Where the companion changes the outcome, a test branches on WithCompanion() or
// skips. The last tests compare type lists, name getters and constants with the native tables or
// with fixed values.
constexpr const char kClass[] = "NSImageVOQ";
constexpr const char kPNG[] = "rgba_32x32.png";  // 32 x 32, RGBA

// The pointer is borrowed: nothing is retained here, so it stays usable only while the host object
// or the test holds a reference. A Handle of 0 comes out as a null pointer.
NSImage* ImageOf(const HostObject& object) {
  return reinterpret_cast<NSImage*>(object.get("Handle").integer());
}

NSImage* ImageOf(const Value& value) { return ImageOf(value.object()); }

class ImageClass : public voqtest::PluginTest {
 protected:
  // The declaration may be a bare name, as in "imageWithHandle", or the whole signature. The tests
  // spell out the signature for imageWithData, which exists for a string and for a memoryblock and
  // could not be told apart by name.
  Value shared(const char* declaration, std::vector<Value> args = {}) {
    return host().callShared(kClass, declaration, std::move(args));
  }

  // Runs the constructor without arguments, so the result already owns an NSImage.
  // host().newInstance() is the counterpart that runs no constructor and leaves Handle at 0.
  HostObject newImage() { return host().New(kClass, "Constructor"); }

  // The tests compare this count with one taken earlier and do not expect an absolute number, so
  // images alive for other reasons do not disturb them.
  long liveImages() const { return objc::liveInstances("NSImage"); }

  // Both strings must match exactly, since host code sees the exception's class and its text.
  void expectRaised(const char* className, const char* message) {
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, className);
    EXPECT_EQ(raised.message, message);
  }
};

TEST_F(ImageClass, ANewObjectIsEmptyUntilItsConstructorRuns) {
  HostObject created = host().newInstance(kClass);
  EXPECT_EQ(created.get("Handle").integer(), 0);
  // The bare object above holds no image, so it does not count here; the constructor below must
  // add exactly one.
  const long before = liveImages();
  {
    HostObject image = newImage();
    NSImage* made = ImageOf(image);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->retainCount(), 1u) << "the object owns the one reference";
    EXPECT_EQ(liveImages(), before + 1);
  }
  EXPECT_EQ(liveImages(), before) << "destroying the object released its image";
}

// Only the constructor without arguments refuses a second run. The refused call must change
// neither Handle nor the retain count, or the image already held would be lost or leaked.
TEST_F(ImageClass, TheEmptyConstructorRunsOncePerObject) {
  HostObject image = newImage();
  NSImage* first = ImageOf(image);
  image.call("Constructor");
  expectRaised("UnsupportedOperationException",
               "Constructor called too often. Object is already initialized.");
  EXPECT_EQ(ImageOf(image), first) << "the first image stays";
  EXPECT_EQ(first->retainCount(), 1u);
}

TEST_F(ImageClass, HandleWrittenWithZeroHandsTheImageOver) {
  const long before = liveImages();
  NSImage* taken = nullptr;
  {
    HostObject image = newImage();
    taken = ImageOf(image);
    // Writing 0 clears the field without a release. The reference the object owned, a retain count
    // of 1, now belongs to the test through the pointer saved just before.
    image.set("Handle", 0L);
  }
  EXPECT_EQ(liveImages(), before + 1) << "destroying the object released nothing";
  // The image is the writer's now; wrapping it again gives a live object, not the one
  // that had it registered before.
  {
    // Wrapping retains: the test's reference plus the wrapper's make 2. When the scope ends the
    // wrapper gives its own back, which leaves 1 for the release further down.
    Value again = shared("imageWithHandle", {reinterpret_cast<intptr_t>(taken)});
    ASSERT_FALSE(again.isNil());
    EXPECT_EQ(ImageOf(again), taken);
    EXPECT_EQ(again.object().refCount(), 1);
    EXPECT_EQ(taken->retainCount(), 2u);
  }
  EXPECT_EQ(taken->retainCount(), 1u);
  taken->release();
  EXPECT_EQ(liveImages(), before);
}

// Host code writes Handle without the registry knowing: an object that no longer holds
// an image does not come back for it, and one that goes takes only its own entry.
TEST_F(ImageClass, AnObjectWhoseHandleWasWrittenAwayIsNotFoundForItsImage) {
  HostObject emptied = newImage();
  NSImage* image = ImageOf(emptied);
  emptied.set("Handle", 0L);  // the image's reference is the test's now
  {
    // Even if a registry still has an entry for this image, it leads to an object whose Handle is
    // now 0. The lookup has to notice that and build a new wrapper.
    Value wrapped = shared("imageWithHandle", {reinterpret_cast<intptr_t>(image)});
    ASSERT_FALSE(wrapped.isNil());
    EXPECT_FALSE(wrapped.object() == emptied) << "that object holds no image";
    EXPECT_EQ(ImageOf(wrapped), image);
    EXPECT_EQ(ImageOf(emptied), nullptr);
  }
  // The wrapper's reference went with the inner scope, so this gives back the last one, which the
  // test took over when it zeroed Handle.
  image->release();
}

// Two host objects hold the same image, but one got it by a plain write to Handle and so was not
// registered. Its end must not remove the entry that belongs to the other.
TEST_F(ImageClass, DestroyingAnObjectLeavesTheEntryOfAnotherOne) {
  NSImage* image = NSImage::alloc()->initWithSize(NSMakeSize(4, 4));
  HostObject written = host().newInstance(kClass);
  written.set("Handle", reinterpret_cast<intptr_t>(image->retain()));  // hands over a reference
  HostObject wrapper = shared("imageWithHandle", {reinterpret_cast<intptr_t>(image)}).object();
  ASSERT_TRUE(wrapper);
  // Dropping the last host reference destroys the object here. If its clean-up removed the entry
  // by image without checking whose entry it is, the next lookup would miss the wrapper.
  written = HostObject();
  Value again = shared("imageWithHandle", {reinterpret_cast<intptr_t>(image)});
  EXPECT_EQ(again.object() == wrapper, voqtest::WithCompanion())
      << "the wrapper is still the image's registered object";
  // The count runs 1 from alloc, 2 with the retain for the written object, 3 with the wrapper, and
  // back to 2 when the written object goes. With a registry the second lookup adds nothing;
  // without one a new wrapper makes it 3.
  EXPECT_EQ(image->retainCount(), voqtest::WithCompanion() ? 2u : 3u);
  image->release();
}

TEST_F(ImageClass, ImageWithHandleOfAnExistingObject) {
  HostObject image = newImage();
  NSImage* held = ImageOf(image);
  Value wrapped = shared("imageWithHandle", {reinterpret_cast<intptr_t>(held)});
  ASSERT_FALSE(wrapped.isNil());
  EXPECT_EQ(ImageOf(wrapped), held);
  if (voqtest::WithCompanion()) {
    EXPECT_EQ(wrapped.object(), image) << "the registered host object comes back";
    // The two host references are the variables image and wrapped, which now name one object.
    EXPECT_EQ(image.refCount(), 2);
    EXPECT_EQ(held->retainCount(), 1u) << "and takes no second reference";
  } else {
    EXPECT_FALSE(wrapped.object() == image) << "without a registry every wrap is new";
    EXPECT_EQ(held->retainCount(), 2u);
  }
}

TEST_F(ImageClass, ImageWithHandleZero) {
  EXPECT_TRUE(shared("imageWithHandle", {0}).isNil());
  expectRaised("NilObjectException", "Handle is zero");
}

// One refused call: the shared method to use and the exact text of the NilObjectException it must
// raise.
struct NilArgument {
  const char* declaration;
  const char* message;
};

// Each factory must do two things for a nil argument: return nil and raise. The exception is taken
// within the same pass, so every case is matched with its own message.
TEST_F(ImageClass, EveryNilArgumentRaisesItsMessage) {
  const NilArgument cases[] = {
      {"imageWithCGImage", "Image is nil"},
      {"imageWithData(data as string) as NSImageVOQ", "String is empty"},
      {"imageWithData(data as memoryblock) as NSImageVOQ", "Memoryblock is nil"},
      {"imageWithContentsOfFile", "folderitem is nil"},
      {"imageWithContentsOfPath", "Path is empty"},
      {"imageWithContentsOfURL", "URL is empty"},
  };
  for (const NilArgument& c : cases) {
    SCOPED_TRACE(c.declaration);
    EXPECT_TRUE(shared(c.declaration, {nullptr}).isNil());
    expectRaised("NilObjectException", c.message);
  }
  // The host hands "" over as nil.
  const NilArgument empty[] = {
      {"imageWithData(data as string) as NSImageVOQ", "String is empty"},
      {"imageWithContentsOfPath", "Path is empty"},
      {"imageWithContentsOfURL", "URL is empty"},
  };
  for (const NilArgument& c : empty) {
    SCOPED_TRACE(c.declaration);
    EXPECT_TRUE(shared(c.declaration, {""}).isNil());
    expectRaised("NilObjectException", c.message);
  }
}

// Sizes not above zero take the pixel size; sizes beyond the float range of a size in
// points become the largest float, not infinity.
TEST_F(ImageClass, ImageWithCGImageSizes) {
  if (!voqtest::WithCompanion()) GTEST_SKIP() << "CGImageVOQ belongs to the companion";
  // The 40 by 30 pixels are what a side falls back to when the size asked for is not usable. The
  // test owns this reference and releases it at the end.
  CGImageRef pixels = voqtest::NewTestCGImage(40, 30);
  HostObject cgImage = voqtest::NewCGImageObject(host(), pixels);
  struct Case {
    double width, height;
    float expectedWidth, expectedHeight;
  };
  // Each side is decided by itself: 50 by 0 gives 50 by 30. NaN is not above zero either, so it
  // takes the 40 pixels, while 3.5e38 lies just above the largest float, about 3.4e38, and is cut
  // to it. The ordinary sizes are exact as floats, which lets the test compare with equality.
  const Case cases[] = {
      {0, 0, 40, 30},
      {50, 0, 50, 30},
      {0, 12.5, 40, 12.5},
      {-3, -1, 40, 30},
      {20.25, 7.5, 20.25, 7.5},
      {1e300, 3.5e38, FLT_MAX, FLT_MAX},
      {std::numeric_limits<double>::infinity(), FLT_MAX, FLT_MAX, FLT_MAX},
      {std::numeric_limits<double>::quiet_NaN(), 8, 40, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Value image = shared("imageWithCGImage", {cgImage, c.width, c.height});
    ASSERT_FALSE(image.isNil());
    NSSize size = ImageOf(image)->size();
    EXPECT_EQ(size.width, c.expectedWidth);
    EXPECT_EQ(size.height, c.expectedHeight);
  }
  Value byDefault = shared("imageWithCGImage", {cgImage});
  EXPECT_EQ(ImageOf(byDefault)->size().width, 40.0f) << "the declared defaults are 0";
  CGImageRelease(pixels);
}

// The class of the argument is checked before its content: a memoryblock and even an NSImageVOQ
// fail the cast, while a CGImageVOQ that holds no image passes it and then raises the nil message.
TEST_F(ImageClass, ImageWithCGImageWantsACGImageVOQWithAnImage) {
  HostObject notAnImage = host().memoryBlock(4);
  EXPECT_TRUE(shared("imageWithCGImage", {notAnImage}).isNil());
  expectRaised("IllegalCastException", "CGImage must be a CGImageVOQ!");
  HostObject image = newImage();
  EXPECT_TRUE(shared("imageWithCGImage", {image}).isNil());
  expectRaised("IllegalCastException", "CGImage must be a CGImageVOQ!");
  if (voqtest::WithCompanion()) {
    HostObject empty = host().newInstance("CGImageVOQ");
    EXPECT_TRUE(shared("imageWithCGImage", {empty}).isNil());
    expectRaised("NilObjectException", "Image is nil");
  }
}

TEST_F(ImageClass, PNGBytesInAHostStringDecode) {
  const std::string png = voq::test::FixtureFile(kPNG);
  ASSERT_NE(png.find('\0'), std::string::npos) << "the bytes hold zeros";
  // The same bytes come once without an encoding and once as an ordinary host string. Both must be
  // read by length, because reading up to the first zero byte would cut the PNG short.
  for (voqhost::HostString text : {host().stringWithoutEncoding(png), host().string(png)}) {
    Value image = shared("imageWithData(data as string) as NSImageVOQ", {std::move(text)});
    ASSERT_FALSE(image.isNil());
    EXPECT_EQ(ImageOf(image)->size().width, 32.0f);
  }
  // A string that holds something other than an image gives nil quietly, unlike an empty string,
  // which raises.
  EXPECT_TRUE(shared("imageWithData(data as string) as NSImageVOQ", {"not an image"}).isNil());
  EXPECT_FALSE(host().exceptionPending()) << "text is no error";
}

TEST_F(ImageClass, ImagesFromMemoryBlocksFilesPathsAndURLs) {
  const std::string path = voq::test::FixturePath(kPNG);
  HostObject block = host().memoryBlock(voq::test::FixtureFile(kPNG));
  HostObject file = host().folderItem(path);
  const std::string url = "file://" + path;
  const std::pair<const char*, Value> loads[] = {
      {"imageWithData(data as memoryblock) as NSImageVOQ", block},
      {"imageWithContentsOfFile", file},
      {"imageWithContentsOfPath", path.c_str()},
      {"imageWithContentsOfURL", url.c_str()},
  };
  for (const auto& [declaration, argument] : loads) {
    SCOPED_TRACE(declaration);
    Value image = shared(declaration, {argument});
    ASSERT_FALSE(image.isNil());
    // An autoreleased reference from the native factory that was still waiting in a pool would
    // make this 2, so the pool has to be drained before the call returns.
    EXPECT_EQ(ImageOf(image)->retainCount(), 1u) << "the wrapper holds the only reference";
    EXPECT_EQ(ImageOf(image)->size().height, 32.0f);
  }
}

// Also on hosts without the lock calls (ctest runs this test once on such a host): the
// plug-in gives back no reference it did not take, so what the caller passed stays the
// caller's.
TEST_F(ImageClass, TheCallersDataOutlivesTheCall) {
  const std::string png = voq::test::FixtureFile(kPNG);
  HostObject block = host().memoryBlock(png);
  voqhost::HostString text = host().stringWithoutEncoding(png);
  // The second pass uses the same block and string again, so data that the first call had released
  // or altered would show up here as well as in the checks below.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(shared("imageWithData(data as memoryblock) as NSImageVOQ", {block}).isNil());
    EXPECT_FALSE(shared("imageWithData(data as string) as NSImageVOQ", {text}).isNil());
  }
  EXPECT_EQ(block.refCount(), 1);
  EXPECT_EQ(block.bytes(), png);
  EXPECT_EQ(text.refCount(), 1);
  EXPECT_EQ(text.bytes(), png);
}

// A memoryblock of zero bytes is not a nil memoryblock: nil raises, but an empty block counts as
// unreadable data. The same goes for a path or URL that is present but leads nowhere.
TEST_F(ImageClass, WhatAppKitCannotReadIsNilWithoutAnException) {
  HostObject text = host().memoryBlock(std::string("plain text"));
  HostObject empty = host().memoryBlock(0);
  HostObject missing = host().folderItem("/nonexistent/folder/image.png");
  const std::pair<const char*, Value> loads[] = {
      {"imageWithData(data as memoryblock) as NSImageVOQ", text},
      {"imageWithData(data as memoryblock) as NSImageVOQ", empty},
      {"imageWithContentsOfFile", missing},
      {"imageWithContentsOfPath", "/nonexistent/image.png"},
      {"imageWithContentsOfURL", "no URL at all"},
      {"imageWithContentsOfURL", "file:///nonexistent/image.png"},
  };
  for (const auto& [declaration, argument] : loads) {
    SCOPED_TRACE(declaration);
    EXPECT_TRUE(shared(declaration, {argument}).isNil());
    EXPECT_FALSE(host().exceptionPending());
  }
}

TEST_F(ImageClass, ImageNamedGivesTheSameObjectWhileItLives) {
  // The name is read through the class's own getter, so the text host code would get is the one
  // that has to find the image.
  Value computer = shared("NSImageNameComputer as string");
  Value first = shared("imageNamed", {computer.text().c_str()});
  Value second = shared("imageNamed", {computer.text().c_str()});
  ASSERT_FALSE(first.isNil());
  EXPECT_EQ(ImageOf(first), ImageOf(second)) << "one system image";
  EXPECT_EQ(first.object() == second.object(), voqtest::WithCompanion());

  // Unlike the other factories, this one treats a nil name as a name that is not found and raises
  // nothing.
  EXPECT_TRUE(shared("imageNamed", {"NoSuchImageAnywhere"}).isNil());
  EXPECT_TRUE(shared("imageNamed", {nullptr}).isNil());
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(ImageClass, CanInitWithThePasteboard) {
  NSPasteboard* board = NSPasteboard::generalPasteboard();
  // The general pasteboard is shared, so it is emptied before the first check and again at the
  // end, to keep the PNG out of other tests.
  board->clearContents();
  EXPECT_FALSE(shared("canInitWithPasteboard").boolean());
  const std::string png = voq::test::FixtureFile(kPNG);
  board->setData_forType(NSData::dataWithBytes_length(png.data(), png.size()), NSPasteboardTypePNG);
  EXPECT_TRUE(shared("canInitWithPasteboard").boolean());
  board->clearContents();
}

TEST_F(ImageClass, TypeListsAreStringArrays) {
  const char* const lists[] = {"imageUnfilteredFileTypes",
                               "imageUnfilteredPasteboardTypes",
                               "imageFileTypes",
                               "imagePasteboardTypes",
                               "imageTypes",
                               "imageUnfilteredTypes"};
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    Value types = shared(list);
    ASSERT_FALSE(types.isNil());
    std::vector<std::string> texts;
    for (const Value& type : types.object().elements()) texts.push_back(type.text());
    EXPECT_FALSE(texts.empty());
  }
  std::vector<std::string> extensions;
  for (const Value& type : shared("imageFileTypes").object().elements())
    extensions.push_back(type.text());
  // File types are bare extensions without a dot.
  EXPECT_THAT(extensions, Contains("png"));
}

// The getters follow the factories in the platform's order of the constants, and each
// gives its constant's text.
TEST_F(ImageClass, ImageNameGetters) {
  size_t count = 0;
  const VOQImageNameEntry* names = VOQImageNames(&count);
  ASSERT_EQ(count, 60u);
  const std::vector<voqhost::MethodDef>& methods = host().classNamed(kClass).sharedMethods;
  ASSERT_GE(methods.size(), count);
  // The getters are the last entries among the shared methods, so their start is counted from the
  // end: with 75 methods and 60 names, for example, the first getter would be at index 15.
  const size_t first = methods.size() - count;
  for (size_t i = 0; i < count; ++i) {
    const std::string name = names[i].constant;
    SCOPED_TRACE(name);
    EXPECT_EQ(methods[first + i].decl.text, name + " as string");
    Value text = shared((name + " as string").c_str());
    // The text is the constant with its "ImageName" part removed: NSImageNameComputer gives
    // "NSComputer".
    EXPECT_EQ(text.text(), "NS" + name.substr(std::strlen("NSImageName")));
  }
}

}  // namespace

namespace {

// The published cache modes and load states, in registration order, with their values.
TEST_F(ImageClass, ConstantsInRegistrationOrder) {
  // Both groups count from 0, so a value alone does not say which constant it is; each one is
  // looked up by its name on the class.
  const std::pair<const char*, intptr_t> expected[] = {
      {"NSImageCacheDefault", 0},          {"NSImageCacheAlways", 1},
      {"NSImageCacheBySize", 2},           {"NSImageCacheNever", 3},
      {"NSImageLoadStatusCompleted", 0},   {"NSImageLoadStatusCancelled", 1},
      {"NSImageLoadStatusInvalidData", 2}, {"NSImageLoadStatusUnexpectedEOF", 3},
      {"NSImageLoadStatusReadError", 4},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(host().constant(kClass, name).integer(), value);
  }
}

}  // namespace
