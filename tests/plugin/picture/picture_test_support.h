// Shared pieces of the picture tests: the storage of the configuration and the colours
// it keeps, test images of known pixels, and the pixels of an NSImage as drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "coregraphics/cg_context.h"
#include "host/api/host.h"
#include "host/api/options.h"
#include "plugin/test_host.h"

class NSImage;

namespace picturetest {

voqhost::PictureStorage Storage();
bool ConsoleStorage();
// The depth of the pictures host code makes in the configuration.
int StorageDepth();
// A colour (0x00RRGGBB) as a picture of the storage's depth keeps it.
uint32_t Stored(uint32_t rgb);
// Whether the platform has the functions of later systems (not the older-system build).
bool LaterSystem();
// Whether NSImages made from pictures are the host's own images (a modern host that
// hands them out, on a system where the plug-in takes them).
bool HostImages();
// Colours every storage keeps exactly (the 8-bit table holds them, 16 bits too).
extern const std::vector<uint32_t> kExactColors;

// An autoreleased image of one premultiplied RGBA bitmap, w x h points, from straight
// 0xAARRGGBB values, rows from the top.
NSImage* NewTestImage(int w, int h, const std::vector<uint32_t>& argb);
// The image drawn at its size in points into a premultiplied RGBA context: 0xAARRGGBB
// (premultiplied) values, rows from the top.
std::vector<uint32_t> DrawnPixels(NSImage* image);

// A premultiplied ARGB bitmap context (8-bit, the processor's 32-bit order) over
// pixels of its own, cleared.
class TestContext {
 public:
  TestContext(int w, int h);
  TestContext(const TestContext&) = delete;
  TestContext& operator=(const TestContext&) = delete;
  ~TestContext();
  CGContextRef get() const { return context_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  std::vector<uint32_t> pixels_;
  CGColorSpaceRef space_ = nullptr;
  CGContextRef context_ = nullptr;
};

// The NSImage an NSImageVOQ holds (not retained).
NSImage* ImageOf(const voqhost::HostObject& object);
NSImage* ImageOf(const voqhost::Value& value);
// A new NSImageVOQ holding the image, through "imageWithHandle".
voqhost::HostObject WrapImage(voqhost::Host& host, NSImage* image);

// The plug-in keeps the QuickDraw bundle it loads at its first picture for the life of
// the process. Loading it before the tests (from a test environment) keeps it out of
// their books: through the loaded plug-in, or through its static library.
void LoadQuickDrawThroughPlugin();
void LoadQuickDrawThroughInternals();

template <void (*Load)()>
class QuickDrawLoaded : public ::testing::Environment {
 public:
  void SetUp() override { Load(); }
};

}  // namespace picturetest
