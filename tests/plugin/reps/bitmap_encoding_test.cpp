// The encoding methods and encoder properties of NSBitmapImageRepVOQ through the loaded
// plug-in: each format with and without a host Dictionary of properties (compared with
// AppKit's own encoding of the same bitmap with the same Foundation dictionary), an empty
// object that answers nil without reading the dictionary, valueForProperty read and
// assigned, and the property-key getters. Runs with the companion plug-in, without it,
// and on the older platform library, which lacks NSImageFallbackBackgroundColor.
#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "appkit/ns_bitmap_image_rep.h"
#include "foundation/foundation.h"
#include "plugin/test_host.h"

namespace {

using voqhost::HostObject;
using voqhost::Value;

constexpr const char kClass[] = "NSBitmapImageRepVOQ";
constexpr const char kValue[] = "valueForProperty(key as string) as Variant";

NSBitmapImageRep* BitmapOf(const HostObject& object) {
  return reinterpret_cast<NSBitmapImageRep*>(object.get("Handle").integer());
}

// Copies the bytes into a string, so the result may outlive the pool that holds the data. Null
// data gives an empty string, which is why the tests also look for a signature: two failed
// encodings would compare equal.
std::string Bytes(NSData* data) {
  return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "";
}

// Ties a host method to the AppKit file type it must match and to the bytes its output starts
// with.
struct Format {
  const char* method;
  NSBitmapImageFileType type;
  const char* signature;
};

// Some tests pick entries by position, 0 for PNG and 3 for JPEG, so the order matters.
const Format kFormats[] = {
    {"PNGRepresentation(properties as dictionary = nil) as Memoryblock", NSPNGFileType, "\x89PNG"},
    {"GIFRepresentation(properties as dictionary = nil) as Memoryblock", NSGIFFileType, "GIF8"},
    {"BMPRepresentation(properties as dictionary = nil) as Memoryblock", NSBMPFileType, "BM"},
    {"JPEGRepresentation(properties as dictionary = nil) as Memoryblock", NSJPEGFileType,
     "\xFF\xD8"},
    {"TIFFRepresentation(properties as dictionary = nil) as Memoryblock", NSTIFFFileType, "II*"},
};

class BitmapEncoding : public voqtest::PluginTest {
 protected:
  // A 16 by 8 RGB bitmap with a gradient, so that the encoders' settings show.
  HostObject gradient() {
    HostObject object =
        host().New(kClass, {}, {16, 8, 8, 3, false, "NSCalibratedRGBColorSpace", 0, 0});
    NSBitmapImageRep* bitmap = BitmapOf(object);
    unsigned char* samples = bitmap->bitmapData();
    // The values wrap at 256: sample 51 is 255 and sample 52 is 260 - 256 = 4. The loop runs over
    // whole rows, including any padding, so no byte is left unset.
    for (NSInteger i = 0; i < bitmap->bytesPerPlane(); ++i)
      samples[i] = static_cast<unsigned char>(i * 5);
    return object;
  }
  // Asks the plug-in for the key through its shared getter, so tests that use it cover the getter
  // as well.
  std::string key(const char* name) {
    return host().callShared(kClass, std::string(name) + " as string").text();
  }
  HostObject dictionary(const std::string& key, const Value& value) {
    HostObject d = host().New("Dictionary");
    d.assign("Value(key As Variant) As Variant", {key}, value);
    return d;
  }
};

TEST_F(BitmapEncoding, EveryFormatWithoutADictionaryIsAppKitsOwn) {
  HostObject object = gradient();
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.method);
    // The argument is left out, so the default nil stands for the dictionary.
    std::string written = object.call(f.method).object().bytes();
    // A search from the end that may start only at 0 tests whether the string begins with the
    // signature.
    EXPECT_EQ(written.rfind(f.signature, 0), 0u);
    objc::AutoreleasePool pool;
    // Compared byte for byte with AppKit's encoding of the same bitmap, so any extra property
    // passed by the plug-in would show.
    EXPECT_EQ(written,
              Bytes(BitmapOf(object)->representationUsingType_properties(f.type, nullptr)));
  }
  std::string tiff = object.call("TIFFRepresentation as Memoryblock").object().bytes();
  objc::AutoreleasePool pool;
  EXPECT_EQ(tiff, Bytes(BitmapOf(object)->TIFFRepresentation()));
}

TEST_F(BitmapEncoding, AJPEGCompressionFactorTravelsInTheDictionary) {
  HostObject object = gradient();
  const char* jpeg = kFormats[3].method;
  std::string halfway =
      object.call(jpeg, {dictionary(key("NSImageCompressionFactor"), 0.5)}).object().bytes();
  std::string plain = object.call(jpeg).object().bytes();
  std::string best =
      object.call(jpeg, {dictionary(key("NSImageCompressionFactor"), 1.0)}).object().bytes();
  objc::AutoreleasePool pool;
  // The same factor in a Foundation dictionary, passed to AppKit directly. Equality shows that the
  // value arrives unchanged; the two checks after it show that it has an effect, since an ignored
  // factor would give the plain file each time.
  NSDictionary* expected = NSDictionary::dictionaryWithObject_forKey(
      NSNumber::numberWithDouble(0.5), NSImageCompressionFactor);
  EXPECT_EQ(halfway,
            Bytes(BitmapOf(object)->representationUsingType_properties(NSJPEGFileType, expected)));
  EXPECT_NE(halfway, plain);
  EXPECT_LT(halfway.size(), best.size());
}

TEST_F(BitmapEncoding, AnEmptyObjectGivesNilWithoutReadingTheDictionary) {
  HostObject empty = host().newInstance(kClass);
  // Made before the calls are counted, because building a Dictionary calls the host itself.
  HostObject properties = dictionary("NSImageCompressionFactor", 0.5);
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.method);
    const long calls = host().totalCalls();
    EXPECT_TRUE(empty.call(f.method).isNil());
    EXPECT_TRUE(empty.call(f.method, {properties}).isNil());
    // The plug-in has to notice the missing bitmap before it reads the dictionary; reading even
    // one entry would raise the count.
    EXPECT_EQ(host().totalCalls(), calls) << "nothing asked of the host";
  }
  EXPECT_TRUE(empty.call("TIFFRepresentation as Memoryblock").isNil());
  EXPECT_TRUE(empty.call(kValue, {"NSImageGamma"}).isNil());
  // Assigning to an empty object does nothing, and the check below shows that it does not raise
  // either.
  empty.assign(kValue, {"NSImageGamma"}, 0.5);
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(BitmapEncoding, ValueForPropertyReadsAndAssigns) {
  HostObject object = gradient();
  const std::string gamma = key("NSImageGamma");
  EXPECT_TRUE(object.call(kValue, {gamma}).isNil()) << "no gamma yet";
  object.assign(kValue, {gamma}, 0.45);
  objc::AutoreleasePool pool;
  // Read from AppKit and not through the plug-in, to show that the assignment reached the bitmap
  // as a number object.
  id stored = BitmapOf(object)->valueForProperty(NSImageGamma);
  ASSERT_NE(stored, nullptr);
  EXPECT_NEAR(static_cast<NSNumber*>(stored)->doubleValue(), 0.45, 1e-6);
  // The value comes back as a Variant holding an object, so it is unboxed before it is compared.
  EXPECT_NEAR(host().unbox(object.call(kValue, {gamma})).real(), 0.45, 1e-6);

  // The gamma goes into the PNG and comes back out of it.
  std::string png = object.call(kFormats[0].method).object().bytes();
  HostObject decoded =
      host().New(kClass, "Constructor(data as Memoryblock)", {host().memoryBlock(png)});
  // PNG stores gamma as a whole number of hundred-thousandths, 45000 for 0.45, so the tolerance is
  // wider than above.
  EXPECT_NEAR(host().unbox(decoded.call(kValue, {gamma})).real(), 0.45, 1e-4);

  object.assign(kValue, {gamma}, Value::nilObject());
  EXPECT_EQ(BitmapOf(object)->valueForProperty(NSImageGamma), nullptr) << "nil removes it";
  EXPECT_TRUE(object.call(kValue, {""}).isNil()) << "an empty key is nil";
  // Assigning under an empty key must be harmless: the only check is that nothing is raised.
  object.assign(kValue, {""}, 1);
  // Assigned under the getter's key and read under the literal name, so both must be the same
  // text.
  object.assign(kValue, {key("NSImageInterlaced")}, true);
  EXPECT_TRUE(host().unbox(object.call(kValue, {"NSImageInterlaced"})).boolean());
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(BitmapEncoding, PropertyKeysAreAppKitsConstants) {
  const char* const names[] = {"NSImageCompressionMethod",
                               "NSImageCompressionFactor",
                               "NSImageDitherTransparency",
                               "NSImageRGBColorTable",
                               "NSImageInterlaced",
                               "NSImageColorSyncProfileData",
                               "NSImageFrameCount",
                               "NSImageCurrentFrame",
                               "NSImageCurrentFrameDuration",
                               "NSImageLoopCount",
                               "NSImageGamma",
                               "NSImageProgressive",
                               "NSImageEXIFData"};
  // Each of these constants has its own name as its text, so one string serves as both the
  // getter's name and the expected value.
  for (const char* name : names) EXPECT_EQ(key(name), name);
  // Linked weakly: the older system lacks it.
  const bool present = &NSImageFallbackBackgroundColor != nullptr;
  EXPECT_EQ(present, std::getenv("VOQ_TEST_OLDER_SYSTEM") == nullptr);
  // Where the constant is absent the getter still exists and answers an empty string.
  EXPECT_EQ(key("NSImageFallbackBackgroundColor"), present ? "NSImageFallbackBackgroundColor" : "");
}

}  // namespace
