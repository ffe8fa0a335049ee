// Entry points about the run time itself: its version, the plug-in's record version,
// the cooperative yield, and the application class of this kind of host.
#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"

namespace voqhost {

namespace {

double REALGetRBVersion() {
  VOQ_HOST_ENTRY("REALGetRBVersion") return 0.0;
  return runtime()->options().version.value_or(0.0);
}

void RegisterPluginVersion(int32_t version) {
  VOQ_HOST_ENTRY("RegisterPluginVersion") return;
  Runtime* rt = runtime();
  LoadedPlugin* p = rt->loadingPlugin();
  if (!p) {
    rt->fault("RegisterPluginVersion called outside REALPluginMain");
    return;
  }
  if (version < 9 || version > 13)
    rt->fault("RegisterPluginVersion: unknown version " + std::to_string(version));
  p->announcedVersion = version;
}

void REALYieldToRB() {
  VOQ_HOST_ENTRY("REALYieldToRB") return;
  runtime()->yield();
}

bool hasVersion(const Options& options) { return options.version.has_value(); }

void registerApplicationClasses(Runtime& rt) {
  for (const std::string& name : applicationClassesFor(rt.options()))
    ClassBuilder(rt, name).registerClass();
}

const EntryPoint kEntries[] = {
    {"REALGetRBVersion", REALGetRBVersion, hasVersion},
    {"RegisterPluginVersion", RegisterPluginVersion},
    {"REALYieldToRB", REALYieldToRB},
};

}  // namespace

const HostModule kRunTimeModule{.entries = kEntries, .setUp = registerApplicationClasses};

}  // namespace voqhost
