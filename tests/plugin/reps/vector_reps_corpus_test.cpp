// The PDF, EPS and PICT files of the shared corpus through the loaded plug-in, as host
// code reads them: each one the manifest measures comes out of its class's
// imageRepWithData with the bounds the manifest gives (PDF: page 1's box; EPS: the
// bounding box; PICT: the picture frame) and its data unchanged, and an NSImageVOQ of it
// hands it out in that class; the others are refused or read without harm. The PICT that
// is really a PNG is no PICT. Reported as skipped where the corpus is absent.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/test_host.h"
#include "testdata.h"

namespace {

using voqhost::HostObject;
using voqhost::Value;

struct Kind {
  const char* folder;  // of the corpus, and of its broken files under broken/
  const char* hostClass;
  const char* rectangle;  // its declaration
  bool property;
  const char* data;  // the method that hands the data back
};

const Kind kKinds[] = {
    {"pdf", "NSPDFImageRepVOQ", "bounds", true, "PDFRepresentation as Memoryblock"},
    {"eps", "NSEPSImageRepVOQ", "boundingBox as NSRectVOQ", false,
     "EPSRepresentation as Memoryblock"},
    {"pict", "NSPICTImageRepVOQ", "boundingBox", true, "PICTRepresentation as Memoryblock"},
};

class VectorCorpus : public voqtest::PluginTest {
 protected:
  void SetUp() override {
    voqtest::PluginTest::SetUp();
    if (!std::filesystem::exists(voq::testing::testdataDir() + "/MANIFEST.tsv"))
      GTEST_SKIP() << "no corpus at " << voq::testing::testdataDir();
    if (!voqtest::WithCompanion()) GTEST_SKIP() << "the rectangles are the companion's";
  }
  Value rectangle(const Kind& kind, const HostObject& rep) {
    return kind.property ? rep.get(kind.rectangle) : rep.call(kind.rectangle);
  }
};

TEST_F(VectorCorpus, EveryFileMeasuresAsTheManifestSays) {
  int measured = 0;
  for (const voq::testing::CorpusFile& row : voq::testing::corpus()) {
    for (const Kind& kind : kKinds) {
      const std::string folder = std::string(kind.folder) + "/";
      if (row.path.rfind(folder, 0) != 0 && row.path.rfind("broken/" + folder, 0) != 0) continue;
      SCOPED_TRACE(row.path);
      const std::vector<uint8_t> file = voq::testing::readCorpusFile(row);
      const std::string bytes(file.begin(), file.end());
      ASSERT_FALSE(bytes.empty());
      Value made = host().callShared(
          kind.hostClass, std::string("imageRepWithData(data as Memoryblock) as ") + kind.hostClass,
          {host().memoryBlock(bytes)});
      if (row.format != kind.folder) {
        EXPECT_TRUE(made.isNil()) << "a " << row.format << " file is no " << kind.folder;
        continue;
      }
      if (row.validity == "broken" || row.width.empty()) {
        if (!made.isNil()) rectangle(kind, made.object());
        continue;
      }
      ASSERT_FALSE(made.isNil());
      HostObject rep = made.object();
      HostObject rect = rectangle(kind, rep).object();
      ASSERT_TRUE(rect);
      EXPECT_NEAR(rect.get("width").single(), std::stod(row.width), 0.01);
      EXPECT_NEAR(rect.get("height").single(), std::stod(row.height), 0.01);
      EXPECT_EQ(rep.call(kind.data).object().bytes(), bytes) << "unchanged";

      HostObject image =
          host().New("NSImageVOQ", "Constructor(data as memoryblock)", {host().memoryBlock(bytes)});
      std::vector<Value> reps =
          image.call("representations as NSImageRepVOQ()").object().elements();
      ASSERT_FALSE(reps.empty());
      EXPECT_EQ(reps[0].object().className(), kind.hostClass);
      ++measured;
    }
  }
  EXPECT_GT(measured, 0);
  EXPECT_FALSE(host().exceptionPending());
}

}  // namespace
