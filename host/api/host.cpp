/*
 * Keeps one process-wide run time and puts a front on it that holds no state of its own. start
 * builds the Runtime once and publishes it; after that, methods reach it through rt(), which
 * throws UsageError until start has run. Calls by declaration find the registered method and go
 * through invoke, while shared properties use the raw conversions directly. Both routes first drop
 * an exception left by earlier work, so a pending one belongs to the latest call until
 * takeException hands it over. Two Books snapshots, taken before and after some work, show whether
 * its references were given back.
 */
#include "host/api/host.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "host/api/invoke.h"
#include "host/runtime/files/folder_items.h"
#include "host/runtime/host_modules.h"
#include "host/runtime/pictures/picture_data.h"
#include "host/runtime/objects/property_access.h"
#include "host/runtime/runtime.h"
#include "host/runtime/values/arrays.h"
#include "host/runtime/values/memory_blocks.h"
#include "host/runtime/values/variants.h"
#include "objc/class.h"

namespace voqhost {

namespace {

// Null until start has finished its set-up and never reset here, so a non-null value means that
// the run time and its host modules exist.
Host* gHost = nullptr;

// Turns a missing run time into a UsageError instead of a null dereference, so callers can use the
// reference without a check.
Runtime& rt() {
  Runtime* r = runtime();
  if (!r) throw UsageError("the host run time has not been started");
  return *r;
}

void buildRuntime(const Options& options) {
  // The run time lives as long as the process: plug-ins keep pointers into it and may
  // call it from their static destructors.
  Runtime* r = std::make_unique<Runtime>(options).release();
  // Published before the modules are set up, so that code reached from that set-up can already
  // find it through runtime().
  setRuntime(r);
  setUpHostModules(*r);
}

// For callers that cannot go on without the class. An unknown name is misuse by the C++ caller and
// throws UsageError; an exception raised by a plug-in is a different thing and stays pending for
// takeException.
const HostClass& needClass(std::string_view name) {
  const HostClass* c = rt().findClass(name);
  if (!c) throw UsageError("no class " + std::string(name) + " is registered");
  return *c;
}

// Without this, takeException could return an old exception as if the new call had raised it.
// takePending hands over a reference, so it has to be unlocked here, and the fault records that
// some caller skipped takeException.
void dropStalePending(const std::string& before) {
  if (REALobjectStruct* stale = rt().takePending()) {
    rt().fault("an exception raised before " + before + " was never taken");
    rt().unlockObject(stale, "stale exception");
  }
}

}  // namespace

Host& Host::start(const Options& options) {
  if (gHost) {
    // The first options stay in force, because the run time is never rebuilt.
    if (!(rt().options() == options))
      throw UsageError("the host run time already runs in this process with other options");
    return *gHost;
  }
  buildRuntime(options);
  static Host host;
  // Set last: if buildRuntime throws, gHost stays null and running() still answers false.
  gHost = &host;
  return host;
}

Host& Host::get() {
  if (!gHost) throw UsageError("the host run time has not been started");
  return *gHost;
}

bool Host::running() { return gHost != nullptr; }

const Options& Host::options() const { return rt().options(); }

// ---- plug-ins

LoadResult Host::load(const std::string& path) {
  LoadResult result;
  result.path = path;
  // Paths are compared as plain text. The test comes before dlopen because dlopen succeeds again
  // for a library that is already open, and its entry function would then run twice.
  for (const LoadedPlugin& p : rt().plugins())
    if (p.path == path) {
      result.error = "plug-in " + path + " is already loaded";
      return result;
    }
  // RTLD_NOW resolves the symbols here, so a missing one fails the load and not some later call.
  // RTLD_LOCAL keeps a plug-in's symbols from serving libraries loaded after it; the plug-ins
  // share the entry name REALPluginMain.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message when read and may return null, so it is called once and the
    // result kept.
    const char* why = dlerror();
    result.error = "cannot load plug-in " + path + ": " + (why ? why : "unknown error");
    return result;
  }
  using Main = void (*)(void* (*)(const char*));
  auto main = reinterpret_cast<Main>(dlsym(handle, "REALPluginMain"));
  if (!main) {
    result.error = "plug-in " + path + " exports no REALPluginMain";
    dlclose(handle);
    return result;
  }
  std::vector<LoadedPlugin>& plugins = rt().plugins();
  // The record goes in before the entry function runs, so the loading index already points at an
  // entry while the plug-in registers itself.
  plugins.push_back(LoadedPlugin{path, handle, std::nullopt, {}});
  int index = static_cast<int>(plugins.size()) - 1;
  rt().setLoading(index);
  // Resets the loading index on every way out, also when the entry function throws, so that later
  // work is not taken for part of this load.
  struct Done {
    ~Done() { rt().setLoading(-1); }
  } done;
  main(&Runtime::resolve);
  // Fetched again by index: a reference taken before the entry function ran would dangle if the
  // vector had grown meanwhile.
  const LoadedPlugin& p = rt().plugins()[size_t(index)];
  // Success means that the entry function was found and returned; the class list may still be
  // empty.
  result.ok = true;
  result.announcedVersion = p.announcedVersion;
  result.classes = p.classes;
  return result;
}

// Asks the dynamic linker which file holds this very function. "/x/lib/libvoqhost.so" gives
// "/x/lib". A file directly under the root gives an empty folder, which pluginPath still joins to
// "/libNSImageVOQ.so". A name without a slash or a failed lookup gives ".".
std::string Host::libraryDir() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Host::libraryDir), &info) && info.dli_fname) {
    std::string file = info.dli_fname;
    size_t slash = file.rfind('/');
    if (slash != std::string::npos) return file.substr(0, slash);
  }
  return ".";
}

std::string Host::pluginPath() { return libraryDir() + "/libNSImageVOQ.so"; }
std::string Host::companionPath() { return libraryDir() + "/libVOQCompanion.so"; }

LoadResult Host::loadPlugin() { return load(pluginPath()); }
LoadResult Host::loadCompanion() { return load(companionPath()); }

// Results come in load order, two with the companion and one without. A companion that fails to
// load is reported in its own result, and the plug-in is still tried.
std::vector<LoadResult> Host::loadDefaultPlugins() {
  std::vector<LoadResult> out;
  if (options().companion) out.push_back(loadCompanion());
  out.push_back(loadPlugin());
  return out;
}

// ---- classes

const HostClass* Host::findClass(std::string_view name) const { return rt().findClass(name); }

const HostClass& Host::classNamed(std::string_view name) const { return needClass(name); }

// The pointers are borrowed from the run time, which is never destroyed; callers must not delete
// them.
std::vector<const HostClass*> Host::classes() const {
  std::vector<const HostClass*> out;
  for (const auto& c : rt().classes()) out.push_back(c.get());
  return out;
}

std::vector<const HostClass*> Host::pluginClasses() const {
  std::vector<const HostClass*> out;
  for (const auto& c : rt().classes())
    if (c->origin == ClassOrigin::Plugin) out.push_back(c.get());
  return out;
}

std::vector<Refusal> Host::refusals() const { return rt().refusals(); }

// ---- objects

HostObject Host::newInstance(std::string_view className) {
  const HostClass& c = needClass(className);
  // Follows the class lookup, so an unknown name throws without touching a pending exception.
  dropStalePending("creating a " + c.name);
  return HostObject::adopt(rt().newObject(&c));
}

// The constructor is chosen before anything is created, so a bad declaration or an ambiguous
// argument count throws with no object made. An exception raised inside the constructor is not
// thrown from here: the object is returned and the exception stays pending.
HostObject Host::New(std::string_view className, std::string_view constructor,
                     std::vector<Value> args) {
  const HostClass& c = needClass(className);
  std::vector<const MethodDef*> candidates = c.constructors();
  const MethodDef* chosen = nullptr;
  if (!constructor.empty()) {
    auto parsed = parseDeclaration(constructor);
    if (!parsed) throw UsageError(parsed.error);
    // Compares parsed signatures and not the text as written. The argument count is not looked at
    // on this path; invoke checks it.
    for (const MethodDef* m : candidates)
      if (m->decl.signature() == parsed->signature()) chosen = m;
    if (!chosen) throw UsageError(c.name + " has no \"" + std::string(constructor) + "\"");
  } else {
    std::vector<const MethodDef*> fitting;
    // The count must lie between the required and the total parameters. With three parameters, one
    // of them optional, 2 and 3 arguments fit while 1 and 4 do not. Types play no part in the
    // choice; toRaw checks them during the call.
    for (const MethodDef* m : candidates)
      if (m->decl.requiredParams() <= args.size() && args.size() <= m->decl.params.size())
        fitting.push_back(m);
    if (fitting.size() > 1)
      throw UsageError("New " + c.name + " with " + std::to_string(args.size()) +
                       " argument(s) fits several constructors; name one");
    if (fitting.empty() && !candidates.empty())
      throw UsageError("New " + c.name + ": no constructor takes " + std::to_string(args.size()) +
                       " argument(s)");
    if (fitting.empty() && !args.empty())
      throw UsageError(c.name + " has no constructor taking arguments");
    // With nothing fitting at this point, the class has no constructors and no arguments were
    // given. chosen stays null, and New does just what newInstance does.
    if (!fitting.empty()) chosen = fitting.front();
  }
  HostObject obj = newInstance(className);
  // A nil instance skips the constructor, and the caller gets the nil handle.
  if (chosen && obj)
    invoke(CallTarget{reinterpret_cast<void*>(chosen->function), &chosen->decl, obj.get(), true,
                      nullptr},
           std::move(args));
  return obj;
}

Value Host::callShared(std::string_view className, std::string_view declaration,
                       std::vector<Value> args) {
  const HostClass& c = needClass(className);
  std::string error;
  const MethodDef* m = c.findSharedMethod(declaration, &error);
  if (!m) throw UsageError(error);
  // There is no receiver, so only the declared arguments are passed. invoke drops a stale
  // exception itself, which is why this method does not.
  return invoke(CallTarget{reinterpret_cast<void*>(m->function), &m->decl, nullptr, false, nullptr},
                std::move(args));
}

Value Host::getShared(std::string_view className, std::string_view property) {
  const HostClass& c = needClass(className);
  const PropertyDef* p = c.findSharedProperty(property);
  if (!p || !p->readable())
    throw UsageError(c.name + " has no readable shared property " + std::string(property));
  // The getter is not called through invoke, so the stale exception has to be dropped here.
  dropStalePending("reading " + p->name);
  // fromRaw takes over the reference the getter returns; a string or object is released together
  // with the Value.
  return fromRaw(readSharedProperty(*p), p->type, c.name + "." + p->name);
}

void Host::setShared(std::string_view className, std::string_view property, const Value& value) {
  const HostClass& c = needClass(className);
  const PropertyDef* p = c.findSharedProperty(property);
  if (!p || !p->writable())
    throw UsageError(c.name + " has no writable shared property " + std::string(property));
  dropStalePending("writing " + p->name);
  // Holds the box toRaw makes when a scalar is written to a Variant property. It must outlive the
  // setter call, because toRaw returns only the bare pointer.
  CallTemporaries temps;
  writeSharedProperty(*p, toRaw(value, p->type, temps, c.name + "." + p->name));
}

Value Host::constant(std::string_view className, std::string_view name) const {
  const HostClass& c = needClass(className);
  const ConstantDef* k = c.findConstant(name);
  if (!k) throw UsageError(c.name + " has no constant " + std::string(name));
  return literalValue(k->decl.value);
}

Value Host::callGlobal(std::string_view declaration, std::vector<Value> args) {
  const GlobalMethod* g = rt().findGlobalMethod("", declaration);
  if (!g) throw UsageError("no global method \"" + std::string(declaration) + "\"");
  return invoke(CallTarget{g->function, &g->decl, nullptr, false, nullptr}, std::move(args));
}

// ---- values

HostString Host::string(std::string_view bytes, uint32_t encoding) {
  // adopt takes over the reference newString returns. An extra lock here would never be given
  // back.
  return HostString::adopt(rt().newString(bytes.data(), bytes.size(), encoding));
}

HostString Host::stringWithoutEncoding(std::string_view bytes) {
  return string(bytes, kEncodingUnknown);
}

HostObject Host::memoryBlock(std::string_view bytes) {
  HostObject block = memoryBlock(bytes.size());
  void* p = nullptr;
  intptr_t size = 0;
  // An empty block skips the copy, since memcpy needs valid pointers even for zero bytes.
  if (block && memoryBlockContents(block.get(), &p, &size) && size)
    std::memcpy(p, bytes.data(), bytes.size());
  return block;
}

HostObject Host::memoryBlock(size_t size) {
  // Tested while the size is still unsigned; a huge value could turn negative in the cast below.
  if (size > static_cast<size_t>(kMaxMemoryBlockSize)) throw UsageError("memory block too large");
  return HostObject::adopt(makeMemoryBlock(static_cast<intptr_t>(size)));
}

HostObject Host::folderItem(std::string_view path) {
  return HostObject::adopt(makeFolderItem(path));
}

// Gives each scalar kind its natural type code. Nil, objects and pointers have none and throw.
HostObject Host::variant(const Value& scalar) {
  switch (scalar.kind()) {
    case Value::Kind::Integer:
      return variant(scalar, kVarInteger);
    case Value::Kind::Double:
      return variant(scalar, kVarDouble);
    case Value::Kind::Single:
      return variant(scalar, kVarSingle);
    case Value::Kind::Boolean:
      return variant(scalar, kVarBoolean);
    case Value::Kind::String:
      return variant(scalar, kVarString);
    default:
      throw UsageError("variant() of a " + std::string(kindName(scalar.kind())));
  }
}

// The type code decides which one field of the box is filled, and the kind of the value must suit
// it. Text codes take strings, real codes take any number, Boolean takes only a Boolean, and every
// other code takes an Integer.
HostObject Host::variant(const Value& scalar, intptr_t typeCode) {
  VariantValue v;
  v.type = typeCode;
  using K = Value::Kind;
  const K kind = scalar.kind();
  if (isTextCode(typeCode) && kind == K::String) {
    v.text = scalar.text();
  } else if (isRealCode(typeCode) &&
             (kind == K::Double || kind == K::Single || kind == K::Integer)) {
    // A Single is rounded to float precision first, so 0.1 is stored as about 0.100000001 and
    // equals what a real float would hold.
    v.real = typeCode == kVarSingle ? static_cast<double>(static_cast<float>(scalar.real()))
                                    : scalar.real();
  } else if (typeCode == kVarBoolean && kind == K::Boolean) {
    v.integer = scalar.boolean() ? 1 : 0;
  } else if (typeCode != kVarBoolean && kind == K::Integer) {
    // A colour keeps its low 32 bits without a sign: -1 becomes 4294967295.
    v.integer = typeCode == kVarColor ? static_cast<uint32_t>(scalar.integer()) : scalar.integer();
  } else {
    throw UsageError("variant() of type " + std::to_string(typeCode) + " from a " + kindName(kind));
  }
  return HostObject::adopt(makeVariant(v));
}

// Anything that is not an object, or that readVariant does not accept as a box, comes back as it
// was, so callers can pass any result through here.
Value Host::unbox(const Value& variant) {
  if (variant.kind() != Value::Kind::Object) return variant;
  VariantValue v;
  if (!readVariant(variant.object().get(), v)) return variant;
  if (isTextCode(v.type)) return Value(v.text);
  switch (v.type) {
    case kVarInteger:
    case kVarInt64:
    case kVarColor:
      return Value(static_cast<long long>(v.integer));
    case kVarSingle:
      return Value(static_cast<float>(v.real));
    case kVarDouble:
    case kVarCurrency:
      return Value(v.real);
    case kVarBoolean:
      return Value(v.integer != 0);
    // A box with a type code not handled above yields an empty Value, not the box itself.
    default:
      return Value();
  }
}

intptr_t Host::varType(const Value& v) {
  // Nil has to be answered first, because variant() throws for it.
  if (v.isNil()) return kVarNil;
  // Boxes the scalar for a moment to read its code, so this answer agrees with the code variant()
  // picks. The box lives until the end of the statement.
  if (v.kind() != Value::Kind::Object) return variantType(variant(v).get());
  return variantType(v.object().get());
}

HostObject Host::stringArray(const std::vector<std::string>& utf8Items) {
  std::vector<Value> items(utf8Items.begin(), utf8Items.end());
  return array(kVarArray + kVarString, items);
}

HostObject Host::objectArray(const std::vector<HostObject>& items) {
  return array(kVarArray + kVarObject, std::vector<Value>(items.begin(), items.end()));
}

HostObject Host::array(intptr_t arrayType, const std::vector<Value>& items) {
  // The range is tested before narrowing: 4294971400 would otherwise shrink to 4104 and pass as a
  // String array. The comparison with kVarArray below uses the full value and stops negative ones
  // in the same way.
  const intptr_t code = arrayType > INT32_MAX ? 0 : elementCodeOfArrayType(int32_t(arrayType));
  if (!code || arrayType < kVarArray)
    throw UsageError("array() of type " + std::to_string(arrayType));
  // Starts with no elements (bound -1); the loop appends the items in order.
  HostObject made = HostObject::adopt(makeArray(int32_t(arrayType), -1));
  using K = Value::Kind;
  for (const Value& item : items) {
    // A fresh slot for each item, so nothing carries over from the one before. A nil item leaves
    // ref at its initial value.
    ArraySlot slot;
    const K kind = item.kind();
    bool fits = false;
    if (code == kVarString || code == kVarText) {
      fits = kind == K::String || kind == K::Nil;
      if (kind == K::String) slot.ref = item.string().get();
    } else if (code == kVarObject || code == kVarDate) {
      fits = kind == K::Object || kind == K::Nil;
      if (kind == K::Object) slot.ref = item.object().get();
    } else if (code == kVarSingle || code == kVarDouble) {
      fits = kind == K::Double || kind == K::Single || kind == K::Integer;
      slot.real =
          code == kVarSingle ? static_cast<double>(static_cast<float>(item.real())) : item.real();
    } else if (code == kVarBoolean) {
      fits = kind == K::Boolean;
      slot.integer = item.boolean() ? 1 : 0;
    } else {
      fits = kind == K::Integer;
      slot.integer = code == kVarColor ? static_cast<uint32_t>(item.integer()) : item.integer();
    }
    if (!fits)
      throw UsageError("a " + std::string(kindName(kind)) + " in an array of type " +
                       std::to_string(arrayType));
    // Reached only by items that fit. When one does not, the throw above releases the partly
    // filled array through made.
    arrayAppend(made.get(), slot);
  }
  return made;
}

// ---- exceptions

std::optional<RaisedException> Host::takeException() {
  // Taking clears the pending state before the properties are read below. The reference moves into
  // the result, so let go of the result before comparing Books.
  REALobjectStruct* e = rt().takePending();
  if (!e) return std::nullopt;
  RaisedException out;
  out.object = HostObject::adopt(e);
  out.className = out.object.className();
  // The properties are looked up on the base class, so one pair of definitions serves exceptions
  // of its subclasses too.
  const HostClass& base = needClass("RuntimeException");
  out.message =
      fromRaw(readProperty(e, *base.findProperty("Message")), TypeRef{"String"}, "Message").text();
  out.errorNumber = static_cast<intptr_t>(readProperty(e, *base.findProperty("ErrorNumber")).i);
  return out;
}

bool Host::exceptionPending() const { return rt().hasPending(); }

// ---- books

std::string Books::describe() const {
  // Objects, strings and platform objects are always printed, the rest only when not zero. Two
  // objects of class A and one string give "2 object(s), 1 string(s) [A: 2], 0 platform
  // object(s)".
  std::string out =
      std::to_string(liveObjects) + " object(s), " + std::to_string(liveStrings) + " string(s)";
  if (!liveByClass.empty()) {
    out += " [";
    bool first = true;
    for (const auto& [name, n] : liveByClass) {
      out += (first ? "" : ", ") + name + ": " + std::to_string(n);
      first = false;
    }
    out += "]";
  }
  out += ", " + std::to_string(platformObjects) + " platform object(s)";
  if (descriptionLocks) out += ", " + std::to_string(descriptionLocks) + " description lock(s)";
  if (pixelLocks) out += ", " + std::to_string(pixelLocks) + " pixel lock(s)";
  if (exceptionPending) out += ", an exception pending";
  return out;
}

Books Host::books() const {
  Books b;
  b.liveObjects = rt().liveObjects();
  b.liveStrings = rt().liveStrings();
  // Classes with no live object are left out. A class registered between two snapshots therefore
  // makes no difference until an object of it is alive.
  for (const auto& c : rt().classes())
    if (long n = c->live.load()) b.liveByClass[c->name] = n;
  b.platformObjects = objc::totalLiveObjects();
  b.exceptionPending = rt().hasPending();
  b.descriptionLocks = descriptionLockCount();
  b.pixelLocks = voq::quickdraw::pixelLockBalance();
  return b;
}

// A pending exception is printed but not compared, so that flag alone does not count as a
// difference.
std::string Host::unbalanced(const Books& before, const Books& after) {
  if (before.liveObjects == after.liveObjects && before.liveStrings == after.liveStrings &&
      before.liveByClass == after.liveByClass && before.platformObjects == after.platformObjects &&
      before.descriptionLocks == after.descriptionLocks && before.pixelLocks == after.pixelLocks)
    return {};
  std::string out = "before: " + before.describe() + "; after: " + after.describe();
  // This report is made now and not from the snapshot, so it matches `after` best when called
  // right after books().
  if (before.platformObjects != after.platformObjects)
    out += "; platform: " + objc::liveObjectReport();
  return out;
}

long Host::calls(std::string_view entry) const {
  auto counts = rt().callCounts();
  // find leaves the map as it is, and a name that was never counted answers 0.
  auto it = counts.find(std::string(entry));
  return it == counts.end() ? 0 : it->second;
}

std::map<std::string, long> Host::callCounts() const { return rt().callCounts(); }

long Host::totalCalls() const {
  long n = 0;
  for (const auto& [name, count] : rt().callCounts()) n += count;
  return n;
}

long Host::hiddenLookups(std::string_view name) const {
  auto m = rt().hiddenLookups();
  auto it = m.find(std::string(name));
  return it == m.end() ? 0 : it->second;
}

long Host::unknownLookups(std::string_view name) const {
  auto m = rt().unknownLookups();
  auto it = m.find(std::string(name));
  return it == m.end() ? 0 : it->second;
}

std::map<std::string, long> Host::unknownLookups() const { return rt().unknownLookups(); }

std::vector<std::string> Host::faults() const { return rt().faults(); }
void Host::clearFaults() { rt().clearFaults(); }
long Host::raisedExceptions() const { return rt().raisedCount(); }

long Host::yields() const { return rt().yields(); }
void Host::setYieldHook(std::function<void()> hook) { rt().setYieldHook(std::move(hook)); }

Host::Resolver Host::resolver() { return &Runtime::resolve; }

}  // namespace voqhost
