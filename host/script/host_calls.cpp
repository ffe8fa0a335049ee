/*
 * Runs one call or property access on the host for the program. callHost settles the overload,
 * finds the receiver, converts the arguments to the declared types, makes the call, reads arrays
 * back, delivers a pending exception and then converts the result. Machine::at is set again before
 * steps that can raise, because raise stamps it on the exception.
 */
#include "host/script/host_calls.h"

#include "host/script/overloads.h"

namespace voqhost::script {

HostObject receiver(Machine& m, const Datum& self, const std::string& what) {
  switch (self.kind()) {
    case Datum::Kind::Object:
      return self.asObject();
    case Datum::Kind::Nil:
      m.raise("NilObjectException", "the object is Nil (" + what + ")");
    case Datum::Kind::Array:
      m.raise("TypeMismatchException", "an array has no member " + what);
    default: {
      // Arrays have raised above, so no host array is made here and nothing needs reading back.
      ArrayArguments none;
      return m.host.variant(toHost(m, self, TypeRef{"Variant"}, none));
    }
  }
}

Datum callHost(Machine& m, const HostCall& call, const Datum& self, std::vector<Datum> args,
               const Datum* assigned) {
  // `candidates` must not be empty. With a single one no choice is made, and an unsuitable
  // argument raises in convert instead.
  const MethodDef* method = call.candidates.front();
  if (call.candidates.size() > 1) {
    std::vector<Type> types;
    for (const Datum& a : args) types.push_back(a.runtimeType());
    Type value = assigned ? assigned->runtimeType() : Type();
    OverloadChoice choice =
        chooseOverload(call.candidates, types, assigned ? &value : nullptr, call.what);
    m.at = call.at;
    if (choice.best.empty()) m.raise("TypeMismatchException", choice.error);
    method = choice.best.front();
  }
  HostObject object;
  // Finding the receiver before converting arguments makes a Nil object the first error reported.
  // Shared and Constructor calls ignore `self`.
  if (call.kind == CallKind::Method || call.kind == CallKind::Setter)
    object = receiver(m, self, call.what);

  const Declaration& d = method->decl;
  std::vector<Value> values;
  ArrayArguments arrays;
  // The declaration must have at least as many parameters as there are arguments.
  for (size_t i = 0; i < args.size(); ++i) {
    m.at = call.at;
    Datum arg = convert(m, args[i], typeOf(d.params[i].type));
    values.push_back(toHost(m, arg, d.params[i].type, arrays));
  }
  m.at = call.at;
  Value result;
  switch (call.kind) {
    case CallKind::Method:
      result = object.call(d.text, std::move(values));
      break;
    case CallKind::Setter: {
      // A Setter needs both `assigned` and a declared returnType, which here is the type of the
      // assigned value.
      Datum v = convert(m, *assigned, typeOf(*d.returnType));
      object.assign(d.text, std::move(values), toHost(m, v, *d.returnType, arrays));
      break;
    }
    case CallKind::Shared:
      result = m.host.callShared(call.cls->name, d.text, std::move(values));
      break;
    case CallKind::Constructor:
      result = Value(m.host.New(call.cls->name, d.text, std::move(values)));
      break;
  }
  // This comes before the delivery, which may throw, so that changes the callee made to arrays
  // reach the program even when it raised.
  arrays.readBack(m);
  m.deliverHostException();
  if (call.kind == CallKind::Constructor) return Datum::object(result.object());
  if (!d.returnType || call.kind == CallKind::Setter) return Datum();
  return fromHost(m, result, *d.returnType);
}

Datum getProperty(Machine& m, const Datum& self, const PropertyDef& p) {
  HostObject object = receiver(m, self, p.name);
  Value v = object.get(p.name);
  // A pending exception is thrown before the value is looked at.
  m.deliverHostException();
  return fromHost(m, v, p.type);
}

void setProperty(Machine& m, const Datum& self, const PropertyDef& p, const Datum& value) {
  HostObject object = receiver(m, self, p.name);
  ArrayArguments arrays;
  object.set(p.name, toHost(m, convert(m, value, typeOf(p.type)), p.type, arrays));
  m.deliverHostException();
}

}  // namespace voqhost::script
