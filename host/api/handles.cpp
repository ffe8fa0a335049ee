/*
 * Moves host strings, objects and typed values between C++ callers and the host run time. The
 * handles keep the run time's reference counts in step by locking on copy and unlocking on
 * destruction. Property and method access looks up the object's class, finds the definition by
 * name or declaration, converts values to and from raw form, and throws UsageError when a lookup
 * or a type does not fit. The run time is shared state that must be started before a handle takes
 * a reference or a string value is made.
 */
#include "host/api/handles.h"

#include <cstdio>

#include "host/api/invoke.h"
#include "host/runtime/objects/property_access.h"
#include "host/runtime/runtime.h"
#include "host/runtime/strings/string_conversion.h"
#include "host/runtime/values/arrays.h"
#include "host/runtime/values/memory_blocks.h"
#include "host/runtime/values/variants.h"

namespace voqhost {

namespace {

// Turns a run time that is not started into a UsageError instead of a null dereference. The
// destructors test runtime() themselves, because an exception leaving a destructor would end the
// process.
Runtime& rt() {
  Runtime* r = runtime();
  if (!r) throw UsageError("the host run time has not been started");
  return *r;
}

}  // namespace

// ---- HostString

HostString HostString::adopt(REALstringStruct* s) {
  HostString h;
  h.s_ = s;
  return h;
}

// Nil passes through without touching the run time. Otherwise the lock comes first, and adopt then
// takes over that new reference.
HostString HostString::retain(REALstringStruct* s) {
  if (s) rt().lockString(s, "HostString");
  return adopt(s);
}

HostString::HostString(const HostString& other) : s_(other.s_) {
  if (s_) rt().lockString(s_, "HostString");
}

// Clearing the source keeps its destructor from unlocking the reference that has moved here.
HostString::HostString(HostString&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }

// The parameter already holds its own reference, copied or moved. After the swap it carries the
// old one and unlocks it on return, which also makes self-assignment harmless.
HostString& HostString::operator=(HostString other) noexcept {
  std::swap(s_, other.s_);
  return *this;
}

// A handle that outlives the run time just drops its pointer, as there are no books left to
// update.
HostString::~HostString() {
  if (s_ && runtime()) runtime()->unlockString(s_, "HostString");
}

REALstringStruct* HostString::release() {
  REALstringStruct* s = s_;
  s_ = nullptr;
  return s;
}

std::string HostString::bytes() const {
  if (!s_) return {};
  // The text begins one byte into the buffer. The length comes from the string's own word, so zero
  // bytes inside the text are kept.
  return std::string(reinterpret_cast<const char*>(s_->words[kStringBuffer]) + 1,
                     s_->words[kStringLength]);
}

size_t HostString::size() const { return s_ ? s_->words[kStringLength] : 0; }

uint32_t HostString::encoding() const {
  return s_ ? static_cast<uint32_t>(s_->words[kStringEncoding]) : kEncodingUnknown;
}

std::string HostString::utf8() const {
  if (!s_) return {};
  // Pure 7-bit text reads the same in UTF-8 and every byte encoding built on ASCII.
  std::string raw = bytes();
  bool ascii = true;
  for (unsigned char c : raw) ascii = ascii && c < 0x80;
  // The shortcut is limited to these encodings because low bytes alone prove nothing elsewhere:
  // "A" in UTF-16 is the bytes 00 and 41 hex, both below 0x80, yet it still has to be converted.
  switch (encoding()) {
    case kEncodingMacRoman:
    case kEncodingISOLatin1:
    case kEncodingWindowsLatin1:
    case kEncodingASCII:
    case kEncodingUTF8:
    case kEncodingUnknown:
      if (ascii) return raw;
      break;
    default:
      break;
  }
  std::string out;
  // A failed conversion yields an empty string, even if part of the output was already written.
  return convertBytes(raw, encoding(), kEncodingUTF8, out) ? out : std::string();
}

intptr_t HostString::refCount() const {
  return s_ ? static_cast<intptr_t>(s_->words[kStringRefs]) : 0;
}

// ---- HostObject

HostObject HostObject::adopt(REALobjectStruct* o) {
  HostObject h;
  h.o_ = o;
  return h;
}

HostObject HostObject::retain(REALobjectStruct* o) {
  if (o) rt().lockObject(o, "HostObject");
  return adopt(o);
}

HostObject::HostObject(const HostObject& other) : o_(other.o_) {
  if (o_) rt().lockObject(o_, "HostObject");
}

HostObject::HostObject(HostObject&& other) noexcept : o_(other.o_) { other.o_ = nullptr; }

HostObject& HostObject::operator=(HostObject other) noexcept {
  std::swap(o_, other.o_);
  return *this;
}

HostObject::~HostObject() {
  if (o_ && runtime()) runtime()->unlockObject(o_, "HostObject");
}

REALobjectStruct* HostObject::release() {
  REALobjectStruct* o = o_;
  o_ = nullptr;
  return o;
}

// Null for a nil handle and also for an object the run time has no header for; classOf tells the
// two apart.
const HostClass* HostObject::hostClass() const {
  ObjectHeader* h = o_ ? rt().header(o_) : nullptr;
  return h ? h->cls : nullptr;
}

std::string HostObject::className() const {
  const HostClass* c = hostClass();
  return c ? c->name : std::string();
}

// A class name the run time does not know gives false, not an error.
bool HostObject::isA(std::string_view className) const {
  const HostClass* c = hostClass();
  const HostClass* wanted = rt().findClass(className);
  return c && wanted && c->isSubclassOf(wanted);
}

intptr_t HostObject::refCount() const {
  ObjectHeader* h = o_ ? rt().header(o_) : nullptr;
  return h ? h->refs : 0;
}

namespace {

// Common check of the accessors below, where the caller's name goes into the message. The
// reference returned is to the run time's class, not to a copy.
const HostClass& classOf(const HostObject& o, const char* what) {
  if (!o) throw UsageError(std::string(what) + " on a nil object");
  const HostClass* c = o.hostClass();
  if (!c) throw UsageError(std::string(what) + " on an object that is no longer alive");
  return *c;
}

}  // namespace

Value HostObject::get(std::string_view property) const {
  const HostClass& c = classOf(*this, "get");
  const PropertyDef* p = c.findProperty(property);
  if (!p) throw UsageError(c.name + " has no property " + std::string(property));
  if (!p->readable()) throw UsageError(c.name + "." + p->name + " cannot be read");
  // An exception still pending from earlier work is recorded as a fault and removed first, so that
  // it cannot be taken for one raised by this read. Its reference is unlocked here, since taking
  // it handed it over.
  if (REALobjectStruct* stale = rt().takePending()) {
    rt().fault("an exception raised before reading " + p->name + " was never taken");
    rt().unlockObject(stale, "stale exception");
  }
  return fromRaw(readProperty(o_, *p), p->type, c.name + "." + p->name);
}

void HostObject::set(std::string_view property, const Value& value) const {
  const HostClass& c = classOf(*this, "set");
  const PropertyDef* p = c.findProperty(property);
  if (!p) throw UsageError(c.name + " has no property " + std::string(property));
  if (!p->writable()) throw UsageError(c.name + "." + p->name + " cannot be written");
  if (REALobjectStruct* stale = rt().takePending()) {
    rt().fault("an exception raised before writing " + p->name + " was never taken");
    rt().unlockObject(stale, "stale exception");
  }
  // Declared before the conversion so that whatever it holds for the raw value lives until the
  // write has finished.
  CallTemporaries temps;
  writeProperty(o_, *p, toRaw(value, p->type, temps, c.name + "." + p->name));
}

Value HostObject::call(std::string_view declaration) const { return call(declaration, {}); }

Value HostObject::call(std::string_view declaration, std::vector<Value> args) const {
  const HostClass& c = classOf(*this, "call");
  std::string error;
  const MethodDef* m = c.findMethod(declaration, &error);
  if (!m) throw UsageError(error);
  // The null last field marks a plain call; assign passes the address of the value there and the
  // setter in place of the function.
  return invoke(CallTarget{reinterpret_cast<void*>(m->function), &m->decl, o_, true, nullptr},
                std::move(args));
}

void HostObject::assign(std::string_view declaration, std::vector<Value> args,
                        const Value& value) const {
  const HostClass& c = classOf(*this, "assign");
  std::string error;
  const MethodDef* m = c.findMethod(declaration, &error);
  if (!m) throw UsageError(error);
  if (!m->setter) throw UsageError("\"" + m->decl.text + "\" has no setter");
  invoke(CallTarget{reinterpret_cast<void*>(m->setter), &m->decl, o_, true, &value},
         std::move(args));
}

void* HostObject::data(std::string_view className) const {
  const HostClass& c = classOf(*this, "data");
  if (className.empty()) return rt().instanceData(o_, &c);
  // Walks from the object's own class up to the root, since instance data is looked up per class.
  // A name outside this chain is an error.
  for (const HostClass* k = &c; k; k = k->superclass)
    if (sameName(k->name, className)) return rt().instanceData(o_, k);
  throw UsageError(c.name + " is not a " + std::string(className));
}

std::string HostObject::bytes() const {
  void* p = nullptr;
  intptr_t size = 0;
  if (!memoryBlockContents(o_, &p, &size)) throw UsageError("bytes() of a non-MemoryBlock");
  return std::string(static_cast<const char*>(p), static_cast<size_t>(size));
}

std::vector<Value> HostObject::elements() const {
  if (!isArray(o_)) throw UsageError("elements() of a non-array");
  const intptr_t code = arrayElementCode(o_);
  std::vector<Value> out;
  for (const ArraySlot& e : arraySlots(o_)) {
    switch (code) {
      case kVarString:
      case kVarText:
        // Strings and objects are retained, so the returned values stay usable after the array has
        // gone.
        out.emplace_back(HostString::retain(static_cast<REALstringStruct*>(e.ref)));
        break;
      case kVarObject:
      case kVarDate:
        out.emplace_back(HostObject::retain(static_cast<REALobjectStruct*>(e.ref)));
        break;
      case kVarSingle:
        // Singles and doubles share the slot's real field, so a single is narrowed to keep its
        // kind.
        out.emplace_back(static_cast<float>(e.real));
        break;
      case kVarDouble:
        out.emplace_back(e.real);
        break;
      case kVarBoolean:
        out.emplace_back(e.integer != 0);
        break;
      // Every other element code is read as an integer.
      default:
        out.emplace_back(static_cast<long long>(e.integer));
        break;
    }
  }
  return out;
}

// ---- Value

Value::Value(const char* utf8) : Value(std::string(utf8 ? utf8 : "")) {
  // A null pointer becomes Nil, while "" stays an empty host string. The delegated constructor has
  // already made a string by then, and this assignment gives it back.
  if (!utf8) *this = Value();
}

Value::Value(const std::string& utf8) : kind_(Kind::String) {
  s_ = HostString::adopt(rt().newString(utf8.data(), utf8.size(), kEncodingUTF8));
}

Value Value::pointer(void* p) {
  Value v;
  v.kind_ = Kind::Pointer;
  v.p_ = p;
  return v;
}

// Keeps the byte as it is, where the bool constructor stores only 0 or 1. With 2, boolean() is
// true, integer() is 2 and describe() says "boolean 2".
Value Value::rawBoolean(signed char b) {
  Value v;
  v.kind_ = Kind::Boolean;
  v.i_ = b;
  return v;
}

// Numbers and Booleans are never nil, not even zero or false.
bool Value::isNil() const {
  switch (kind_) {
    case Kind::Nil:
      return true;
    case Kind::String:
      return !s_;
    case Kind::Object:
      return !o_;
    case Kind::Pointer:
      return p_ == nullptr;
    default:
      return false;
  }
}

void Value::expect(Kind k, const char* what) const {
  if (kind_ != k)
    throw UsageError(std::string(what) + "() of a " + kindName(kind_) + " value (" + describe() +
                     ")");
}

// A Boolean gives its stored byte, so a raw -1 reads as -1, not 1.
int64_t Value::integer() const {
  if (kind_ == Kind::Boolean) return i_;
  expect(Kind::Integer, "integer");
  return i_;
}

double Value::real() const {
  if (kind_ == Kind::Integer) return static_cast<double>(i_);
  // A Single is stored widened in the same field as a Double, so no conversion is needed.
  if (kind_ == Kind::Single) return d_;
  expect(Kind::Double, "real");
  return d_;
}

float Value::single() const {
  if (kind_ == Kind::Double) return static_cast<float>(d_);
  expect(Kind::Single, "single");
  return static_cast<float>(d_);
}

bool Value::boolean() const {
  expect(Kind::Boolean, "boolean");
  return i_ != 0;
}

signed char Value::rawBoolean() const {
  expect(Kind::Boolean, "rawBoolean");
  return static_cast<signed char>(i_);
}

const HostString& Value::string() const {
  // A Nil value never had its string set, so this returns an empty handle. The reference lasts
  // only as long as the value.
  if (kind_ == Kind::Nil) return s_;
  expect(Kind::String, "string");
  return s_;
}

const HostObject& Value::object() const {
  if (kind_ == Kind::Nil) return o_;
  expect(Kind::Object, "object");
  return o_;
}

void* Value::pointer() const {
  if (kind_ == Kind::Nil) return nullptr;
  expect(Kind::Pointer, "pointer");
  return p_;
}

std::string Value::text() const { return string().utf8(); }

std::string Value::describe() const {
  char buffer[64];
  switch (kind_) {
    case Kind::Nil:
      return "nil";
    case Kind::Integer:
      return std::to_string(i_);
    case Kind::Double:
    case Kind::Single:
      // Nine significant digits tell any two floats apart: 0.1f prints as 0.100000001. Doubles
      // that differ only further on print alike.
      std::snprintf(buffer, sizeof buffer, "%.9g", d_);
      return buffer;
    case Kind::Boolean:
      return i_ == 1 ? "true" : i_ == 0 ? "false" : "boolean " + std::to_string(i_);
    case Kind::String:
      return s_ ? "\"" + s_.bytes() + "\"" : "nil string";
    case Kind::Object:
      return o_ ? "<" + o_.className() + ">" : "nil object";
    case Kind::Pointer:
      std::snprintf(buffer, sizeof buffer, "ptr %p", p_);
      return buffer;
  }
  // Reached only if the kind holds a number outside the enumeration.
  return "?";
}

const char* kindName(Value::Kind k) {
  switch (k) {
    case Value::Kind::Nil:
      return "Nil";
    case Value::Kind::Integer:
      return "Integer";
    case Value::Kind::Double:
      return "Double";
    case Value::Kind::Single:
      return "Single";
    case Value::Kind::Boolean:
      return "Boolean";
    case Value::Kind::String:
      return "String";
    case Value::Kind::Object:
      return "Object";
    case Value::Kind::Pointer:
      return "Pointer";
  }
  return "?";
}

}  // namespace voqhost
