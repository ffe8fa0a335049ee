// Calls, member access and assignment targets: the Subs and Functions of the
// program, the built-ins, and the members of registered classes (found by their
// declarations, called by declaration), of arrays and of Ptr values.
#include <algorithm>

#include "host/script/builtins.h"
#include "host/script/compiler.h"
#include "host/script/host_calls.h"
#include "host/script/members.h"
#include "host/script/overloads.h"

namespace voqhost::script {

namespace {

using T = Type::Kind;

std::vector<Type> typesOf(const std::vector<Compiled>& args) {
  std::vector<Type> out;
  for (const Compiled& a : args) out.push_back(a.type);
  return out;
}

// Moves the evaluators out, leaving args with their types only, so typesOf may still be called
// afterwards but the arguments cannot be compiled into a second call.
std::vector<Eval> evalsOf(std::vector<Compiled>& args) {
  std::vector<Eval> out;
  for (Compiled& a : args) out.push_back(std::move(a.eval));
  return out;
}

// Evaluates from left to right and finishes every argument before the call itself starts, so side
// effects happen in source order.
std::vector<Datum> run(Machine& m, const std::vector<Eval>& evals) {
  std::vector<Datum> out;
  out.reserve(evals.size());
  for (const Eval& e : evals) out.push_back(e(m));
  return out;
}

Type resultType(const MethodDef* m) {
  return m->decl.returnType ? typeOf(*m->decl.returnType) : Type();
}

// The result type the chosen candidates share (Variant when they differ).
Type sharedResult(const std::vector<const MethodDef*>& best) {
  // Needs at least one candidate; hostCall reports an empty choice as an error before it gets
  // here. If one candidate returns Integer and another String, the static type is Variant, as
  // which of them runs is not settled yet.
  Type t = resultType(best.front());
  for (const MethodDef* m : best)
    if (!(resultType(m) == t)) return Type::of(T::Variant);
  return t;
}

Datum constantValue(const Literal& k, Machine& m) {
  switch (k.kind) {
    case Literal::Kind::Integer:
      return Datum::integer(k.integer);
    case Literal::Kind::Double:
      return Datum::real(k.real);
    case Literal::Kind::Boolean:
      return Datum::boolean(k.boolean);
    case Literal::Kind::String:
      // Made through the host each time the constant is evaluated, because compiled code holds the
      // literal's text and not a host string.
      return Datum::string(m.host.string(k.text));
    case Literal::Kind::Nil:
      break;
  }
  return Datum();
}

Type constantType(const ConstantDef& k) {
  // A declared type wins over the kind of the literal; only without one is the type taken from the
  // value.
  if (k.decl.type) return typeOf(*k.decl.type);
  switch (k.decl.value.kind) {
    case Literal::Kind::Integer:
      return Type::integer();
    case Literal::Kind::Double:
      return Type::of(T::Double);
    case Literal::Kind::Boolean:
      return Type::of(T::Boolean);
    case Literal::Kind::String:
      return Type::of(T::String);
    case Literal::Kind::Nil:
      break;
  }
  return Type::of(T::Nil);
}

}  // namespace

// Resolves what is being called in a fixed order: New, then a plain name, then a member, and last
// any other expression, which must give an array. Plain reads of members come this way too, with
// no arguments. The statement flag says that the result is not used, and only then may the call be
// one without a value.
Compiled Compiler::call(const Expr& callee, const std::vector<ExprPtr>& argExprs, Location at,
                        bool statement) {
  // Arguments are compiled before the callee is looked up, because overload choice needs their
  // types. An error inside an argument is therefore reported before an unknown name.
  std::vector<Compiled> args;
  for (const ExprPtr& a : argExprs) args.push_back(expr(*a));
  for (const Compiled& a : args)
    if (a.type.is(T::Void)) typeError(at, "an argument has no value (it calls a Sub)");

  // Shared by constructors, shared methods and instance methods. It captures args by reference and
  // moves the evaluators out of them, so it can serve only one path per call; each use returns its
  // result at once.
  auto hostCall = [&](CallKind kind, const HostClass* cls, std::vector<const MethodDef*> candidates,
                      const std::string& what, Eval self) -> Compiled {
    OverloadChoice choice = chooseOverload(candidates, typesOf(args), nullptr, what);
    if (choice.best.empty()) typeError(at, choice.error);
    // Must come before choice.best is moved into the HostCall below. A constructor gives the class
    // itself, whatever its declaration returns.
    Type result = kind == CallKind::Constructor ? Type::ofClass(cls) : sharedResult(choice.best);
    if (result.is(T::Void) && !statement) typeError(at, what + " is a method without a result");
    // Takes all candidates that remain, since the static types may not settle on one; callHost
    // gets them together with the actual values.
    HostCall call{kind, cls, std::move(choice.best), what, at};
    std::vector<Eval> evals = evalsOf(args);
    return {result, [call, evals, self](Machine& m) {
              // The object is evaluated before the arguments. Constructors and shared methods pass
              // a null self and get an empty Datum.
              Datum object = self ? self(m) : Datum();
              std::vector<Datum> values = run(m, evals);
              return callHost(m, call, object, std::move(values));
            }};
  };

  if (callee.kind == Expr::Kind::New) {
    const HostClass* cls = resolveType(callee.type).cls;
    std::vector<const MethodDef*> constructors = cls->constructors();
    // A class that declares no constructor can still be created, by name and without arguments.
    if (constructors.empty()) {
      if (!args.empty()) typeError(at, cls->name + " has no constructor taking arguments");
      std::string name = cls->name;
      return {Type::ofClass(cls), [name, at](Machine& m) {
                m.at = at;
                HostObject o = m.host.newInstance(name);
                m.deliverHostException();
                return Datum::object(std::move(o));
              }};
    }
    return hostCall(CallKind::Constructor, cls, constructors, "New " + cls->name, nullptr);
  }

  if (callee.kind == Expr::Kind::Name) {
    const std::string& name = callee.text;
    // Variables come first, so a local name hides a routine or built-in of the same name. The
    // search stops here even when the variable is not an array, and the call is an error.
    if (const Variable* v = findVariable(name)) {
      if (!v->type.is(T::Array))
        typeError(at,
                  name + " is a " + v->type.name() + " variable, not an array, Sub or Function");
      bool global = v->global;
      int slot = v->slot;
      // Reads the slot when the code runs, so the index applies to the array the variable holds at
      // that moment.
      Compiled array{v->type, [global, slot](Machine& m) { return m.slot(global, slot); }};
      return arrayMember(*this, std::move(array), "", std::move(args), at);
    }
    if (RoutineInfo* r = findRoutine(name)) {
      const Routine& tree = *r->tree;
      // The fewest arguments allowed is the number of parameters without a default. With three
      // parameters of which the last has a default, two or three arguments pass and one is
      // refused.
      if (args.size() > r->params.size() ||
          args.size() < static_cast<size_t>(std::count_if(r->defaults.begin(), r->defaults.end(),
                                                          [](const Eval& d) { return !d; })))
        typeError(at, name + " takes " + std::to_string(r->params.size()) + " argument(s), found " +
                          std::to_string(args.size()));
      if (!r->tree->isFunction && !statement)
        typeError(at, "Sub " + tree.name + " has no value; only a Function gives one");
      std::vector<Eval> evals;
      for (size_t i = 0; i < args.size(); ++i)
        evals.push_back(coerce(std::move(args[i]), r->params[i], argExprs[i]->at,
                               "parameter " + tree.params[i].name + " of " + tree.name)
                            .eval);
      // Holds the RoutineInfo by pointer, so it has to live as long as the compiled code.
      return {r->result, [r, evals, at](Machine& m) {
                std::vector<Datum> values = run(m, evals);
                // Missing parameters are filled from their defaults on each call, after the given
                // arguments have been evaluated. The count check above ensures that the parameters
                // left over do have one.
                for (size_t i = values.size(); i < r->params.size(); ++i)
                  values.push_back(r->defaults[i](m));
                // Set once the arguments are done, because calls in them change m.at, and again
                // after the routine, whose own statements change it too.
                m.at = at;
                Datum result = callRoutine(m, *r, std::move(values));
                m.at = at;
                return result;
              }};
    }
    // Built-ins come after routines, so a program can define its own Left or Str and have it
    // called instead.
    if (isBuiltin("", name)) {
      Compiled c = compileBuiltin(*this, "", name, std::move(args), at);
      if (c.type.is(T::Void) && !statement) typeError(at, name + " has no value");
      return c;
    }
    // A class name cannot be called by itself; this only gives a more helpful message than
    // "unknown name".
    if (findClass(name))
      unknown(at, name + " is a class: use New " + name + " or " + name + ".Member");
    unknown(callee.at, "unknown name " + name);
  }

  if (callee.kind == Expr::Kind::Member) {
    const Expr& of = *callee.operands[0];
    const std::string& name = callee.text;
    // Class.Member and System.Member.
    if (of.kind == Expr::Kind::Name && !findVariable(of.text) && !findRoutine(of.text)) {
      // A registered class called System takes precedence over the built-in module.
      if (sameName(of.text, "System") && !findClass("System")) {
        if (!isBuiltin("System", name)) unknown(callee.at, "System has no member " + name);
        Compiled c = compileBuiltin(*this, "System", name, std::move(args), at);
        if (c.type.is(T::Void) && !statement) typeError(at, "System." + name + " has no value");
        return c;
      }
      if (const HostClass* cls = findClass(of.text)) {
        // Shared properties and constants take no arguments, so they are tried only for a bare
        // name and before the shared methods. With arguments, only shared methods are considered.
        if (args.empty()) {
          if (const PropertyDef* p = cls->findSharedProperty(name)) {
            std::string className = cls->name;
            // The closure keeps a pointer to the property's definition, so the class must stay
            // registered while compiled code can run.
            const PropertyDef* prop = p;
            return {typeOf(p->type), [className, prop, at](Machine& m) {
                      m.at = at;
                      Value v = m.host.getShared(className, prop->name);
                      m.deliverHostException();
                      return fromHost(m, v, prop->type);
                    }};
          }
          if (const ConstantDef* k = cls->findConstant(name)) {
            // Copies the literal, so the closure does not depend on the constant's definition.
            Literal value = k->decl.value;
            return {constantType(*k), [value](Machine& m) { return constantValue(value, m); }};
          }
        }
        auto shared = methodsNamed(cls, name, true);
        if (shared.empty())
          unknown(callee.at, cls->name + " has no shared method, property or constant " + name);
        return hostCall(CallKind::Shared, cls, shared, cls->name + "." + name, nullptr);
      }
    }
    Compiled object = expr(of);
    if (object.type.is(T::Array))
      return arrayMember(*this, std::move(object), name, std::move(args), at);
    if (object.type.is(T::Ptr))
      return pointerRead(*this, std::move(object), name, std::move(args), at);
    // A Variant has no class of its own; its members are those of the class registered as
    // "Variant", if there is one.
    const HostClass* cls = object.type.is(T::Variant) ? findClass("Variant") : object.type.cls;
    if (!object.type.is(T::Class) && !object.type.is(T::Variant))
      typeError(callee.at, "a " + object.type.name() + " has no members (" + name + ")" +
                               (object.type.is(T::Object) ? "; use CType to name its class" : ""));
    if (!cls) unknown(callee.at, "class " + object.type.name() + " is not registered");
    // For an object the order is property, instance method, constant, shared method. As above,
    // properties and constants are considered only when there are no arguments.
    if (args.empty())
      if (const PropertyDef* p = cls->findProperty(name)) {
        if (!p->readable()) typeError(callee.at, cls->name + "." + p->name + " cannot be read");
        const PropertyDef* prop = p;
        Eval self = std::move(object.eval);
        return {typeOf(p->type), [self, prop, at](Machine& m) {
                  // The object is evaluated before m.at is set, since evaluating it may move m.at
                  // to another place.
                  Datum o = self(m);
                  m.at = at;
                  return getProperty(m, o, *prop);
                }};
      }
    auto methods = methodsNamed(cls, name, false);
    if (!methods.empty())
      return hostCall(CallKind::Method, cls, methods, cls->name + "." + name, object.eval);
    if (args.empty())
      if (const ConstantDef* k = cls->findConstant(name)) {
        Literal value = k->decl.value;
        return {constantType(*k), [value](Machine& m) { return constantValue(value, m); }};
      }
    auto shared = methodsNamed(cls, name, true);
    if (!shared.empty())
      return hostCall(CallKind::Shared, cls, shared, cls->name + "." + name, nullptr);
    unknown(callee.at, cls->name + " has no member " + name);
  }

  // (expression)(index)
  Compiled value = expr(callee);
  // Covers callees that are neither names nor members, such as indexing the array a function
  // returned, as in f()(2).
  if (!value.type.is(T::Array))
    typeError(at, "a " + value.type.name() + " cannot be called or indexed");
  return arrayMember(*this, std::move(value), "", std::move(args), at);
}

// Picks the kind of store from the shape of the target: a variable, a property, or a call form
// that stands for an array element, a method's setter or a write through a Ptr. The value arrives
// compiled and is coerced to the target's type where that is known here.
Exec Compiler::assign(const Expr& target, Compiled value, Location at) {
  // Evaluates the value in full before storing it, so x = x + 1 reads the old x. Inside this
  // function the name hides the free function run above.
  auto run = [](Eval v, std::function<void(Machine&, Datum)> store) -> Exec {
    return [v, store](Machine& m) {
      store(m, v(m));
      return Flow::Next;
    };
  };
  switch (target.kind) {
    case Expr::Kind::Name: {
      const Variable* v = findVariable(target.text);
      if (!v) {
        // Only chooses the message: a name that exists but is not a variable is a type error, any
        // other name is unknown.
        if (findRoutine(target.text) || isBuiltin("", target.text))
          typeError(target.at, target.text + " is a Sub or Function, not a variable");
        unknown(target.at, "unknown variable " + target.text);
      }
      Eval e = coerce(std::move(value), v->type, at, v->name).eval;
      bool global = v->global;
      int slot = v->slot;
      // The slot is looked up after the value has been computed, so no reference to it is held
      // across the calls the value may make.
      return run(e, [global, slot](Machine& m, Datum d) { m.slot(global, slot) = std::move(d); });
    }
    case Expr::Kind::Member: {
      const Expr& of = *target.operands[0];
      const std::string& name = target.text;
      // The same rule as in call: a variable or routine with the class's name hides the class, and
      // the target is then treated as a member of an object.
      if (of.kind == Expr::Kind::Name && !findVariable(of.text) && !findRoutine(of.text))
        if (const HostClass* cls = findClass(of.text)) {
          const PropertyDef* p = cls->findSharedProperty(name);
          if (!p) unknown(target.at, cls->name + " has no shared property " + name);
          if (!p->writable()) typeError(target.at, cls->name + "." + p->name + " is read-only");
          Eval e = coerce(std::move(value), typeOf(p->type), at, cls->name + "." + p->name).eval;
          std::string className = cls->name;
          return run(e, [className, p, at](Machine& m, Datum d) {
            ArrayArguments arrays;
            // Set when the value has already been computed, so that the place is this assignment
            // and not one inside the value.
            m.at = at;
            m.host.setShared(className, p->name, toHost(m, d, p->type, arrays));
            m.deliverHostException();
          });
        }
      Compiled object = expr(of);
      // Stricter than reading: a Variant's members can be read in call, but setting a property
      // needs a target whose class is known.
      if (!object.type.is(T::Class) || !object.type.cls)
        typeError(target.at, "a " + object.type.name() + " has no property " + name + " to set");
      const HostClass* cls = object.type.cls;
      const PropertyDef* p = cls->findProperty(name);
      if (!p) {
        // Without such a property, obj.Name = value is taken as a call to a setter method of that
        // name with no further arguments.
        if (!methodsNamed(cls, name, false).empty())
          return assignSetter(*this, std::move(object), cls, name, {}, std::move(value), at);
        unknown(target.at, cls->name + " has no property " + name);
      }
      if (!p->writable()) typeError(target.at, cls->name + "." + p->name + " is read-only");
      Eval e = coerce(std::move(value), typeOf(p->type), at, cls->name + "." + p->name).eval;
      Eval self = std::move(object.eval);
      return [self, e, p, at](Machine& m) {
        // The object is evaluated before the value, in the order in which they are written.
        Datum o = self(m);
        Datum d = e(m);
        m.at = at;
        setProperty(m, o, *p, d);
        return Flow::Next;
      };
    }
    case Expr::Kind::Call: {
      const Expr& callee = *target.operands[0];
      std::vector<Compiled> args;
      // The index or argument expressions are compiled first, since the array, Ptr and setter
      // forms below all need them.
      for (const ExprPtr& a : target.args) args.push_back(expr(*a));
      if (callee.kind == Expr::Kind::Member) {
        Compiled object = expr(*callee.operands[0]);
        // For a Ptr, the member name and arguments go to pointerWrite, the counterpart of
        // pointerRead in call.
        if (object.type.is(T::Ptr))
          return pointerWrite(*this, std::move(object), callee.text, std::move(args),
                              std::move(value), at);
        if (object.type.is(T::Array)) typeError(callee.at, "an array member cannot be assigned to");
        if (!object.type.is(T::Class) || !object.type.cls)
          typeError(callee.at, "a " + object.type.name() + " has no method " + callee.text);
        return assignSetter(*this, std::move(object), object.type.cls, callee.text, std::move(args),
                            std::move(value), at);
      }
      // The callee is compiled as an ordinary expression, so besides a variable it may be another
      // expression that gives an array.
      Compiled array = expr(callee);
      if (!array.type.is(T::Array))
        typeError(target.at, "only an array element or a method's setter can be assigned to here");
      return arrayStore(*this, std::move(array), std::move(args), std::move(value), at);
    }
    // Other kinds of expression name no place to store into, so they are refused when compiling.
    default:
      typeError(target.at, "this cannot be assigned to");
  }
}

}  // namespace voqhost::script
