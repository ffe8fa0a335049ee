// Shared pieces of the image-class tests: the plug-in's static library registered with
// the host as the loaded plug-in would be (for tests of its internals), test images,
// and host objects that hold Core Graphics images.
#pragma once

#include <string>

#include "coregraphics/cg_image.h"
#include "host/api/host.h"
#include "plugin/test_host.h"

namespace imagetest {

// The host with the companion (when the configuration has it) and the six classes of
// the plug-in's static library registered, so that its functions meet their own
// records; the shared library is not loaded.
voqhost::Host& HostWithStaticPlugin();

class StaticPluginTest : public voqtest::BookKeeping {
 protected:
  voqhost::Host& host() override { return HostWithStaticPlugin(); }
};

// The bytes of a file under the shared test data.
std::string TestFile(const std::string& relative);
std::string TestPath(const std::string& relative);

// A new opaque RGBA image of that pixel size (the caller releases it).
CGImageRef NewTestCGImage(size_t width, size_t height);

// A new "CGImageVOQ" host object holding the image (retained), as the companion makes
// them; nil when the host does not know the class.
voqhost::HostObject NewCGImageObject(voqhost::Host& host, CGImageRef image);

}  // namespace imagetest
