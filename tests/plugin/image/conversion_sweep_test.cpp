// Every valid image of the shared corpus that the plug-in loads is written in every
// format of the table whose own limits it fits, the way `voq-host convert` writes it:
// loaded by imageWithContentsOfPath and encoded by the format's Representation method,
// through the host. What comes out must read back as an image of that format.
// Without the corpus the suite skips.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "appkit/ns_image.h"
#include "appkit/ns_image_rep.h"
#include "foundation/ns_array.h"
#include "imageio/codec.h"
#include "imageio/formats.h"
#include "plugin/test_host.h"
#include "testdata.h"

namespace {

using voq::testing::CorpusFile;

// The largest side each format can hold, in pixels; formats not named have no limit
// below what the corpus holds.
const std::map<std::string, NSInteger> kLargestSide = {{"JPEG", 65500}, {"GIF", 65535}};

bool isValid(const CorpusFile& f) { return f.validity == "valid"; }

class ConversionSweep : public voqtest::PluginTest,
                        public ::testing::WithParamInterface<CorpusFile> {};

TEST_P(ConversionSweep, WritesEveryFormatItFits) {
  VOQ_SKIP_WITHOUT_CORPUS();
  const CorpusFile& f = GetParam();
  const std::string path = voq::testing::testdataDir() + "/" + f.path;
  voqhost::Value loaded = host().callShared(
      "NSImageVOQ", "imageWithContentsOfPath(path as string) as NSImageVOQ", {path});
  host().takeException();
  if (loaded.isNil()) GTEST_SKIP() << "the plug-in does not load it";
  voqhost::HostObject image = loaded.object();
  auto* handle = reinterpret_cast<NSImage*>(image.get("Handle").integer());
  ASSERT_TRUE(handle && handle->representations()->count() > 0);
  auto* first = static_cast<NSImageRep*>(handle->representations()->objectAtIndex(0));
  const NSInteger wide = first->pixelsWide(), high = first->pixelsHigh();

  for (const voq::imageio::Format& format : voq::imageio::formats()) {
    if (!format.encode) continue;
    const auto limit = kLargestSide.find(format.name);
    if (limit != kLargestSide.end() && (wide > limit->second || high > limit->second)) continue;
    const std::string method = std::string(format.name) + "Representation as Memoryblock";
    voqhost::Value encoded = image.call(method);
    if (auto raised = host().takeException())
      ADD_FAILURE() << format.name << ": " << raised->className << ": " << raised->message;
    ASSERT_FALSE(encoded.isNil()) << "no " << format.name << " of " << wide << " x " << high;
    const std::string bytes = encoded.object().bytes();
    const voq::imageio::Bytes data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(voq::imageio::formatOf(data), &format);
    auto back = voq::imageio::decodeImage(data);
    ASSERT_TRUE(back) << "our " << format.name << " does not read back";
    EXPECT_GT(back->pixels.layout.width, 0u) << format.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ConversionSweep,
                         ::testing::ValuesIn(voq::testing::corpusCases(isValid)),
                         [](const auto& info) { return voq::testing::testName(info.param.path); });

}  // namespace
