// Expressions: literals, names, operators, New, IsA and CType. Calls and member
// access are in compile_calls.cpp.
#include "host/script/compiler.h"
#include "host/script/conversions.h"
#include "host/script/operators.h"

namespace voqhost::script {

namespace {

using T = Type::Kind;

Compiled constant(Type type, Datum value) {
  return {std::move(type), [value](Machine&) { return value; }};
}

}  // namespace

Compiler::Compiler(Host& host, const Source& source) : host_(host), source_(source) {}

// This and unknown() differ only in the label the error carries. Both always throw, and callers
// depend on it: they go on to use pointers and optionals that would be empty had the call
// returned.
void Compiler::typeError(Location at, const std::string& message) {
  throw CompileError(source_, at, "type error", message);
}

void Compiler::unknown(Location at, const std::string& message) {
  throw CompileError(source_, at, "error", message);
}

const Variable* Compiler::findVariable(const std::string& name) const {
  // Walks from the innermost scope outwards, so an inner declaration shadows an outer one. With
  // three scopes i takes 2, 1, 0; the test runs before the decrement, so the unsigned index never
  // wraps inside the loop.
  for (size_t i = scopes_.size(); i-- > 0;) {
    for (const Variable& v : scopes_[i])
      if (sameName(v.name, name)) return &v;
  }
  return nullptr;
}

// Names ignore case because compile() stores each routine under its lower-case name; both sides
// must keep using the same key.
RoutineInfo* Compiler::findRoutine(const std::string& name) {
  auto it = routines_.find(lowerCase(name));
  return it == routines_.end() ? nullptr : it->second.get();
}

const HostClass* Compiler::findClass(const std::string& name) const {
  const HostClass* c = host_.findClass(name);
  // A host class registered as "<array>" is treated as not found, so a program cannot name it as a
  // type.
  return c && c->name != "<array>" ? c : nullptr;
}

Type Compiler::resolveType(const TypeName& t) {
  Type type = typeNamed(t.name, t.isArray);
  // For an array the element type is the one checked, so an array of an unknown class is refused
  // just like a single object of it.
  const Type& inner = type.is(T::Array) ? *type.element : type;
  if (inner.is(T::Class) && !inner.cls)
    unknown(t.at, "unknown type " + t.name + " (no loaded plug-in or host class has that name)");
  return type;
}

Compiled Compiler::coerce(Compiled c, const Type& to, Location at, const std::string& what) {
  // A value bound for a Variant keeps its own static type, so the result's type can differ from
  // `to`.
  if (c.type == to || to.is(T::Variant)) return c;
  if (c.type.is(T::Void)) typeError(at, "expected a value for " + what + ", but this has none");
  // A negative cost means there is no implicit conversion between the two types.
  if (conversionCost(c.type, to) < 0)
    typeError(at, "expected " + to.name() + " for " + what + ", found " + c.type.name());
  Eval inner = std::move(c.eval);
  return {to, [inner, to, at](Machine& m) {
            Datum v = inner(m);
            // Set after inner has run, because evaluating it may have moved m.at; a failing
            // conversion is then reported at this expression.
            m.at = at;
            return convert(m, v, to);
          }};
}

Compiled Compiler::exprAs(const Expr& e, const Type& to, const std::string& what) {
  return coerce(expr(e), to, e.at, what);
}

Compiled Compiler::expr(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::Integer:
      return constant(Type::integer(), Datum::integer(e.integer));
    case Expr::Kind::Double:
      return constant(Type::of(T::Double), Datum::real(e.real));
    case Expr::Kind::Color:
      return constant(Type::of(T::Color), Datum::color(static_cast<uint32_t>(e.integer)));
    case Expr::Kind::Boolean:
      return constant(Type::of(T::Boolean), Datum::boolean(e.integer != 0));
    case Expr::Kind::Nil:
      return constant(Type::of(T::Nil), Datum());
    case Expr::Kind::String: {
      std::string text = e.text;
      // The text is captured and the string made on each evaluation, since newString needs the
      // running Machine.
      return {Type::of(T::String), [text](Machine& m) { return newString(m, text); }};
    }
    case Expr::Kind::Name: {
      // A variable hides a routine of the same name. Only its slot and global flag are captured:
      // the Variable itself lives in scopes_, which is gone by the time the program runs.
      if (const Variable* v = findVariable(e.text)) {
        bool global = v->global;
        int slot = v->slot;
        return {v->type, [global, slot](Machine& m) { return m.slot(global, slot); }};
      }
      return call(e, {}, e.at, false);
    }
    case Expr::Kind::Member:
      return call(e, {}, e.at, false);
    case Expr::Kind::Call:
      return call(*e.operands[0], e.args, e.at, false);
    case Expr::Kind::New: {
      Type type = resolveType(e.type);
      if (!type.is(T::Class)) typeError(e.type.at, "New needs a class, not " + type.name());
      // The class travels in a made-up callee of kind New, so object creation goes through call()
      // like other calls.
      Expr callee;
      callee.kind = Expr::Kind::New;
      callee.at = e.at;
      callee.type = e.type;
      return call(callee, e.args, e.at, false);
    }
    case Expr::Kind::Unary: {
      Compiled a = expr(*e.operands[0]);
      auto t = unaryType(e.text, a.type);
      if (!t)
        typeError(e.at, "the operator " + std::string(e.text == "-" ? "-" : "Not") +
                            " does not take a " + a.type.name());
      std::string op = e.text;
      Eval inner = std::move(a.eval);
      Location at = e.at;
      return {*t, [op, inner, at](Machine& m) {
                Datum v = inner(m);
                m.at = at;
                return unary(m, op, v);
              }};
    }
    case Expr::Kind::Binary: {
      Compiled a = expr(*e.operands[0]);
      Compiled b = expr(*e.operands[1]);
      auto t = binaryType(e.text, a.type, b.type);
      if (!t)
        typeError(e.at, "the operator " + e.text + " does not take a " + a.type.name() + " and a " +
                            b.type.name());
      std::string op = e.text;
      Eval x = std::move(a.eval), y = std::move(b.eval);
      Location at = e.at;
      // Short circuit: an And whose left side is False, or an Or whose left side is True, returns
      // that side and never evaluates the right. For False And f(), isAnd is true and l is False,
      // so they differ and f is not called. The kind is tested first because a left side that is
      // no Boolean at run time must go to binary().
      if (t->is(T::Boolean) && (op == "and" || op == "or")) {
        bool isAnd = op == "and";
        return {*t, [isAnd, x, y, at](Machine& m) {
                  Datum l = x(m);
                  if (l.kind() == Datum::Kind::Boolean && l.asBoolean() != isAnd) return l;
                  Datum r = y(m);
                  m.at = at;
                  return binary(m, isAnd ? "and" : "or", l, r);
                }};
      }
      return {*t, [op, x, y, at](Machine& m) {
                // Separate statements fix the order, left before right; as arguments of one C++
                // call the order would be unspecified.
                Datum l = x(m);
                Datum r = y(m);
                m.at = at;
                return binary(m, op, l, r);
              }};
    }
    case Expr::Kind::IsA: {
      Compiled a = expr(*e.operands[0]);
      if (!a.type.isObject() && !a.type.is(T::Variant))
        typeError(e.at, "IsA needs an object, found " + a.type.name());
      Type type = resolveType(e.type);
      if (!type.is(T::Class)) typeError(e.type.at, "IsA needs a class, not " + type.name());
      const HostClass* cls = type.cls;
      Eval inner = std::move(a.eval);
      return {Type::of(T::Boolean), [inner, cls](Machine& m) {
                Datum v = inner(m);
                // Nil is no Object, so it gives False here and asObject() is never reached for it.
                return Datum::boolean(v.kind() == Datum::Kind::Object &&
                                      v.asObject().hostClass()->isSubclassOf(cls));
              }};
    }
    case Expr::Kind::CType: {
      Compiled a = expr(*e.operands[0]);
      Type to = resolveType(e.type);
      const Type& from = a.type;
      // CType allows everything implicit conversion does and the listed extra pairs, such as Color
      // to Integer. A Variant passes for any target, because what it holds is known only when
      // convert() runs.
      bool ok = conversionCost(from, to) >= 0 || from.is(T::Variant) ||
                (from.isNumeric() && (to.isNumeric() || to.is(T::Color))) ||
                (from.is(T::Color) && to.is(T::Integer)) ||
                (from.is(T::Integer) && to.is(T::Ptr)) || (from.is(T::Ptr) && to.is(T::Integer)) ||
                (from.isObject() && to.is(T::Class)) || (from.is(T::String) && to.is(T::Integer));
      if (!ok) typeError(e.at, "CType cannot make a " + to.name() + " of a " + from.name());
      Eval inner = std::move(a.eval);
      Location at = e.at;
      return {to, [inner, to, at](Machine& m) {
                Datum v = inner(m);
                m.at = at;
                return convert(m, v, to);
              }};
    }
  }
  typeError(e.at, "expected an expression");
}

}  // namespace voqhost::script
