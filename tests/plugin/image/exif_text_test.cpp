// A camera JPEG whose EXIF text is Latin-1, not UTF-8, loads through the host as host
// code loads it, shows its text as UTF-8 and is written again; every host reference
// and platform object taken is given back.
#include <gtest/gtest.h>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "foundation/ns_array.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_string.h"
#include "imageio/codec.h"
#include "plugin/test_host.h"
#include "test_images.h"

namespace {

using ExifText = voqtest::PluginTest;

TEST_F(ExifText, Latin1TextNeitherStopsTheImageNorLeaks) {
  voq::imageio::ImageProperties camera;
  camera.exif = voq::imageio::ExifDictionary{
      {"LensModel", voq::imageio::ExifValue{std::string("Objektiv f\xFCr Nahaufnahmen")}},
      {"CameraOwnerName", voq::imageio::ExifValue{std::string("Jos\xE9")}}};
  const auto jpeg = voq::imageio::encodeImage(
      voq::testing::format("JPEG"),
      voq::testing::makeImage({"RGB8", voq::imageio::ColorModel::RGB, false, 8}, 40, 30, 1),
      camera);
  ASSERT_TRUE(jpeg);
  voqhost::HostObject block =
      host().memoryBlock(std::string(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
  voqhost::Value loaded =
      host().callShared("NSImageVOQ", "imageWithData(data as memoryblock) as NSImageVOQ", {block});
  ASSERT_FALSE(host().exceptionPending());
  ASSERT_FALSE(loaded.isNil());
  auto* image = reinterpret_cast<NSImage*>(loaded.object().get("Handle").integer());
  ASSERT_TRUE(image);
  auto* rep = static_cast<NSBitmapImageRep*>(image->representations()->objectAtIndex(0));
  id exif = rep->valueForProperty(NSImageEXIFData);
  ASSERT_TRUE(exif && exif->isKindOfClass(NSDictionary::classObject()));
  id lens =
      static_cast<NSDictionary*>(exif)->objectForKey(NSString::stringWithUTF8String("LensModel"));
  ASSERT_TRUE(lens);
  EXPECT_TRUE(static_cast<NSString*>(lens)->isEqualToString(
      NSString::stringWithUTF8String("Objektiv f\xC3\xBCr Nahaufnahmen")));
  for (const char* method :
       {"JPEGRepresentation as Memoryblock", "PNGRepresentation as Memoryblock"})
    EXPECT_FALSE(loaded.object().call(method).isNil()) << method;
}

}  // namespace
