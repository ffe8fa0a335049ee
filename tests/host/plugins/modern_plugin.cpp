// A test plug-in speaking class-record version 13: a three-level class chain with
// traced constructors and destructors, properties of every accessor kind, a method
// per host type, defaults, an assigning setter, arrays, exceptions; plus records the
// host must refuse.
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "plugin_host.h"

namespace testplugin {
Resolver gResolver = nullptr;
}

using namespace testplugin;

namespace {

std::string gTrace;
std::map<std::string, intptr_t> gSettings;

struct BaseData {
  intptr_t handle;
  intptr_t count;
  double ratio;
  REALstringStruct* name;
  signed char flag;
};
struct DerivedData {
  intptr_t extra;
};

extern Word gBase[29];
extern Word gDerived[29];

BaseData* base(REALobjectStruct* o) { return dataOf<BaseData>(o, gBase); }

void trace(const char* s) {
  if (!gTrace.empty()) gTrace += ' ';
  gTrace += s;
}

// ---- lifecycle
void baseConstructor(REALobjectStruct* o) {
  trace("B+");
  // The host hands over zero-filled instance data.
  BaseData* d = base(o);
  if (d->handle || d->count || d->ratio != 0 || d->name || d->flag) trace("dirty");
}
void baseDestructor(REALobjectStruct* o) {
  trace("B-");
  BaseData* d = base(o);
  unlockString(d->name);
  d->name = nullptr;
}
void derivedConstructor(REALobjectStruct*) { trace("D+"); }
void derivedDestructor(REALobjectStruct*) { trace("D-"); }
void leafConstructor(REALobjectStruct*) { trace("L+"); }
void leafDestructor(REALobjectStruct*) { trace("L-"); }

// ---- properties (getter: object, parameter; setter: object, parameter, value)
intptr_t getCount(REALobjectStruct* o, intptr_t param) {
  return param == 7 ? base(o)->count : -999;
}
void setCount(REALobjectStruct* o, intptr_t param, intptr_t v) {
  if (param == 7) base(o)->count = v;
}
double getRatio(REALobjectStruct* o, intptr_t) { return base(o)->ratio; }
void setRatio(REALobjectStruct* o, intptr_t, double v) { base(o)->ratio = v; }
REALstringStruct* getName(REALobjectStruct* o, intptr_t) {
  REALstringStruct* s = base(o)->name;
  lockString(s);  // the result carries one reference for the host
  return s;
}
void setName(REALobjectStruct* o, intptr_t, REALstringStruct* v) {
  lockString(v);
  unlockString(base(o)->name);
  base(o)->name = v;
}
REALstringStruct* getLabel(REALobjectStruct*, intptr_t) { return buildString("label"); }

// ---- methods (object first, then the declared parameters)
void ctorEmpty(REALobjectStruct*) { trace("C()"); }
void ctorCount(REALobjectStruct* o, intptr_t n) {
  trace("C(n)");
  base(o)->count = n;
}
intptr_t echoInteger(REALobjectStruct*, intptr_t v) { return v; }
int32_t echoInt32(REALobjectStruct*, int32_t v) { return v; }
int64_t echoInt64(REALobjectStruct*, int64_t v) { return v; }
uint8_t echoUInt8(REALobjectStruct*, uint8_t v) { return v; }
uint32_t echoColor(REALobjectStruct*, uint32_t v) { return v; }
double echoDouble(REALobjectStruct*, double v) { return v; }
float echoSingle(REALobjectStruct*, float v) { return v; }
signed char echoBoolean(REALobjectStruct*, signed char v) { return v; }
REALstringStruct* echoString(REALobjectStruct*, REALstringStruct* s) {
  lockString(s);
  return s;
}
REALobjectStruct* echoObject(REALobjectStruct*, REALobjectStruct* o) {
  lockObject(o);
  return o;
}
void* echoPtr(REALobjectStruct*, void* p) { return p; }
intptr_t booleanByte(REALobjectStruct*, signed char v) { return v; }

REALstringStruct* mix(REALobjectStruct*, intptr_t a, double b, REALstringStruct* c, signed char d,
                      float e, int32_t f, int64_t g, REALobjectStruct* h, uint8_t i, double j) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%ld|%g|%s|%d|%g|%d|%lld|%s|%u|%g", static_cast<long>(a), b,
                bytesOf(c).c_str(), d, static_cast<double>(e), f, static_cast<long long>(g),
                h ? "obj" : "nil", i, j);
  return buildString(buffer);
}
intptr_t sum(REALobjectStruct*, intptr_t a, intptr_t b, intptr_t c) { return a + b + c; }

intptr_t raiseIt(REALobjectStruct*, REALstringStruct* className, REALstringStruct* message,
                 intptr_t number) {
  std::string cls = bytesOf(className);
  REALobjectStruct* e = newInstance(cls.c_str());
  if (!e) e = newInstance("RuntimeException");
  if (!e) return -1;
  entry<signed char (*)(REALobjectStruct*, const char*, REALstringStruct*)>(
      "REALSetPropValueString")(e, "Message", message);
  entry<signed char (*)(REALobjectStruct*, const char*, intptr_t)>("REALSetPropValueInteger")(
      e, "ErrorNumber", number);
  entry<void (*)(REALobjectStruct*)>("RuntimeRaiseException")(e);
  unlockObject(e);
  return 7;
}

intptr_t getSetting(REALobjectStruct*, REALstringStruct* key) { return gSettings[bytesOf(key)]; }
void setSetting(REALobjectStruct*, REALstringStruct* key, intptr_t value) {
  gSettings[bytesOf(key)] = value;
}

REALobjectStruct* makeStrings(REALobjectStruct*, intptr_t n) {
  auto create =
      entry<REALobjectStruct* (*)(int32_t, intptr_t)>("RuntimeArrayCreateSingleDimBoundedArray");
  REALobjectStruct* array = create(3, -1);
  using Insert = void (*)(REALobjectStruct*, intptr_t, REALstringStruct*);
  auto insert = entry<Insert (*)(REALobjectStruct*)>("PluginStringArrayInsertProc")(array);
  for (intptr_t i = 0; i < n; ++i) {
    REALstringStruct* s = buildString("s" + std::to_string(i));
    insert(array, i, s);
    unlockString(s);
  }
  return array;
}

REALobjectStruct* makeObjects(REALobjectStruct*, intptr_t n) {
  auto create =
      entry<REALobjectStruct* (*)(int32_t, intptr_t)>("RuntimeArrayCreateSingleDimBoundedArray");
  REALobjectStruct* array = create(4, -1);
  using Insert = void (*)(REALobjectStruct*, intptr_t, REALobjectStruct*);
  auto insert = entry<Insert (*)(REALobjectStruct*)>("RuntimeArrayDirectGetInsertProc")(array);
  for (intptr_t i = 0; i < n; ++i) {
    REALobjectStruct* o = newInstance("TestBase");
    base(o)->count = i;
    insert(array, i, o);
    unlockObject(o);
  }
  return array;
}

intptr_t countElements(REALobjectStruct*, REALobjectStruct* array) {
  return entry<intptr_t (*)(REALobjectStruct*)>("RuntimeUBound")(array) + 1;
}

signed char callFromThread(REALobjectStruct*) {
  REALstringStruct* result = reinterpret_cast<REALstringStruct*>(1);
  std::thread worker([&] { result = buildString("from a worker"); });
  worker.join();
  return result == nullptr;
}

REALstringStruct* blockInfo(REALobjectStruct*, REALobjectStruct* block) {
  auto ptr = entry<void* (*)(REALobjectStruct*)>("memoryBlockGetPtr")(block);
  auto size = entry<intptr_t (*)(REALobjectStruct*)>("memoryBlockGetSize")(block);
  std::string info = "size=" + std::to_string(size);
  if (ptr && size > 0) info += " first=" + std::to_string(static_cast<unsigned char*>(ptr)[0]);
  return buildString(info);
}

REALobjectStruct* newBlock(REALobjectStruct*, intptr_t size) {
  REALobjectStruct* block = entry<REALobjectStruct* (*)(intptr_t)>("newMemoryBlock")(size);
  if (!block) return nullptr;
  auto* p =
      static_cast<unsigned char*>(entry<void* (*)(REALobjectStruct*)>("memoryBlockGetPtr")(block));
  for (intptr_t i = 0; i < size; ++i) p[i] = static_cast<unsigned char>(i);
  return block;
}

REALstringStruct* readProps(REALobjectStruct*, REALobjectStruct* o) {
  intptr_t count = 0, handle = 0;
  double ratio = 0;
  REALstringStruct* name = nullptr;
  signed char flag = 0;
  bool ok =
      entry<signed char (*)(REALobjectStruct*, const char*, intptr_t*)>("REALGetPropValueInteger")(
          o, "Count", &count) &&
      entry<signed char (*)(REALobjectStruct*, const char*, intptr_t*)>("REALGetPropValueInteger")(
          o, "Handle", &handle) &&
      entry<signed char (*)(REALobjectStruct*, const char*, double*)>("REALGetPropValueDouble")(
          o, "Ratio", &ratio) &&
      entry<signed char (*)(REALobjectStruct*, const char*, REALstringStruct**)>(
          "REALGetPropValueString")(o, "Name", &name) &&
      entry<signed char (*)(REALobjectStruct*, const char*, signed char*)>(
          "REALGetPropValueBoolean")(o, "Flag", &flag);
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%s count=%ld handle=%ld ratio=%g name=%s flag=%d",
                ok ? "ok" : "failed", static_cast<long>(count), static_cast<long>(handle), ratio,
                bytesOf(name).c_str(), flag);
  unlockString(name);
  return buildString(buffer);
}

signed char writeCount(REALobjectStruct*, REALobjectStruct* o, intptr_t n) {
  return entry<signed char (*)(REALobjectStruct*, const char*, intptr_t)>(
      "REALSetPropValueInteger")(o, "Count", n);
}

signed char isA(REALobjectStruct*, REALobjectStruct* o, REALstringStruct* className) {
  std::string cls = bytesOf(className);
  REALclassStruct* ref = entry<REALclassStruct* (*)(const char*)>("pluginObjectType")(cls.c_str());
  if (!ref) return 0;
  return entry<signed char (*)(REALobjectStruct*, REALclassStruct*)>("RuntimeObjectIsa")(o, ref);
}

void* dataAddress(REALobjectStruct* o) { return base(o); }

REALstringStruct* offsets(REALobjectStruct* o) {
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, "base=%lu derived=%lu extra=%ld",
                static_cast<unsigned long>(gBase[4]), static_cast<unsigned long>(gDerived[4]),
                static_cast<long>(dataOf<DerivedData>(o, gDerived)->extra));
  return buildString(buffer);
}

// ---- shared methods (no object)
REALstringStruct* sharedTrace() { return buildString(gTrace); }
void sharedClearTrace() { gTrace.clear(); }
REALobjectStruct* sharedCreate(intptr_t count) {
  REALobjectStruct* o = newInstance("TestBase");
  if (o) base(o)->count = count;
  return o;
}
intptr_t gCounter = 0;
intptr_t getCounter(intptr_t param) { return gCounter + param; }
void setCounter(intptr_t param, intptr_t v) { gCounter = v - param; }
double sharedVersion() {
  auto f = entry<double (*)()>("REALGetRBVersion");
  return f ? f() : -1.0;
}

// ---- records
Word gBaseProperties[] = {
    0,
    W("Handle"),
    W("Integer"),
    0x6,
    kAllOnes,
    kAllOnes,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    W("Count"),
    W("Integer"),
    0x6,
    F_(getCount),
    F_(setCount),
    7,
    0,
    0,
    0,
    0,
    0,
    0,
    W("Ratio"),
    W("Double"),
    0x6,
    F_(getRatio),
    F_(setRatio),
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    W("Name"),
    W("String"),
    0x6,
    F_(getName),
    F_(setName),
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    W("Flag"),
    W("Boolean"),
    0x6,
    kAllOnes,
    kAllOnes,
    offsetof(BaseData, flag),
    0,
    0,
    0,
    0,
    0,
    0,
    W("Label"),
    W("String"),
    0x2,
    F_(getLabel),
    0,
    0,
    0,
    0,
    0,
    0,
    0,
};

Word gBaseMethods[] = {
    F_(ctorEmpty),
    0,
    W("Constructor"),
    0x4,
    0,
    0,
    F_(ctorCount),
    0,
    W("Constructor(count as integer)"),
    0x4,
    0,
    0,
    F_(echoInteger),
    0,
    W("EchoInteger(v as integer) as integer"),
    0x4,
    0,
    0,
    F_(echoInt32),
    0,
    W("EchoInt32(v as int32) as int32"),
    0x4,
    0,
    0,
    F_(echoInt64),
    0,
    W("EchoInt64(v as Int64) as Int64"),
    0x4,
    0,
    0,
    F_(echoUInt8),
    0,
    W("EchoUInt8(v as UInt8) as UInt8"),
    0x4,
    0,
    0,
    F_(echoColor),
    0,
    W("EchoColor(v as Color) as Color"),
    0x4,
    0,
    0,
    F_(echoDouble),
    0,
    W("EchoDouble(v as double) as double"),
    0x4,
    0,
    0,
    F_(echoSingle),
    0,
    W("EchoSingle(v as single) as single"),
    0x4,
    0,
    0,
    F_(echoBoolean),
    0,
    W("EchoBoolean(v as boolean) as boolean"),
    0x4,
    0,
    0,
    F_(echoString),
    0,
    W("EchoString(s as string) as string"),
    0x4,
    0,
    0,
    F_(echoObject),
    0,
    W("EchoObject(o as TestBase) as TestBase"),
    0x4,
    0,
    0,
    F_(echoObject),
    0,
    W("EchoVariant(v as Variant) as Variant"),
    0x4,
    0,
    0,
    F_(echoObject),
    0,
    W("EchoMemoryBlock(m as memoryblock) as memoryblock"),
    0x4,
    0,
    0,
    F_(echoPtr),
    0,
    W("EchoPtr(p as ptr) as ptr"),
    0x4,
    0,
    0,
    F_(booleanByte),
    0,
    W("BooleanByte(v as boolean) as integer"),
    0x4,
    0,
    0,
    F_(mix),
    0,
    W("Mix(a as integer, b as double, c as string, d as boolean, e as single, f as int32, "
      "g as int64, h as TestBase, i as uint8, j as double) as string"),
    0x4,
    0,
    0,
    F_(sum),
    0,
    W("Sum(a as integer, b as integer = 10, c as integer = &h100) as integer"),
    0x4,
    0,
    0,
    F_(raiseIt),
    0,
    W("RaiseIt(className as string, message as string, number as integer = 0) as integer"),
    0x4,
    0,
    0,
    F_(getSetting),
    F_(setSetting),
    W("Setting(key as string) as integer"),
    0x4,
    0,
    0,
    F_(makeStrings),
    0,
    W("MakeStrings(n as integer) as string()"),
    0x4,
    0,
    0,
    F_(makeObjects),
    0,
    W("MakeObjects(n as integer) as TestBase()"),
    0x4,
    0,
    0,
    F_(countElements),
    0,
    W("CountElements(items() as string) as integer"),
    0x4,
    0,
    0,
    F_(callFromThread),
    0,
    W("CallFromThread as boolean"),
    0x4,
    0,
    0,
    F_(blockInfo),
    0,
    W("BlockInfo(m as MemoryBlock) as string"),
    0x4,
    0,
    0,
    F_(newBlock),
    0,
    W("NewBlock(size as integer) as MemoryBlock"),
    0x4,
    0,
    0,
    F_(readProps),
    0,
    W("ReadProps(o as TestBase) as string"),
    0x4,
    0,
    0,
    F_(writeCount),
    0,
    W("WriteCount(o as TestBase, n as integer) as boolean"),
    0x4,
    0,
    0,
    F_(isA),
    0,
    W("IsA(o as Object, className as string) as boolean"),
    0x40000,
    0,
    0,
    F_(dataAddress),
    0,
    W("DataAddress as Ptr"),
    0x4,
    0,
    0,
};

Word gBaseConstants[] = {
    W("kAnswer=42"),
    0,
    0,
    0,
    0,
    W("kRatio = 1.5"),
    0,
    0,
    0,
    0,
    W("kGreeting = \"hi, there\""),
    0,
    0,
    0,
    0,
    W("kNegative=-3"),
    0,
    0,
    0,
    0,
};

Word gBaseShared[] = {
    F_(sharedTrace),
    0,
    W("Trace as String"),
    0x4,
    0,
    0,
    F_(sharedClearTrace),
    0,
    W("ClearTrace"),
    0x4,
    0,
    0,
    F_(sharedCreate),
    0,
    W("Create(count as integer) as TestBase"),
    0x4,
    0,
    0,
    F_(sharedVersion),
    0,
    W("Version as Double"),
    0x4,
    0,
    0,
};

Word gBaseSharedProperties[] = {
    0, W("Counter"), W("Integer"), 0x6, F_(getCounter), F_(setCounter), 1000, 0, 0, 0, 0, 0,
};

Word gBase[29] = {
    13,
    W("TestBase"),
    0,
    sizeof(BaseData),
    0,
    F_(baseConstructor),
    F_(baseDestructor),
    W(gBaseProperties),
    sizeof gBaseProperties / sizeof(Word) / 12,
    W(gBaseMethods),
    sizeof gBaseMethods / sizeof(Word) / 6,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    W(gBaseConstants),
    sizeof gBaseConstants / sizeof(Word) / 5,
    0x4,
    W(gBaseSharedProperties),
    1,
    W(gBaseShared),
    sizeof gBaseShared / sizeof(Word) / 6,
    0,
    0,
    0,
    0,
};

Word gDerivedProperties[] = {
    0, W("Extra"), W("Integer"), 0x6, kAllOnes, kAllOnes, 0, 0, 0, 0, 0, 0,
};
Word gDerivedMethods[] = {
    F_(offsets), 0, W("Offsets as String"), 0x4, 0, 0,
};
Word gDerived[29] = {
    13,
    W("TestDerived"),
    W("TestBase"),
    sizeof(DerivedData),
    0,
    F_(derivedConstructor),
    F_(derivedDestructor),
    W(gDerivedProperties),
    1,
    W(gDerivedMethods),
    1,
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
    0,
    0,
    0,
    0,
    0,
    0,
};
Word gLeaf[29] = {
    13,
    W("TestLeaf"),
    W("TestDerived"),
    0,
    0,
    F_(leafConstructor),
    F_(leafDestructor),
    0,
    0,
    0,
    0,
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
    0,
    0,
    0,
    0,
    0,
    0,
};

// Records the host refuses.
Word gOrphan[29] = {13, W("Orphan"), W("NoSuchClass"), 0};
Word gNullList[29] = {13, W("NullList"), 0, 0, 0, 0, 0, 0, 0, /*methods*/ 0, 2};
Word gDuplicate[29] = {13, W("testbase"), 0, 0};
Word gOutsideProperties[] = {
    0, W("Wide"), W("Integer"), 0x6, kAllOnes, kAllOnes, 16, 0, 0, 0, 0, 0,
};
Word gOutside[29] = {13, W("OutsideField"), 0, 16, 0, 0, 0, W(gOutsideProperties), 1};
Word gBadDeclarationMethods[] = {F_(ctorEmpty), 0, W("Broken(a as) as"), 0x4, 0, 0};
Word gBadDeclaration[29] = {13, W("BadDeclaration"),       0, 0, 0, 0, 0, 0,
                            0,  W(gBadDeclarationMethods), 1};

}  // namespace

extern "C" __attribute__((visibility("default"))) void REALPluginMain(Resolver resolver) {
  gResolver = resolver;
  if (auto announce = entry<void (*)(int32_t)>("RegisterPluginVersion")) announce(13);
  auto registerClass = entry<void (*)(Word*)>("PluginRegisterClass");
  if (!registerClass) return;
  for (Word* record :
       {gBase, gDerived, gLeaf, gOrphan, gNullList, gDuplicate, gOutside, gBadDeclaration})
    registerClass(record);
}
