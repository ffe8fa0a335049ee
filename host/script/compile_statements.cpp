// Statements, Subs and Functions, and the program as a whole.
#include <algorithm>
#include <ostream>

#include "host/api/events.h"
#include "host/script/builtins.h"
#include "host/script/compiler.h"
#include "host/script/conversions.h"
#include "host/script/members.h"
#include "host/script/overloads.h"

namespace voqhost::script {

namespace {

using T = Type::Kind;

// Calls nested deeper than this raise instead of overflowing the stack.
constexpr int kMaxDepth = 400;

// The first step whose flow is not Next ends the sequence, and that flow goes to the enclosing
// block. This is how Exit, Continue and Return climb out of nested blocks without C++ exceptions.
Exec sequence(std::vector<Exec> steps) {
  return [steps = std::move(steps)](Machine& m) {
    for (const Exec& s : steps) {
      Flow f = s(m);
      if (f != Flow::Next) return f;
    }
    return Flow::Next;
  };
}

// Sets the position before the statement runs, so that a run-time error raised in it names this
// statement.
Exec located(Location at, Exec inner) {
  return [at, inner = std::move(inner)](Machine& m) {
    m.at = at;
    return inner(m);
  };
}

bool truthOf(const Datum& d) { return d.asBoolean(); }

}  // namespace

// Arguments go into slots 0 upwards, which matches compileRoutine() declaring the parameters
// before anything else. The caller must supply no more arguments than the routine has slots.
Datum callRoutine(Machine& m, RoutineInfo& r, std::vector<Datum> args) {
  const Routine& tree = *r.tree;
  Location callSite = m.at;
  // Tested before the frame is linked in and the depth raised, so nothing needs undoing when it
  // raises. A call made at depth 399 still runs; one made at depth 400 raises.
  if (m.depth >= kMaxDepth)
    m.raise("RuntimeException",
            "Stack overflow: calls nested more than " + std::to_string(kMaxDepth) + " deep");
  Frame frame;
  frame.routine = tree.name;
  frame.slots.resize(static_cast<size_t>(r.slots));
  for (size_t i = 0; i < args.size(); ++i) frame.slots[i] = std::move(args[i]);
  // A Function that ends without Return gives the zero value of its result type.
  frame.result = zeroValue(r.result);
  Frame* caller = m.frame;
  m.frame = &frame;
  ++m.depth;
  // The destructor restores frame, depth and position on a normal return and on an exception
  // alike. Without it a caught exception would leave m.frame pointing at a dead local.
  struct Restore {
    Machine& m;
    Frame* caller;
    Location at;
    ~Restore() {
      m.frame = caller;
      --m.depth;
      m.at = at;
    }
  } restore{m, caller, callSite};
  try {
    r.body(m);
  } catch (Raised& e) {
    // Each routine adds its line while the exception unwinds, so the trace runs from the innermost
    // call outwards. The bare throw passes on the same exception object with the lines gathered so
    // far.
    e.trace.push_back(std::string(tree.isFunction ? "in Function " : "in Sub ") + tree.name +
                      ", called at line " + std::to_string(callSite.line));
    throw;
  }
  return std::move(frame.result);
}

// The returned reference points into a vector, and a later declaration in the same scope can move
// it. Callers copy slot and global before they compile anything more.
const Variable& Compiler::declare(const std::string& name, const Type& type, Location at) {
  // Only the innermost scope is searched, so a nested block may reuse an outer name.
  for (const Variable& v : scopes_.back())
    if (sameName(v.name, name)) unknown(at, name + " is already declared in this block");
  Variable v;
  v.name = name;
  v.type = type;
  // Outside a routine every variable gets a global slot, even one in a nested block of the main
  // program. Its name still disappears with that block, so Subs cannot see it.
  v.global = routine_ == nullptr;
  if (v.global) {
    v.slot = static_cast<int>(globalTypes_->size());
    globalTypes_->push_back(type);
  } else {
    // Slots are not reused between blocks. A Sub with one parameter and two If blocks that each
    // Dim n gives them slots 1 and 2, and its frame has three slots.
    v.slot = routine_->slots++;
  }
  scopes_.back().push_back(v);
  return scopes_.back().back();
}

CompiledProgram Compiler::compile(const ProgramTree& tree) {
  CompiledProgram program;
  // Points into the program being built, so declare() may add globals only while compile() is
  // running.
  globalTypes_ = &program.globals;
  scopes_.assign(1, {});

  // The program's arguments: args(0) is the program's path.
  declare("args", Type::arrayOf(Type::of(T::String)), {});

  // Every Sub and Function first, so that calls may come before them.
  for (const auto& r : tree.routines) {
    if (findRoutine(r->name)) unknown(r->at, r->name + " is declared twice");
    if (findClass(r->name) || isBuiltin("", r->name))
      unknown(r->at, r->name + " is already the name of a class or a built-in function");
    auto info = std::make_unique<RoutineInfo>();
    info->tree = r.get();
    for (const Param& p : r->params) info->params.push_back(resolveType(p.type));
    info->result = r->result ? resolveType(*r->result) : Type();
    routines_[lowerCase(r->name)] = std::move(info);
  }
  // The main program's top level is the global scope the Subs see.
  std::vector<Exec> steps;
  // Calls stmt() directly and not block(), which would open a scope and drop the top-level names
  // before the routines are compiled.
  for (const auto& s : tree.main) steps.push_back(stmt(*s));
  program.main = sequence(std::move(steps));
  // The routines come after the main program because their bodies may use any variable declared at
  // its top level.
  for (auto& [name, info] : routines_) compileRoutine(*info);
  // Moving the unique_ptr leaves the RoutineInfo where it is, so raw pointers captured by compiled
  // closures stay good. The entries left in routines_ are null.
  for (auto& [name, info] : routines_) program.routines.push_back(std::move(info));
  return program;
}

void Compiler::compileRoutine(RoutineInfo& r) {
  routine_ = &r;
  // Cuts the scopes back to the top level, so one routine never sees another's names. The
  // parameters get a scope of their own, and block() opens a further one for the body.
  scopes_.resize(1);
  scopes_.emplace_back();
  const Routine& tree = *r.tree;
  for (size_t i = 0; i < tree.params.size(); ++i) {
    const Param& p = tree.params[i];
    declare(p.name, r.params[i], p.at);
    if (p.defaultValue)
      r.defaults.push_back(exprAs(*p.defaultValue, r.params[i], "the default of " + p.name).eval);
    else if (!r.defaults.empty() && r.defaults.back())
      unknown(p.at, "parameter " + p.name + " needs a default, as the ones before it have");
    else
      r.defaults.push_back(nullptr);
  }
  loops_.clear();
  r.body = block(tree.body);
  routine_ = nullptr;
  scopes_.resize(1);
}

Exec Compiler::block(const Block& b) {
  scopes_.emplace_back();
  std::vector<Exec> steps;
  for (const auto& s : b) steps.push_back(stmt(*s));
  scopes_.pop_back();
  return sequence(std::move(steps));
}

Exec Compiler::stmt(const Stmt& s) {
  switch (s.kind) {
    case Stmt::Kind::Dim:
      return located(s.at, dim(s));
    case Stmt::Kind::Assign: {
      // The value is compiled on its own first; assign() then gets it with its type and position
      // and deals with the kind of target.
      Compiled value = expr(*s.value);
      return located(s.at, assign(*s.target, std::move(value), s.value->at));
    }
    case Stmt::Kind::Call: {
      const Expr& t = *s.target;
      Compiled c;
      // The same call reaches here in three shapes: arguments held by the statement, a Call
      // expression with its own list, or a bare name or member without arguments. Each ends in
      // call() with statement set to true.
      if (!s.args.empty()) {
        c = call(t, s.args, t.at, true);
      } else if (t.kind == Expr::Kind::Call) {
        c = call(*t.operands[0], t.args, t.at, true);
      } else if (t.kind == Expr::Kind::Name || t.kind == Expr::Kind::Member) {
        if (t.kind == Expr::Kind::Name && findVariable(t.text))
          unknown(t.at, "expected a statement, found the variable " + t.text);
        c = call(t, {}, t.at, true);
      } else {
        unknown(t.at, "expected a statement, found an expression");
      }
      // The result, if there is one, is dropped.
      Eval e = std::move(c.eval);
      return located(s.at, [e](Machine& m) {
        e(m);
        return Flow::Next;
      });
    }
    case Stmt::Kind::If:
      return ifStatement(s);
    case Stmt::Kind::For:
      return forLoop(s);
    case Stmt::Kind::ForEach:
      return forEach(s);
    case Stmt::Kind::While:
      return whileLoop(s);
    case Stmt::Kind::Exit:
    case Stmt::Kind::Continue:
    case Stmt::Kind::Return:
      return jump(s);
    case Stmt::Kind::Try:
      return tryStatement(s);
    case Stmt::Kind::Raise: {
      Compiled e = expr(*s.value);
      // A Variant passes at compile time, which is why the closure checks again that it holds an
      // exception object.
      if (!e.type.isClass("RuntimeException") && !e.type.is(T::Variant))
        typeError(s.value->at, "Raise needs a RuntimeException, found " + e.type.name());
      Eval v = std::move(e.eval);
      Location at = s.at;
      return located(s.at, [v, at](Machine& m) -> Flow {
        Datum d = v(m);
        m.at = at;
        if (d.kind() != Datum::Kind::Object || !d.asObject().isA("RuntimeException"))
          m.raise("NilObjectException", "Raise of Nil");
        m.raise(d.asObject());
      });
    }
    case Stmt::Kind::Assert: {
      Eval c = exprAs(*s.value, Type::of(T::Boolean), "the assertion").eval;
      Eval text = s.message
                      ? exprAs(*s.message, Type::of(T::String), "the assertion's message").eval
                      : Eval();
      int line = s.at.line;
      return located(s.at, [c, text, line](Machine& m) {
        // The message is evaluated only when the assertion fails, so its side effects do not
        // happen otherwise.
        if (truthOf(c(m))) return Flow::Next;
        std::string message = text ? ": " + utf8Of(text(m).asString()) : "";
        m.err << "Assertion failed at line " << line << message << "\n";
        throw Stop{1};
      });
    }
    case Stmt::Kind::AddHandler:
      return located(s.at, addHandler(s));
    case Stmt::Kind::Redim:
      return located(s.at, redim(s));
  }
  unknown(s.at, "expected a statement");
}

Exec Compiler::dim(const Stmt& s) {
  Type base = resolveType(*s.type);
  std::vector<Exec> steps;
  for (const Declarator& d : s.names) {
    Type type = d.isArray ? Type::arrayOf(base) : base;
    if (d.isArray && base.is(T::Array)) typeError(d.at, "arrays of arrays are not supported");
    Eval init;
    if (s.isNew) {
      if (d.isArray) typeError(d.at, "As New makes one object, not an array");
      Expr newExpr;
      newExpr.kind = Expr::Kind::New;
      newExpr.at = s.type->at;
      newExpr.type = *s.type;
      if (!type.is(T::Class)) typeError(s.type->at, "New needs a class, not " + type.name());
      init = call(newExpr, s.args, s.type->at, false).eval;
    } else if (s.value) {
      if (s.names.size() > 1) typeError(s.value->at, "one value cannot start several variables");
      // The initial value is compiled before declare() adds the name, so in Dim x As Integer = x
      // the right-hand x is one from an outer scope.
      init = exprAs(*s.value, type, d.name).eval;
    } else if (d.bound) {
      Eval bound = exprAs(*d.bound, Type::integer(), "the array's last index").eval;
      Location at = d.bound->at;
      init = [bound, base, at](Machine& m) {
        // The bound is the last index and not the length: 5 makes six elements, 0 makes one and -1
        // makes an empty array. The upper limit is 1 << 26, or 67108864.
        int64_t last = bound(m).asInteger();
        m.at = at;
        if (last < -1 || last > (1 << 26))
          m.raise("OutOfBoundsException", "an array cannot end at " + std::to_string(last));
        auto a = std::make_shared<ScriptArray>();
        a->element = base;
        for (int64_t i = 0; i <= last; ++i) a->items.push_back(zeroValue(base));
        return Datum::array(std::move(a));
      };
    } else {
      // The zero value is made when the Dim runs, not once at compile time, so a Dim in a loop
      // body resets its variable on every pass.
      init = [type](Machine&) { return zeroValue(type); };
    }
    const Variable& v = declare(d.name, type, d.at);
    bool global = v.global;
    int slot = v.slot;
    steps.push_back([init, global, slot](Machine& m) {
      m.slot(global, slot) = init(m);
      return Flow::Next;
    });
  }
  return sequence(std::move(steps));
}

Exec Compiler::ifStatement(const Stmt& s) {
  std::vector<std::pair<Eval, Exec>> branches;
  for (size_t i = 0; i < s.conditions.size(); ++i) {
    Eval c = exprAs(*s.conditions[i], Type::of(T::Boolean), "the If condition").eval;
    branches.emplace_back(std::move(c), block(s.blocks[i]));
  }
  // One block more than there are conditions means that the last is the Else. Without an Else and
  // with no condition true, the flow is Next.
  Exec otherwise = s.blocks.size() > s.conditions.size() ? block(s.blocks.back()) : Exec();
  Location at = s.at;
  return [branches, otherwise, at](Machine& m) {
    m.at = at;
    for (const auto& [condition, body] : branches)
      if (truthOf(condition(m))) return body(m);
    return otherwise ? otherwise(m) : Flow::Next;
  };
}

// Runs a loop body and turns its flow into what the loop does next: true to go on.
static bool continueLoop(Flow f, char kind, Flow* out) {
  *out = Flow::Next;
  if (f == Flow::Next) return true;
  // A loop absorbs only flows meant for its own kind. Exit While inside a For inside a While makes
  // the For stop and pass ExitWhile on through out; the While then stops and gives Next, so the
  // program goes on after it.
  if ((f == Flow::ContinueFor && kind == 'f') || (f == Flow::ContinueWhile && kind == 'w'))
    return true;
  if ((f == Flow::ExitFor && kind == 'f') || (f == Flow::ExitWhile && kind == 'w')) return false;
  *out = f;
  return false;
}

Exec Compiler::forLoop(const Stmt& s) {
  const Declarator& d = s.names[0];
  // This scope holds a variable declared in the For line, so its name ends with the loop. A loop
  // without As uses an existing variable, which keeps its value afterwards.
  scopes_.emplace_back();
  const Variable* v;
  if (s.type) {
    Type t = resolveType(*s.type);
    if (!t.isNumeric()) typeError(s.type->at, "a For loop counts with a number, not " + t.name());
    v = &declare(d.name, t, d.at);
  } else {
    v = findVariable(d.name);
    if (!v)
      unknown(d.at, "unknown variable " + d.name + " (declare it with For " + d.name +
                        " As Integer = ...)");
    if (!v->type.isNumeric())
      typeError(d.at, "a For loop counts with a number, not " + v->type.name());
  }
  // Copied out before more code is compiled, because v points into scopes_ and may not stay valid.
  Type type = v->type;
  bool global = v->global;
  int slot = v->slot;
  Eval from = exprAs(*s.from, type, "the loop's first value").eval;
  Eval to = exprAs(*s.to, type, "the loop's last value").eval;
  Eval step = s.step ? exprAs(*s.step, type, "the loop's step").eval : Eval();
  loops_.push_back('f');
  Exec body = block(s.body);
  loops_.pop_back();
  scopes_.pop_back();
  Location at = s.at;
  bool integral = type.is(T::Integer);
  return [=](Machine& m) {
    m.at = at;
    // Start, end and step are each evaluated once, before the counter is written. For i = i To i +
    // 3 therefore reads the old i both times, and changing the end's variables in the body has no
    // effect.
    Datum first = from(m);
    Datum last = to(m);
    Datum by = step ? step(m) : convert(m, Datum::integer(1), type);
    m.slot(global, slot) = first;
    for (;;) {
      const Datum& i = m.slot(global, slot);
      // A step of zero counts as upwards. The limit itself is included, so For i = 1 To 3 runs
      // three times and leaves i at 4; For i = 3 To 1 without a step does not run at all.
      bool up = integral ? by.asInteger() >= 0 : by.asReal() >= 0;
      bool inside =
          integral ? (up ? i.asInteger() <= last.asInteger() : i.asInteger() >= last.asInteger())
                   : (up ? i.asReal() <= last.asReal() : i.asReal() >= last.asReal());
      if (!inside) return Flow::Next;
      Flow out;
      if (!continueLoop(body(m), 'f', &out)) return out;
      // The counter is read again after the body, so an assignment to it there changes how the
      // loop goes on. The addition is done unsigned because signed overflow is undefined in C++.
      Datum& counter = m.slot(global, slot);
      counter = convert(
          m,
          integral
              ? Datum::integer(static_cast<int64_t>(static_cast<uint64_t>(counter.asInteger()) +
                                                    static_cast<uint64_t>(by.asInteger())))
              : Datum::real(counter.asReal() + by.asReal()),
          type);
    }
  };
}

Exec Compiler::forEach(const Stmt& s) {
  const Declarator& d = s.names[0];
  Compiled array = expr(*s.value);
  if (!array.type.is(T::Array))
    typeError(s.value->at, "For Each walks an array, not a " + array.type.name());
  Type type = resolveType(*s.type);
  if (conversionCost(*array.type.element, type) < 0)
    typeError(s.type->at,
              "the elements are " + array.type.element->name() + ", not " + type.name());
  scopes_.emplace_back();
  const Variable& v = declare(d.name, type, d.at);
  bool global = v.global;
  int slot = v.slot;
  loops_.push_back('f');
  Exec body = block(s.body);
  loops_.pop_back();
  scopes_.pop_back();
  Eval items = std::move(array.eval);
  Location at = s.at;
  return [=](Machine& m) {
    m.at = at;
    // The array expression is evaluated once, but its size is read on each pass: items appended by
    // the body are visited too, and a shrunken array ends the loop early.
    Datum a = items(m);
    for (size_t i = 0; i < a.asArray().items.size(); ++i) {
      // The variable gets the converted element, so assigning to it in the body does not replace
      // the one in the array.
      m.slot(global, slot) = convert(m, a.asArray().items[i], type);
      Flow out;
      if (!continueLoop(body(m), 'f', &out)) return out;
    }
    return Flow::Next;
  };
}

Exec Compiler::whileLoop(const Stmt& s) {
  Eval condition = exprAs(*s.value, Type::of(T::Boolean), "the While condition").eval;
  loops_.push_back('w');
  Exec body = block(s.body);
  loops_.pop_back();
  Location at = s.at;
  return [=](Machine& m) {
    for (;;) {
      // Set on every pass, since the body leaves m.at at its own last statement.
      m.at = at;
      if (!truthOf(condition(m))) return Flow::Next;
      Flow out;
      if (!continueLoop(body(m), 'w', &out)) return out;
    }
  };
}

Exec Compiler::jump(const Stmt& s) {
  if (s.kind == Stmt::Kind::Return) {
    // In the main program the result counts as Void, so Return may stand there only without a
    // value.
    Type result = routine_ ? routine_->result : Type();
    Eval value;
    if (s.value) {
      if (result.is(T::Void))
        typeError(s.value->at,
                  routine_ ? "a Sub returns no value" : "the main program returns no value");
      value = exprAs(*s.value, result, "the Function's result").eval;
    } else if (!result.is(T::Void)) {
      typeError(s.at, "Return needs the Function's result, a " + result.name());
    }
    return located(s.at, [value](Machine& m) {
      // The result is stored in the frame and not carried by the flow, so a later Return, for
      // instance in a Finally block, replaces it.
      if (value) m.frame->result = value(m);
      return Flow::Return;
    });
  }
  bool exit = s.kind == Stmt::Kind::Exit;
  if (s.text == "sub" || s.text == "function") {
    // The two sides are equal exactly when the word does not fit the routine: Exit Sub in a
    // Function, or Exit Function in a Sub.
    if (!routine_ || (s.text == "sub") == routine_->tree->isFunction)
      typeError(s.at, "Exit " + std::string(s.text == "sub" ? "Sub" : "Function") + " outside a " +
                          (s.text == "sub" ? "Sub" : "Function"));
    return [](Machine&) { return Flow::Return; };
  }
  char kind = s.text == "for" ? 'f' : s.text == "while" ? 'w' : 0;
  if (!kind) {
    // A bare Exit outside a loop leaves the routine. In the main program it is an error, as a bare
    // Continue outside a loop is everywhere. Inside a loop the bare word means the innermost one.
    if (loops_.empty()) {
      if (exit && routine_) return [](Machine&) { return Flow::Return; };
      typeError(s.at, std::string(exit ? "Exit" : "Continue") + " outside a loop");
    }
    // A named kind only has to be among the enclosing loops, not the innermost.
    kind = loops_.back();
  } else if (std::find(loops_.begin(), loops_.end(), kind) == loops_.end()) {
    typeError(s.at, std::string(exit ? "Exit " : "Continue ") + (kind == 'f' ? "For" : "While") +
                        " outside such a loop");
  }
  Flow f = exit ? (kind == 'f' ? Flow::ExitFor : Flow::ExitWhile)
                : (kind == 'f' ? Flow::ContinueFor : Flow::ContinueWhile);
  return [f](Machine&) { return f; };
}

Exec Compiler::tryStatement(const Stmt& s) {
  struct Clause {
    const HostClass* cls;
    bool global;
    int slot;  // -1 without a variable
    Exec body;
  };
  Exec body = block(s.body);
  std::vector<Clause> clauses;
  const HostClass* base = findClass("RuntimeException");
  for (const CatchClause& c : s.catches) {
    Type type = c.type ? resolveType(*c.type) : Type::ofClass(base);
    if (!type.isClass("RuntimeException"))
      typeError(c.type->at, "Catch takes an exception class, not " + type.name());
    // Each clause has its own scope, so several may use the same variable name.
    scopes_.emplace_back();
    Clause clause{type.cls, false, -1, nullptr};
    if (!c.name.empty()) {
      const Variable& v = declare(c.name, type, c.at);
      clause.global = v.global;
      clause.slot = v.slot;
    }
    clause.body = block(c.body);
    scopes_.pop_back();
    clauses.push_back(std::move(clause));
  }
  Exec finally = s.finally ? block(*s.finally) : Exec();
  return [body, clauses, finally](Machine& m) {
    Flow flow;
    // The inner try picks the Catch clause; the outer one sees what no clause matched and what a
    // Catch body itself raised. Finally thus runs in both cases before the exception goes on.
    try {
      try {
        flow = body(m);
      } catch (Raised& r) {
        const Clause* match = nullptr;
        // The first matching clause wins, so one for a base class hides later ones for its
        // subclasses.
        for (const Clause& c : clauses)
          if (r.exception.hostClass()->isSubclassOf(c.cls)) {
            match = &c;
            break;
          }
        if (!match) throw;
        if (match->slot >= 0) m.slot(match->global, match->slot) = Datum::object(r.exception);
        flow = match->body(m);
      }
    } catch (Raised&) {
      if (finally) {
        Flow f = finally(m);
        // A Finally block that ends in a jump replaces the pending exception; on the normal path
        // below it replaces the body's flow in the same way.
        if (f != Flow::Next) return f;
      }
      throw;
    }
    if (finally) {
      Flow f = finally(m);
      if (f != Flow::Next) return f;
    }
    return flow;
  };
}

Exec Compiler::addHandler(const Stmt& s) {
  const Expr& t = *s.target;
  if (t.kind != Expr::Kind::Member)
    typeError(t.at, "expected an object's event (object.EventName) for " +
                        std::string(s.remove ? "RemoveHandler" : "AddHandler"));
  Compiled object = expr(*t.operands[0]);
  if (!object.type.is(T::Class) || !object.type.cls)
    typeError(t.at, "a " + object.type.name() + " has no events");
  const EventDef* event = eventNamed(object.type.cls, t.text);
  if (!event) unknown(t.at, object.type.cls->name + " has no event " + t.text);
  auto decl = parseDeclaration(event->declaration);
  RoutineInfo* handler = findRoutine(s.text);
  if (!handler || handler->tree->isFunction)
    unknown(s.at, "AddressOf needs the name of a Sub; " + s.text + " is none");
  // The handler takes the object plus the event's own parameters: an event with two needs a Sub
  // with three.
  if (handler->params.empty() || conversionCost(object.type, handler->params[0]) < 0 ||
      handler->params.size() != decl->params.size() + 1)
    typeError(s.at,
              "Sub " + s.text + " cannot handle " + object.type.cls->name + "." + decl->name +
                  ": it needs the " + object.type.cls->name + " as its first parameter, then " +
                  (decl->params.empty() ? std::string("nothing else") : parameterList(*decl)));
  std::string name = decl->name;
  Eval self = std::move(object.eval);
  bool remove = s.remove;
  std::vector<TypeRef> params;
  for (const Parameter& p : decl->params) params.push_back(p.type);
  return [self, name, handler, remove, params](Machine& m) {
    Datum o = self(m);
    if (o.isNil()) m.raise("NilObjectException", "the object whose " + name + " is handled is Nil");
    REALobjectStruct* target = o.asObject().get();
    if (remove) {
      // Removal goes by object and event name; the Sub named in the statement is checked at
      // compile time but not used here.
      removeEventHandler(target, name);
      return Flow::Next;
    }
    m.handled.emplace_back(target, name);
    Machine* machine = &m;
    // The closure keeps raw pointers to the Machine and the RoutineInfo, so both must live as long
    // as the handler can be called.
    addEventHandler(
        target, name,
        [machine, handler, params](const HostObject& sender, const std::vector<Value>& values) {
          machine->runHandler([&] {
            // The sender becomes the first argument, and the event's values follow, converted by
            // their declared types.
            std::vector<Datum> args{Datum::object(sender)};
            for (size_t i = 0; i < values.size() && i < params.size(); ++i)
              args.push_back(fromHost(*machine, values[i], params[i]));
            callRoutine(*machine, *handler, std::move(args));
          });
        });
    return Flow::Next;
  };
}

Exec Compiler::redim(const Stmt& s) {
  const Variable* v = findVariable(s.target->text);
  if (!v) unknown(s.target->at, "unknown variable " + s.target->text);
  if (!v->type.is(T::Array)) typeError(s.target->at, s.target->text + " is not an array");
  Compiled array{v->type, [g = v->global, i = v->slot](Machine& m) { return m.slot(g, i); }};
  std::vector<Compiled> args;
  args.push_back(expr(*s.value));
  // Redim is compiled as a call of the array's ResizeTo member, so both share one set of rules for
  // the new size.
  Eval resize = arrayMember(*this, std::move(array), "ResizeTo", std::move(args), s.at).eval;
  return [resize](Machine& m) {
    resize(m);
    return Flow::Next;
  };
}

}  // namespace voqhost::script
