// A test plug-in speaking the legacy class-record version 9: 25-word class records,
// 10-word properties, 4-word methods, 2-word events, 3-word constants; one class
// shaped like an EPS representation class (no properties, five methods, no
// constants); and a version-13 record the host must refuse because this plug-in
// announced version 9.
#include <string>

#include "plugin_host.h"

namespace testplugin {
Resolver gResolver = nullptr;
}

using namespace testplugin;

namespace {

std::string gTrace;

struct ThingData {
  intptr_t reserved;
  intptr_t value;
};

extern Word gThing[25];

ThingData* thing(REALobjectStruct* o) { return dataOf<ThingData>(o, gThing); }

void trace(const char* s) {
  if (!gTrace.empty()) gTrace += ' ';
  gTrace += s;
}

void thingConstructor(REALobjectStruct*) { trace("T+"); }
void thingDestructor(REALobjectStruct*) { trace("T-"); }

intptr_t getDoubled(REALobjectStruct* o, intptr_t) { return thing(o)->value * 2; }

void ctorValue(REALobjectStruct* o, intptr_t v) { thing(o)->value = v; }
intptr_t add(REALobjectStruct* o, intptr_t n) { return thing(o)->value += n; }
REALstringStruct* text(REALobjectStruct* o) {
  return buildString("value " + std::to_string(thing(o)->value));
}
intptr_t getItem(REALobjectStruct* o, intptr_t i) { return thing(o)->value + i; }
void setItem(REALobjectStruct* o, intptr_t i, intptr_t v) { thing(o)->value = v - i; }

REALobjectStruct* make(intptr_t v) {
  REALobjectStruct* o = newInstance("LegacyThing");
  if (o) thing(o)->value = v;
  return o;
}
REALstringStruct* sharedTrace() { return buildString(gTrace); }
void sharedClearTrace() { gTrace.clear(); }

REALobjectStruct* nothingObject(REALobjectStruct*) { return nullptr; }
intptr_t nothingInteger(REALobjectStruct*) { return 0; }
void nothing(REALobjectStruct*) {}
void nothingData(REALobjectStruct*, REALobjectStruct*) {}
REALobjectStruct* nothingShared(REALobjectStruct*) { return nullptr; }

// 10-word properties: group, name, type, flags, getter, setter, parameter, editor,
// two words of enumeration data.
Word gThingProperties[] = {
    0,
    W("Value"),
    W("Integer"),
    0x6,
    kAllOnes,
    kAllOnes,
    offsetof(ThingData, value),
    0,
    0,
    0,
    0,
    W("Doubled"),
    W("Integer"),
    0x6,
    F_(getDoubled),
    0,
    0,
    0,
    0,
    0,
};
// 4-word methods: function, setter, declaration, flags.
Word gThingMethods[] = {
    F_(ctorValue),
    0,
    W("Constructor(v as integer)"),
    0x4,
    F_(add),
    0,
    W("Add(n as integer) as integer"),
    0x40004,
    F_(text),
    0,
    W("Text as String"),
    0x4,
    F_(getItem),
    F_(setItem),
    W("Item(i as integer) as integer"),
    0x4,
};
// 2-word events.
Word gThingEvents[] = {
    W("Changed()"),
    0,
    W("Closing(reason as integer) as boolean"),
    0,
};
// 3-word constants: declaration, reserved, flags.
Word gThingConstants[] = {
    W("kLegacy=9"), 0, 0, W("kQuarter = 0.25"), 0, 0,
};
Word gThingShared[] = {
    F_(make),
    0,
    W("Make(v as integer) as LegacyThing"),
    0x4,
    F_(sharedTrace),
    0,
    W("Trace as String"),
    0x4,
    F_(sharedClearTrace),
    0,
    W("ClearTrace"),
    0x4,
};
Word gThing[25] = {
    9,
    W("LegacyThing"),
    0,
    sizeof(ThingData),
    0,
    F_(thingConstructor),
    F_(thingDestructor),
    W(gThingProperties),
    2,
    W(gThingMethods),
    4,
    W(gThingEvents),
    2,
    0,
    0,
    0,
    0,
    0,
    W(gThingConstants),
    2,
    0x40004,
    0,
    0,
    W(gThingShared),
    3,
};

// Shaped like the EPS representation class after the legacy conversion.
Word gEPSMethods[] = {
    F_(nothingObject),
    0,
    W("pdfImage as LegacyThing"),
    0x4,
    F_(nothingInteger),
    0,
    W("boundingBox as Integer"),
    0x4,
    F_(nothingObject),
    0,
    W("EPSRepresentation as Memoryblock"),
    0x4,
    F_(nothing),
    0,
    W("prepareGState"),
    0x4,
    F_(nothingData),
    0,
    W("Constructor(data as Memoryblock)"),
    0x4,
};
Word gEPSShared[] = {
    F_(nothingShared),
    0,
    W("imageRepWithData(data as Memoryblock) as LegacyEPS"),
    0x4,
};
Word gEPS[25] = {
    9,
    W("LegacyEPS"),
    W("LegacyThing"),
    0,
    0,
    0,
    0,
    0,
    0,
    W(gEPSMethods),
    5,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0x4,
    0,
    0,
    W(gEPSShared),
    1,
};

Word gMismatch[29] = {13, W("Mismatch"), 0, 0};

}  // namespace

extern "C" __attribute__((visibility("default"))) void REALPluginMain(Resolver resolver) {
  gResolver = resolver;
  if (auto announce = entry<void (*)(int32_t)>("RegisterPluginVersion")) announce(9);
  auto registerClass = entry<void (*)(Word*)>("PluginRegisterClass");
  if (!registerClass) return;
  registerClass(gThing);
  registerClass(gEPS);
  registerClass(gMismatch);
}
