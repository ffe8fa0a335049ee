/*
 * Turns a call by declaration into a native call and its result back into a Value. invoke checks
 * the argument count, converts each argument with toRaw, runs callNative and converts the result
 * with fromRaw. The two conversions also serve shared properties and exception fields. Ownership
 * differs by direction: toRaw lends bare pointers that the caller must keep alive, while fromRaw
 * takes over the reference it is given. Misuse by the C++ caller throws UsageError, whereas
 * exceptions raised by the called code stay pending in the run time.
 */
#include "host/api/invoke.h"

#include "host/api/host.h"
#include "host/runtime/runtime.h"
#include "host/runtime/values/arrays.h"
#include "host/runtime/values/variants.h"

namespace voqhost {

namespace {

[[noreturn]] void misuse(const std::string& where, const std::string& what) {
  throw UsageError(where + ": " + what);
}

std::string typeText(const TypeRef& t) { return t.name + (t.isArray ? "()" : ""); }

// Marks the receiver as being called for the length of the call.
class ReceiverScope {
 public:
  // A null self makes the scope do nothing, which is how calls without a receiver use it. The
  // destructor ends the call even when an argument conversion throws.
  ReceiverScope(REALobjectStruct* self, const std::string& declaration) : self_(self) {
    if (self_) runtime()->beginCall(self_, declaration);
  }
  ReceiverScope(const ReceiverScope&) = delete;
  ReceiverScope& operator=(const ReceiverScope&) = delete;
  ~ReceiverScope() {
    if (self_) runtime()->endCall(self_);
  }

 private:
  REALobjectStruct* self_;
};

}  // namespace

Value literalValue(const Literal& literal) {
  switch (literal.kind) {
    case Literal::Kind::Nil:
      return Value();
    case Literal::Kind::Integer:
      return Value(static_cast<long long>(literal.integer));
    case Literal::Kind::Double:
      return Value(literal.real);
    case Literal::Kind::String:
      return Value(literal.text);
    case Literal::Kind::Boolean:
      return Value(literal.boolean);
  }
  return Value();
}

// Refuses a value whose kind does not suit the declared type instead of coercing it. Pointers in
// the result are borrowed from value or, for a boxed scalar, from temps; both must outlive the
// native call.
RawValue toRaw(const Value& value, const TypeRef& type, CallTemporaries& temps,
               const std::string& where) {
  Runtime* rt = runtime();
  const CType c = type.cType();
  auto wrong = [&]() -> RawValue {
    misuse(where, std::string("a ") + kindName(value.kind()) + " does not fit " + typeText(type));
  };
  using K = Value::Kind;
  if (isIntegerType(c)) {
    // Only an Integer is taken: a Double such as 3.0 is refused, not rounded. The other way round,
    // the real types below accept an Integer.
    if (value.kind() != K::Integer) return wrong();
    return RawValue::integer(c, normalizeInteger(c, value.integer()));
  }
  switch (c) {
    case CType::Float:
    case CType::Double:
      if (value.kind() != K::Double && value.kind() != K::Single && value.kind() != K::Integer)
        return wrong();
      return RawValue::real(c, value.real());
    case CType::Bool:
      if (value.kind() != K::Boolean) return wrong();
      return RawValue::integer(c, value.rawBoolean());
    case CType::String:
      if (value.kind() == K::Nil) return RawValue::pointer(c, nullptr);
      if (value.kind() != K::String) return wrong();
      // An empty string is passed as a null pointer, so the called code sees the same thing for ""
      // and for nil.
      if (Runtime::isEmptyString(value.string().get())) return RawValue::pointer(c, nullptr);
      return RawValue::pointer(c, value.string().get());
    case CType::Pointer:
      if (value.kind() == K::Nil) return RawValue::pointer(c, nullptr);
      if (value.kind() == K::Pointer) return RawValue::pointer(c, value.pointer());
      if (value.kind() == K::Integer)
        return RawValue::pointer(c,
                                 reinterpret_cast<void*>(static_cast<intptr_t>(value.integer())));
      return wrong();
    case CType::Object: {
      // A nil String is not treated as a nil object. It goes on to the checks below, where it is
      // boxed for a Variant and refused for other object types.
      if (value.isNil() && value.kind() != K::String) return RawValue::pointer(c, nullptr);
      bool variant = !type.isArray && sameName(type.name, "variant");
      if (value.kind() != K::Object) {
        if (!variant) return wrong();
        // Host code boxes a scalar passed as a Variant.
        Host& host = Host::get();
        // temps keeps the box alive after this function returns; the raw value carries only its
        // address.
        temps.objects.push_back(host.variant(value));
        return RawValue::pointer(c, temps.objects.back().get());
      }
      REALobjectStruct* obj = value.object().get();
      if (type.isArray) {
        if (!isArray(obj))
          misuse(where, "an object of " + value.object().className() + " is not an array for " +
                            typeText(type));
      } else if (type.isClassName()) {
        // The class is looked up by name at each call, so it must be registered by then. An object
        // of a subclass is accepted.
        const HostClass* wanted = rt->findClass(type.name);
        if (!wanted) misuse(where, "class " + type.name + " is not registered");
        if (!value.object().hostClass()->isSubclassOf(wanted))
          misuse(where, "an object of " + value.object().className() + " is not a " + type.name);
      }
      return RawValue::pointer(c, obj);
    }
    default:
      return wrong();
  }
}

// A string or object result becomes the property of the returned Value, which releases it later.
// The reference must therefore not be unlocked by the caller as well.
Value fromRaw(const RawValue& raw, const TypeRef& type, const std::string& where) {
  Runtime* rt = runtime();
  const CType c = type.cType();
  if (isIntegerType(c)) return Value(static_cast<long long>(raw.i));
  switch (c) {
    case CType::Float:
      return Value(static_cast<float>(raw.d));
    case CType::Double:
      return Value(raw.d);
    case CType::Bool:
      // Keeps the low byte as a signed number and does not fold it to true or false: 255 comes
      // back as -1.
      return Value::rawBoolean(static_cast<signed char>(raw.i));
    case CType::Pointer:
      return Value::pointer(raw.p);
    case CType::String: {
      auto* s = static_cast<REALstringStruct*>(raw.p);
      // A reference that fails the check is not adopted, so it is never unlocked later. A null
      // pointer skips the check and becomes a nil string.
      if (s && !rt->checkString(s, where.c_str())) return Value::nilString();
      return Value(HostString::adopt(s));
    }
    case CType::Object: {
      auto* o = static_cast<REALobjectStruct*>(raw.p);
      if (o && !rt->checkedHeader(o, where.c_str())) return Value::nilObject();
      return Value(HostObject::adopt(o));
    }
    default:
      return Value();
  }
}

Value invoke(const CallTarget& target, std::vector<Value> args) {
  Runtime* rt = runtime();
  const Declaration& d = *target.decl;
  const std::string where = "\"" + d.text + "\"";
  if (!target.function) misuse(where, "no function to call");
  if (args.size() < d.requiredParams())
    misuse(where, "needs " + std::to_string(d.requiredParams()) + " argument(s), got " +
                      std::to_string(args.size()));
  if (args.size() > d.params.size())
    misuse(where, "takes " + std::to_string(d.params.size()) + " argument(s), got " +
                      std::to_string(args.size()));
  // An assignment takes its value type from the declared return type, so a declaration without one
  // cannot be assigned to.
  if (target.assigned && !d.returnType) misuse(where, "cannot be assigned to");

  // Comes after the count checks: a call refused there leaves the pending exception for
  // takeException.
  if (REALobjectStruct* stale = rt->takePending()) {
    rt->fault("an exception raised before " + where + " was never taken");
    rt->unlockObject(stale, "stale exception");
  }

  CallTemporaries temps;
  // Declared after temps, so the receiver's call ends before the temporary boxes are released.
  ReceiverScope receiver(target.hasSelf ? target.self : nullptr, d.text);
  std::vector<CType> types;
  std::vector<RawValue> raws;
  // The receiver goes first, ahead of the declared parameters. types and raws grow in step, one
  // entry each per native argument.
  if (target.hasSelf) {
    types.push_back(CType::Object);
    raws.push_back(RawValue::pointer(CType::Object, target.self));
  }
  for (size_t i = 0; i < d.params.size(); ++i) {
    const Parameter& p = d.params[i];
    if (p.byRef) misuse(where, "ByRef parameters are not supported by calls by declaration");
    // Missing trailing arguments take their declared defaults. With three parameters, the last
    // optional, and two arguments, i = 2 uses the default; the count check above has ruled out a
    // missing required one.
    Value v = i < args.size() ? args[i] : literalValue(*p.defaultValue);
    types.push_back(p.type.cType());
    raws.push_back(toRaw(v, p.type, temps, where + " parameter " + p.name));
  }
  // The assigned value travels as the last native argument, and the function is called as one that
  // returns nothing.
  if (target.assigned) {
    types.push_back(d.returnType->cType());
    raws.push_back(toRaw(*target.assigned, *d.returnType, temps, where + " assigned value"));
    callNative(target.function, CType::Void, types, raws);
    return Value();
  }
  CType result = d.returnType ? d.returnType->cType() : CType::Void;
  RawValue r = callNative(target.function, result, types, raws);
  // The result is converted while receiver and temps still exist; they are released only after the
  // Value holds its own reference.
  return d.returnType ? fromRaw(r, *d.returnType, where + " result") : Value();
}

}  // namespace voqhost
