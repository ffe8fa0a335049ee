// The environment lowers the decode limits for tests and fuzzing and never raises
// them: this binary runs with VOQ_IMAGE_LIMIT_PIXELS=4096 and _SCANS=5 (lower),
// _BYTES far above the built-in limit, and _SIDE and _FRAMES malformed.
#include <gtest/gtest.h>

#include "hostile_files.h"
#include "imageio/codec.h"
#include "imageio/decode_limits.h"

namespace voq::testing {
namespace {

TEST(LimitsFromTheEnvironment, LowerNeverRaise) {
  const imageio::DecodeLimits builtIn;
  const imageio::DecodeLimits ceiling = imageio::ceilingDecodeLimits();
  EXPECT_EQ(ceiling.maxPixels, 4096u);
  EXPECT_EQ(ceiling.maxScans, 5u);
  EXPECT_EQ(ceiling.maxBytes, builtIn.maxBytes) << "a larger setting is ignored";
  EXPECT_EQ(ceiling.maxSide, builtIn.maxSide) << "a malformed setting is ignored";
  EXPECT_EQ(ceiling.maxFrames, builtIn.maxFrames);
  EXPECT_EQ(imageio::decodeLimits().maxPixels, 4096u);

  imageio::DecodeFailure why;
  EXPECT_TRUE(imageio::decodeImage(pngDeclaring(64, 64, 0, ByteVector(65 * 64, 0))));
  EXPECT_FALSE(imageio::decodeImage(pngDeclaring(65, 64, 0, ByteVector(66 * 64, 0)), &why));
  EXPECT_EQ(why.kind, imageio::DecodeFailureKind::Limit) << why.message();
  EXPECT_FALSE(imageio::decodeImage(progressiveJpeg(6, 16, 16), &why));
  EXPECT_NE(why.message().find("limit of 5 progressive scans"), std::string::npos);

  // Nor can the process raise them past the environment's.
  imageio::DecodeLimits wanted;
  imageio::setDecodeLimits(wanted);
  EXPECT_EQ(imageio::decodeLimits().maxPixels, 4096u);
  EXPECT_FALSE(imageio::decodeImage(pngDeclaring(65, 64, 0, ByteVector(66 * 64, 0))));
}

}  // namespace
}  // namespace voq::testing
