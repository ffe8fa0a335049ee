// A plug-in whose class "Waiter" yields to the host from inside its calls, for the tests
// of host threads: "Wait(yields as Integer)" yields with nothing locked, as a careless
// plug-in would; "WaitLocked(yields as Integer)" holds a reference to the object across
// its yields, as the threaded methods do.
#include "host/plugins/plugin_host.h"

namespace testplugin {
Resolver gResolver = nullptr;
}

using namespace testplugin;

namespace {

void yieldTimes(intptr_t yields) {
  auto yield = entry<void (*)()>("REALYieldToRB");
  for (intptr_t i = 0; i < yields && yield; ++i) yield();
}

void wait(REALobjectStruct*, intptr_t yields) { yieldTimes(yields); }

void waitLocked(REALobjectStruct* self, intptr_t yields) {
  lockObject(self);
  yieldTimes(yields);
  unlockObject(self);
}

Word gMethods[] = {
    F_(wait),       0, W("Wait(yields as Integer)"),       0x4, 0, 0,
    F_(waitLocked), 0, W("WaitLocked(yields as Integer)"), 0x4, 0, 0,
};

Word gWaiter[29] = {
    13, W("Waiter"), 0, 0, 0, 0, 0, 0, 0, W(gMethods), sizeof gMethods / sizeof(Word) / 6,
    0,  0,           0, 0, 0, 0, 0, 0, 0, 0x4,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void REALPluginMain(Resolver resolver) {
  gResolver = resolver;
  if (auto announce = entry<void (*)(int32_t)>("RegisterPluginVersion")) announce(13);
  if (auto registerClass = entry<void (*)(Word*)>("PluginRegisterClass")) registerClass(gWaiter);
}
