// NSPDFImageRepVOQ, NSEPSImageRepVOQ and NSPICTImageRepVOQ as host code uses them,
// through the loaded plug-in and its declarations, on the small files of tests/fixtures:
// empty objects, the data Constructors and what they do to a representation held
// before, the shared imageRepWithData, pages and bounds, bounding boxes and frames as
// NSRectVOQ objects, the data handed back, the EPS file's PDF representation, and the
// members in the order of the classes' tables. Runs with the companion plug-in and
// without it.
#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "appkit/ns_eps_image_rep.h"
#include "appkit/ns_pdf_image_rep.h"
#include "appkit/ns_pict_image_rep.h"
#include "foundation/foundation.h"
#include "objc/message.h"
#include "plugin/test_host.h"
#include "plugin/test_images.h"
#include "support/fixtures.h"

namespace {

using voq::test::FixtureFile;
using voqhost::HostObject;
using voqhost::Value;

constexpr const char kPDF[] = "NSPDFImageRepVOQ";
constexpr const char kEPS[] = "NSEPSImageRepVOQ";
constexpr const char kPICT[] = "NSPICTImageRepVOQ";

using voqtest::RegisteredHostObject;

NSObject* HandleOf(const HostObject& object) {
  return reinterpret_cast<NSObject*>(object.get("Handle").integer());
}

class VectorReps : public voqtest::PluginTest {
 protected:
  static bool companion() { return voqtest::WithCompanion(); }
  HostObject made(const char* cls, const std::string& bytes) {
    return host().New(cls, "Constructor(data as Memoryblock)", {host().memoryBlock(bytes)});
  }
  Value shared(const char* cls, const std::string& bytes) {
    return host().callShared(cls, std::string("imageRepWithData(data as Memoryblock) as ") + cls,
                             {host().memoryBlock(bytes)});
  }
  // A rectangle result: its four values, or nothing when it is nil; without the
  // companion it must be nil.
  void expectRect(const Value& rect, std::array<float, 4> expected) {
    if (!companion()) {
      EXPECT_TRUE(rect.isNil()) << "no NSRectVOQ without the companion";
      return;
    }
    ASSERT_FALSE(rect.isNil());
    HostObject r = rect.object();
    EXPECT_EQ(r.className(), "NSRectVOQ");
    EXPECT_THAT((std::array<float, 4>{r.get("x").single(), r.get("y").single(),
                                      r.get("width").single(), r.get("height").single()}),
                ::testing::ElementsAreArray(expected));
  }
};

TEST_F(VectorReps, EmptyObjectsGiveZeroRectanglesAndNothingElse) {
  HostObject pdf = host().newInstance(kPDF);
  EXPECT_EQ(pdf.get("pageCount").integer(), 0);
  EXPECT_EQ(pdf.get("currentPage").integer(), 0);
  pdf.set("currentPage", 3);
  expectRect(pdf.get("bounds"), {0, 0, 0, 0});
  EXPECT_TRUE(pdf.call("PDFRepresentation as Memoryblock").isNil());

  HostObject eps = host().newInstance(kEPS);
  expectRect(eps.call("boundingBox as NSRectVOQ"), {0, 0, 0, 0});
  EXPECT_TRUE(eps.call("pdfImage as NSPDFImageRepVOQ").isNil());
  EXPECT_TRUE(eps.call("EPSRepresentation as Memoryblock").isNil());
  eps.call("prepareGState");

  HostObject pict = host().newInstance(kPICT);
  expectRect(pict.get("boundingBox"), {0, 0, 0, 0});
  EXPECT_TRUE(pict.call("PICTRepresentation as Memoryblock").isNil());
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(VectorReps, PDFPagesAndTheirBounds) {
  const std::string file = FixtureFile("two_pages.pdf");
  HostObject pdf = made(kPDF, file);
  ASSERT_NE(HandleOf(pdf), nullptr);
  EXPECT_EQ(pdf.get("pageCount").integer(), 2);
  EXPECT_EQ(pdf.get("currentPage").integer(), 0);
  expectRect(pdf.get("bounds"), {10, 20, 100, 50});
  EXPECT_EQ(pdf.get("width").real(), 100.0) << "the size follows the crop box";
  pdf.set("currentPage", 1);
  EXPECT_EQ(pdf.get("currentPage").integer(), 1);
  expectRect(pdf.get("bounds"), {0, 0, 300, 400});
  for (long outside : {2L, -1L, INT64_MAX}) {
    pdf.set("currentPage", outside);
    EXPECT_EQ(pdf.get("currentPage").integer(), 1) << "page " << outside << " is ignored";
  }
  EXPECT_EQ(pdf.call("PDFRepresentation as Memoryblock").object().bytes(), file);
  if (companion()) {
    EXPECT_EQ(RegisteredHostObject(HandleOf(pdf)), nullptr) << "made, not registered";
  }
}

TEST_F(VectorReps, EPSBoundingBoxesAndTheirPDFRepresentation) {
  const std::string file = FixtureFile("box.eps");
  HostObject eps = made(kEPS, file);
  ASSERT_NE(HandleOf(eps), nullptr);
  expectRect(eps.call("boundingBox as NSRectVOQ"), {5, 10, 100, 50});
  EXPECT_EQ(eps.call("EPSRepresentation as Memoryblock").object().bytes(), file);
  EXPECT_TRUE(eps.call("pdfImage as NSPDFImageRepVOQ").isNil()) << "no preview, no PDF";
  eps.call("prepareGState");

  HostObject preview = made(kEPS, FixtureFile("preview.eps"));
  expectRect(preview.call("boundingBox as NSRectVOQ"), {0, 0, 32, 32});
  HostObject pdf = preview.call("pdfImage as NSPDFImageRepVOQ").object();
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf.className(), kPDF);
  EXPECT_EQ(pdf.get("pageCount").integer(), 1);
  expectRect(pdf.get("bounds"), {0, 0, 32, 32});
  EXPECT_EQ(pdf.call("PDFRepresentation as Memoryblock").object().bytes().rfind("%PDF", 0), 0u);
  // The representation the EPS representation keeps, wrapped again.
  HostObject again = preview.call("pdfImage as NSPDFImageRepVOQ").object();
  EXPECT_EQ(HandleOf(again), HandleOf(pdf));
  if (companion()) {
    EXPECT_EQ(again, pdf) << "one host object for one representation";
    EXPECT_EQ(pdf.refCount(), 2);
  } else {
    EXPECT_NE(again, pdf) << "without the registry every wrap is a new object";
  }
}

TEST_F(VectorReps, PICTFramesInBothVersions) {
  const std::string file = FixtureFile("frame.pict");
  HostObject pict = made(kPICT, file);
  ASSERT_NE(HandleOf(pict), nullptr);
  expectRect(pict.get("boundingBox"), {20, 10, 200, 100});
  EXPECT_EQ(pict.call("PICTRepresentation as Memoryblock").object().bytes(), file);
  expectRect(made(kPICT, FixtureFile("frame_v1.pict")).get("boundingBox"), {0, 0, 64, 48});
  EXPECT_EQ(HandleOf(made(kPICT, FixtureFile("rgba_32x32.png"))), nullptr) << "a PNG is no picture";
}

struct ClassFile {
  const char* cls;
  const char* file;
  Class appKit;
};

TEST_F(VectorReps, ImageRepWithDataGivesTheRegisteredWrapper) {
  const ClassFile cases[] = {{kPDF, "two_pages.pdf", NSPDFImageRep::classObject()},
                             {kEPS, "box.eps", NSEPSImageRep::classObject()},
                             {kPICT, "frame.pict", NSPICTImageRep::classObject()}};
  for (const ClassFile& c : cases) {
    SCOPED_TRACE(c.cls);
    HostObject object = shared(c.cls, FixtureFile(c.file)).object();
    ASSERT_TRUE(object);
    EXPECT_EQ(object.className(), c.cls);
    NSObject* rep = HandleOf(object);
    EXPECT_TRUE(rep->isKindOfClass(c.appKit));
    EXPECT_EQ(rep->retainCount(), 1u) << "the wrapper holds the only reference";
    if (companion()) {
      EXPECT_EQ(RegisteredHostObject(rep), object.get());
    }
    for (const ClassFile& other : cases) {
      if (other.cls != c.cls) {
        EXPECT_TRUE(shared(c.cls, FixtureFile(other.file)).isNil()) << other.file;
      }
    }
    EXPECT_TRUE(shared(c.cls, "nothing").isNil());
    EXPECT_TRUE(host()
                    .callShared(c.cls,
                                std::string("imageRepWithData(data as Memoryblock) as ") + c.cls,
                                {Value::nilObject()})
                    .isNil());
  }
  EXPECT_FALSE(host().exceptionPending());
}

// A second Constructor gives up what the object held; one whose data is not read leaves
// the object empty.
TEST_F(VectorReps, TheDataConstructorsReplaceWhatTheObjectHeld) {
  const ClassFile cases[] = {{kPDF, "two_pages.pdf", NSPDFImageRep::classObject()},
                             {kEPS, "preview.eps", NSEPSImageRep::classObject()},
                             {kPICT, "frame.pict", NSPICTImageRep::classObject()}};
  for (const ClassFile& c : cases) {
    SCOPED_TRACE(c.cls);
    const std::string file = FixtureFile(c.file);
    HostObject object = made(c.cls, file);
    const long live = objc::liveInstances(c.appKit);
    object.call("Constructor(data as Memoryblock)", {host().memoryBlock(file)});
    EXPECT_NE(HandleOf(object), nullptr);
    EXPECT_EQ(objc::liveInstances(c.appKit), live);
    object.call("Constructor(data as Memoryblock)", {Value::nilObject()});
    EXPECT_EQ(HandleOf(object), nullptr);
    EXPECT_EQ(objc::liveInstances(c.appKit), live - 1);
    EXPECT_EQ(HandleOf(made(c.cls, "not a file of the kind")), nullptr);
  }
  EXPECT_FALSE(host().exceptionPending());
}

// An image of a PDF, EPS or PICT file hands its representation out in the class of it.
TEST_F(VectorReps, AnImagesRepresentationsComeInTheirClasses) {
  const std::pair<const char*, const char*> cases[] = {
      {"two_pages.pdf", kPDF}, {"preview.eps", kEPS}, {"frame.pict", kPICT}};
  for (const auto& [file, cls] : cases) {
    HostObject image = host().New("NSImageVOQ", "Constructor(data as memoryblock)",
                                  {host().memoryBlock(FixtureFile(file))});
    std::vector<Value> reps = image.call("representations as NSImageRepVOQ()").object().elements();
    ASSERT_EQ(reps.size(), 1u) << file;
    EXPECT_EQ(reps[0].object().className(), cls);
  }
}

TEST_F(VectorReps, MembersInTheOrderOfTheTables) {
  auto declarations = [](const std::vector<voqhost::MethodDef>& methods) {
    std::vector<std::string> texts;
    for (const voqhost::MethodDef& m : methods) {
      texts.push_back(m.decl.text);
      EXPECT_EQ(m.flags, 0x4u) << m.decl.text;
    }
    return texts;
  };
  auto properties = [](const voqhost::HostClass& cls) {
    std::vector<std::string> names;
    for (const voqhost::PropertyDef& p : cls.properties) {
      names.push_back(p.name + " " + p.type.name + (p.writable() ? " rw" : ""));
      EXPECT_EQ(p.flags, 0x6u) << p.name;
    }
    return names;
  };
  using ::testing::ElementsAre;
  const voqhost::HostClass& pdf = host().classNamed(kPDF);
  EXPECT_THAT(properties(pdf),
              ElementsAre("pageCount Integer", "currentPage Integer rw", "bounds NSRectVOQ"));
  EXPECT_THAT(declarations(pdf.methods),
              ElementsAre("PDFRepresentation as Memoryblock", "Constructor(data as Memoryblock)"));
  EXPECT_THAT(declarations(pdf.sharedMethods),
              ElementsAre("imageRepWithData(data as Memoryblock) as NSPDFImageRepVOQ"));

  const voqhost::HostClass& eps = host().classNamed(kEPS);
  EXPECT_TRUE(eps.properties.empty());
  EXPECT_THAT(declarations(eps.methods),
              ElementsAre("pdfImage as NSPDFImageRepVOQ", "boundingBox as NSRectVOQ",
                          "EPSRepresentation as Memoryblock", "prepareGState",
                          "Constructor(data as Memoryblock)"));
  EXPECT_THAT(declarations(eps.sharedMethods),
              ElementsAre("imageRepWithData(data as Memoryblock) as NSEPSImageRepVOQ"));

  const voqhost::HostClass& pict = host().classNamed(kPICT);
  EXPECT_THAT(properties(pict), ElementsAre("boundingBox NSRectVOQ"));
  EXPECT_THAT(declarations(pict.methods),
              ElementsAre("PICTRepresentation as Memoryblock", "Constructor(data as Memoryblock)"));
  EXPECT_THAT(declarations(pict.sharedMethods),
              ElementsAre("imageRepWithData(data as Memoryblock) as NSPICTImageRepVOQ"));
  for (const voqhost::HostClass* cls : {&pdf, &eps, &pict}) {
    EXPECT_TRUE(cls->constants.empty());
    EXPECT_TRUE(cls->events.empty());
    EXPECT_TRUE(cls->sharedProperties.empty());
  }
}

// The plug-in's category on NSEPSImageRep answers pdfImage as a message too.
TEST_F(VectorReps, TheCategoryAddsPdfImageToNSEPSImageRep) {
  HostObject eps = made(kEPS, FixtureFile("preview.eps"));
  NSObject* rep = HandleOf(eps);
  ASSERT_TRUE(rep->respondsToSelector("pdfImage"));
  EXPECT_EQ(objc::send<NSObject*>(rep, "pdfImage"),
            static_cast<NSEPSImageRep*>(rep)->PDFImageRepVOQ());
  EXPECT_EQ(objc::send<NSObject*>(HandleOf(made(kEPS, FixtureFile("box.eps"))), "pdfImage"),
            nullptr);
}

}  // namespace
