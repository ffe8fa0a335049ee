// `voq-host convert` as a user runs it: against a stand-in image plug-in for its own
// paths and errors, and against the real plug-in.
#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "hostile_files.h"
#include "support/fixtures.h"
#include "tool_run.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using voq::test::ToolRun;

ToolRun run(const std::vector<std::string>& args, const std::string& loaders = "both") {
  return voq::test::runTool(VOQ_TOOL, args, "VOQ_STUB_LOADERS=" + loaders);
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Convert : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/voqhost-convert-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::ofstream(path("in.img")) << "STUBIMAGE 1x1";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // convert with the stand-in plug-in.
  ToolRun stub(std::vector<std::string> args, const std::string& loaders = "both") const {
    args.insert(args.begin(), "convert");
    args.insert(args.end(), {"--plugin", VOQ_STUB_PLUGIN});
    return run(args, loaders);
  }

  std::string dir_;
};

TEST_F(Convert, WritesWhatTheFormatsMethodReturns) {
  ToolRun r = stub({path("in.img"), path("out.png")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(contents(path("out.png")), "PNG:file:STUBIMAGE 1x1") << "loaded through a folder item";
  EXPECT_THAT(r.output, HasSubstr("to " + path("out.png") + " (PNG, 22 bytes)"));

  struct Case {
    std::vector<std::string> extra;
    const char* output;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "photo.JPG", "JPEG:file:STUBIMAGE 1x1"},
      {{}, "photo.jpeg", "JPEG:file:STUBIMAGE 1x1"},
      {{"--quality", "0.25"}, "photo.jpg", "JPEG@0.25:file:STUBIMAGE 1x1"},
      {{"--format", "png"}, "photo.jpg", "PNG:file:STUBIMAGE 1x1"},
      {{"--format", "JPG", "--quality", "1"}, "no-extension", "JPEG@1:file:STUBIMAGE 1x1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {path("in.img"), path(c.output)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ToolRun each = stub(args);
    EXPECT_EQ(each.status, 0) << c.output << ": " << each.output;
    EXPECT_EQ(contents(path(c.output)), c.expected) << c.output;
  }
}

TEST_F(Convert, FallsBackToThePathLoader) {
  ToolRun r = stub({path("in.img"), path("out.png")}, "path");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(contents(path("out.png")), "PNG:path:STUBIMAGE 1x1");
}

TEST_F(Convert, MissingPlugInMethodsFailWithTheirDeclaration) {
  struct Case {
    const char* output;
    const char* loaders;
    const char* message;
  };
  const Case cases[] = {
      {"out.tiff", "both",
       "NSImageVOQ has no method \"TIFFRepresentation as Memoryblock\"; cannot write TIFF"},
      {"out.bmp", "both",
       "NSImageVOQ has no method \"BMPRepresentation as Memoryblock\"; cannot write BMP"},
      {"out.png", "none",
       "NSImageVOQ has neither the shared method \"imageWithContentsOfFile(file as folderitem) as "
       "NSImageVOQ\" nor \"imageWithContentsOfPath(path as string) as NSImageVOQ\""},
  };
  for (const Case& c : cases) {
    ToolRun r = stub({path("in.img"), path(c.output)}, c.loaders);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.message));
    EXPECT_FALSE(std::filesystem::exists(path(c.output)));
  }
  ToolRun noClass =
      run({"convert", path("in.img"), path("out.png"), "--plugin", VOQ_TEST_LEGACY_PLUGIN});
  EXPECT_EQ(noClass.status, 1);
  EXPECT_THAT(noClass.output, HasSubstr("no plug-in registered the class NSImageVOQ"));
  ToolRun noPlugin = run({"convert", path("in.img"), path("out.png"), "--plugin", path("none.so")});
  EXPECT_EQ(noPlugin.status, 1);
  EXPECT_THAT(noPlugin.output, HasSubstr("cannot load plug-in " + path("none.so")));
}

TEST_F(Convert, InputThatCannotBeReadOrLoaded) {
  std::ofstream(path("text.png")) << "just text";
  std::ofstream(path("raise.png")) << "RAISE";
  std::filesystem::create_directory(path("folder.png"));
  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {path("missing.png"), "cannot read " + path("missing.png") + ": No such file or directory"},
      {path("folder.png"), "cannot read " + path("folder.png") + ": it is a folder"},
      {path("text.png"), "the plug-in could not load an image from " + path("text.png")},
      {path("raise.png"),
       "could not load an image from " + path("raise.png") + " (RuntimeException: bad image data)"},
  };
  for (const Case& c : cases) {
    ToolRun r = stub({c.input, path("out.png")});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.message));
    EXPECT_THAT(r.output, Not(HasSubstr("misuse")));
    EXPECT_FALSE(std::filesystem::exists(path("out.png")));
  }
}

TEST_F(Convert, EncodersThatGiveNothingAndOutputsThatCannotBeWritten) {
  ToolRun gif = stub({path("in.img"), path("out.gif")});
  EXPECT_EQ(gif.status, 1);
  EXPECT_THAT(gif.output, HasSubstr("the plug-in could not encode the image as GIF"));
  EXPECT_FALSE(std::filesystem::exists(path("out.gif")));

  ToolRun nowhere = stub({path("in.img"), path("no/such/folder/out.png")});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_THAT(nowhere.output, HasSubstr("cannot write " + path("no/such/folder/out.png")));
}

TEST_F(Convert, RequestsThatMakeNoSense) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{path("in.img"), path("out.xyz")}, "cannot tell the format from"},
      {{path("in.img"), path("out.png"), "--format", "webp"}, "unknown format webp"},
      {{path("in.img"), path("out.jpg"), "--quality", "1.5"}, "--quality must lie between 0 and 1"},
      {{path("in.img"), path("out.png"), "--quality", "0.5"}, "--quality applies to JPEG only"},
      {{path("in.img"), path("out.jpg"), "--quality", "high"}, "usage:"},
      {{path("in.img")}, "usage:"},
      {{path("in.img"), path("out.png"), "--bogus"}, "usage:"},
  };
  for (const Case& c : cases) {
    ToolRun r = stub(c.args);
    EXPECT_EQ(r.status, 64) << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.message));
  }
}

// The image plug-in is built up step by step: until it has what convert needs, the
// tool must say what is missing instead of failing in any other way.
TEST_F(Convert, WithTheRealPlugInConvertsOrSaysWhatIsMissing) {
  const std::string input = voq::test::FixturePath("rgba_32x32.png");
  ToolRun r = run({"convert", input, path("converted.jpg"), "--quality", "0.9"});
  if (r.status == 0) {
    std::string jpeg = contents(path("converted.jpg"));
    int w = 0, h = 0, n = 0;
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(jpeg.data()),
                              static_cast<int>(jpeg.size()), &w, &h, &n, 0);
    ASSERT_NE(pixels, nullptr) << "the output is a JPEG file";
    stbi_image_free(pixels);
    int iw = 0, ih = 0, in = 0;
    ASSERT_TRUE(stbi_info(input.c_str(), &iw, &ih, &in));
    EXPECT_EQ(w, iw);
    EXPECT_EQ(h, ih);
    return;
  }
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_THAT(r.output, testing::AnyOf(HasSubstr("cannot load plug-in"),
                                       HasSubstr("no plug-in registered the class NSImageVOQ"),
                                       HasSubstr("NSImageVOQ has no method"),
                                       HasSubstr("NSImageVOQ has neither the shared method")))
      << r.output;
}

// A refusal says why in one line: the limit a file exceeds, where its data is damaged,
// that it is no image, or what the output format cannot hold.
TEST_F(Convert, RefusalsSayWhyInOneLine) {
  using voq::testing::ByteVector;
  ByteVector damaged = voq::testing::pngDeclaring(4, 4, 0, ByteVector(20, 1));
  damaged[8 + 25 + 8] ^= 0xFF;  // the first byte of IDAT's data: its CRC fails
  const struct {
    const char* name;
    ByteVector bytes;
    const char* output;
    const char* says;
  } cases[] = {
      {"wide.png", voq::testing::pngDeclaring(70000, 8, 0), "out.png",
       "could not load an image from %s: PNG image refused: 70000 x 8 pixels exceed the limit of "
       "65535 pixels a side\n"},
      {"scans.jpg", voq::testing::progressiveJpeg(150, 16, 16), "out.png",
       "could not load an image from %s: JPEG image refused: more than the limit of 100 "
       "progressive scans\n"},
      {"pages.tif",
       voq::testing::tiffPages(
           std::vector<voq::testing::TiffPageSpec>(20, {10000, 10000, 8, ByteVector(128, 0x55)})),
       "out.png", "could not load an image from %s: TIFF image refused: its frames or pages"},
      {"damaged.png", damaged, "out.png",
       "could not load an image from %s: damaged PNG data at byte "},
      {"text.png", ByteVector{'j', 'u', 's', 't'}, "out.png",
       "could not load an image from %s: not an image of a known format\n"},
      {"long.png", voq::testing::pngDeclaring(65501, 1, 0, ByteVector(65502, 0)), "out.jpg",
       "could not encode the image as JPEG: 65501 x 1 pixels: JPEG holds at most 65500 pixels a "
       "side\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = path(c.name);
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    ToolRun r = run({"convert", input, path(c.output)});
    EXPECT_EQ(r.status, 1) << r.output;
    char says[512];
    std::snprintf(says, sizeof says, c.says, input.c_str());
    EXPECT_THAT(r.output, HasSubstr(says));
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_FALSE(std::filesystem::exists(path(c.output)));
  }
}

// Each later format the platform reads (JPEG 2000, WebP, HEIF, AVIF) converts into
// each format the plug-in writes.
TEST_F(Convert, TheLaterFormatsConvertIntoEveryOutputFormat) {
  const std::string fixtures = std::string(std::getenv("VOQ_SOURCE_DIR")) + "/tests/fixtures/";
  const struct {
    const char* file;
    int width, height;
  } inputs[] = {{"jp2-rgba8.jp2", 32, 32},         {"jp2-photo.j2k", 64, 48},
                {"webp-lossy-alpha.webp", 32, 32}, {"webp-anim.webp", 32, 24},
                {"heif-photo.heic", 64, 48},       {"avif-alpha.avif", 32, 32}};
  for (const auto& in : inputs)
    for (const char* extension : {"png", "jpg", "gif", "bmp", "tiff"}) {
      SCOPED_TRACE(std::string(in.file) + " to " + extension);
      const std::string out = path(std::string("out.") + extension);
      ToolRun r = run({"convert", fixtures + in.file, out});
      ASSERT_EQ(r.status, 0) << r.output;
      const std::string bytes = contents(out);
      if (std::string(extension) == "tiff") {
        EXPECT_TRUE(bytes.rfind("II*", 0) == 0 || bytes.rfind("MM", 0) == 0);
        continue;
      }
      int w = 0, h = 0, n = 0;
      unsigned char* pixels =
          stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()), &w, &h, &n, 0);
      ASSERT_NE(pixels, nullptr);
      stbi_image_free(pixels);
      EXPECT_EQ(w, in.width);
      EXPECT_EQ(h, in.height);
    }
}

}  // namespace
