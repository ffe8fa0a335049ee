// Compiles a syntax tree against what the loaded plug-ins and the host registered:
// every name is resolved, every member found in its class's declarations, every
// overload chosen (or, for Variant arguments, narrowed to the ones the running
// program chooses from), every implicit conversion made explicit. The result is a
// tree of closures that run the program; type errors and unknown names are
// CompileErrors, reported before anything runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/script/machine.h"
#include "host/script/syntax_tree.h"

namespace voqhost::script {

enum class Flow { Next, ExitFor, ExitWhile, ContinueFor, ContinueWhile, Return };

using Eval = std::function<Datum(Machine&)>;
using Exec = std::function<Flow(Machine&)>;

struct Compiled {
  Type type;
  Eval eval;
};

struct Variable {
  std::string name;
  Type type;
  bool global = false;
  int slot = 0;
};

struct RoutineInfo {
  const Routine* tree = nullptr;
  std::vector<Type> params;
  std::vector<Eval> defaults;  // empty functions for required parameters
  Type result;                 // Void for a Sub
  int slots = 0;
  Exec body;
};

struct CompiledProgram {
  Exec main;
  std::vector<Type> globals;  // one per global slot
  std::vector<std::unique_ptr<RoutineInfo>> routines;
};

class Compiler {
 public:
  Compiler(Host& host, const Source& source);
  // Throws CompileError for the first fault found.
  CompiledProgram compile(const ProgramTree& tree);

  // Expressions (compile_expressions.cpp).
  Compiled expr(const Expr& e);
  // `e` converted to `to`, or a type error naming `what` ("the parameter factor").
  Compiled exprAs(const Expr& e, const Type& to, const std::string& what);
  Compiled coerce(Compiled c, const Type& to, Location at, const std::string& what);

  // Calls and members (compile_calls.cpp).
  Compiled call(const Expr& callee, const std::vector<ExprPtr>& args, Location at, bool statement);
  // target = value: a variable, a property, an array element or a method's setter.
  Exec assign(const Expr& target, Compiled value, Location at);

  [[noreturn]] void typeError(Location at, const std::string& message);
  [[noreturn]] void unknown(Location at, const std::string& message);

  Host& host() { return host_; }
  const Source& source() const { return source_; }

  // Names.
  const Variable* findVariable(const std::string& name) const;
  RoutineInfo* findRoutine(const std::string& name);
  const HostClass* findClass(const std::string& name) const;
  Type resolveType(const TypeName& t);

 private:
  // Statements (compile_statements.cpp).
  Exec block(const Block& b);
  Exec stmt(const Stmt& s);
  Exec dim(const Stmt& s);
  Exec forLoop(const Stmt& s);
  Exec forEach(const Stmt& s);
  Exec whileLoop(const Stmt& s);
  Exec ifStatement(const Stmt& s);
  Exec tryStatement(const Stmt& s);
  Exec jump(const Stmt& s);
  Exec addHandler(const Stmt& s);
  Exec redim(const Stmt& s);
  void compileRoutine(RoutineInfo& r);
  const Variable& declare(const std::string& name, const Type& type, Location at);

  Host& host_;
  const Source& source_;
  std::vector<std::vector<Variable>> scopes_;
  // scopes_[0] is the program's top level; in a Sub, scopes_[1] is the Sub's own.
  RoutineInfo* routine_ = nullptr;
  std::vector<Type>* globalTypes_ = nullptr;
  std::vector<char> loops_;  // 'f' For, 'w' While, innermost last
  std::map<std::string, std::unique_ptr<RoutineInfo>> routines_;
};

// Runs a Sub or Function of the program with arguments of its parameter types.
Datum callRoutine(Machine& m, RoutineInfo& r, std::vector<Datum> args);

}  // namespace voqhost::script
