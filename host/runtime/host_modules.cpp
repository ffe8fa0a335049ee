#include "host/runtime/host_modules.h"

namespace voqhost {

namespace {

#define VOQ_HOST_MODULE_ADDRESS(module) &module,
const HostModule* const kModules[] = {VOQ_HOST_MODULES(VOQ_HOST_MODULE_ADDRESS)};
#undef VOQ_HOST_MODULE_ADDRESS

}  // namespace

void setUpHostModules(Runtime& rt) {
  for (const HostModule* module : kModules) {
    for (const EntryPoint& e : module->entries)
      if (!e.availableIn || e.availableIn(rt.options())) rt.addEntry(e.name, e.function.address());
    for (const GlobalMethodEntry& g : module->globalMethods)
      rt.addGlobalMethod(g.module, g.declaration, g.function.address());
    if (module->setUp) module->setUp(rt);
  }
}

}  // namespace voqhost
