// REALPluginMain, the plug-in's one exported function: binds to the host, learns its
// version, announces the class-record version and registers the six classes.
#include "frame/class_registration.h"
#include "frame/host_version.h"
#include "frame/plugin_classes.h"
#include "frame/rb/host_function.h"

namespace {

using GetVersionFunction = double (*)();
using RegisterVersionFunction = void (*)(int32_t);

}  // namespace

extern "C" __attribute__((visibility("default"))) void REALPluginMain(
    REALResolver resolver) noexcept {
  voq::setHostResolver(resolver);
  if (!resolver) return;

  double hostVersion = 0.0;
  if (auto getVersion = reinterpret_cast<GetVersionFunction>(resolver("REALGetRBVersion"))) {
    hostVersion = getVersion();
  }
  voq::setHostVersion(hostVersion);

  if (auto announce =
          reinterpret_cast<RegisterVersionFunction>(resolver("RegisterPluginVersion"))) {
    announce(voq::CurrentREALControlVersion());
  }

  voq::FixConsoleFlags(&voq::NSImageVOQClass);
  voq::FixConsoleFlags(&voq::NSImageRepVOQClass);
  voq::FixConsoleFlags(&voq::NSBitmapImageRepVOQClass);

  for (REALclassDefinition* cls : voq::ClassesInRegistrationOrder()) voq::MyREALRegisterClass(cls);
}
