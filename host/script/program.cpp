/*
 * Reads a program's text and takes it through parsing, compiling and running, turning the way it
 * ends into an exit status. A compile error returns before a Machine exists. After that, the
 * exceptions caught around the run only set the status, so the cleanup below still happens. Its
 * order matters: threads finish while their handlers are still attached, and the globals are
 * cleared last.
 */
#include "host/script/program.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "host/api/threads.h"
#include "host/script/compiler.h"
#include "host/script/parser.h"

namespace voqhost::script {

std::optional<Source> readSource(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Source{path, text.str()};
}

int runProgram(Host& host, const Source& source, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err) {
  ProgramTree tree;
  CompiledProgram program;
  try {
    tree = parse(source);
    program = Compiler(host, source).compile(tree);
  } catch (const CompileError& e) {
    err << e.what() << "\n";
    return kProgramDoesNotCompile;
  }

  Machine m(host, source, out, err);
  int status = kProgramDone;
  try {
    // Every global gets the zero value of its type before any program code runs. Slot 0 is
    // overwritten afterwards, so the compiled program must have at least that one.
    for (const Type& t : program.globals) m.globals.push_back(zeroValue(t));
    // Global slot 0 is args().
    auto a = std::make_shared<ScriptArray>();
    a->element = Type::of(Type::Kind::String);
    // Arguments x and y therefore become args(1) and args(2).
    a->items.push_back(Datum::string(host.string(source.path)));
    for (const std::string& arg : args) a->items.push_back(Datum::string(host.string(arg)));
    m.globals[0] = Datum::array(std::move(a));
    program.main(m);
  } catch (const Raised& r) {
    status = m.uncaught(r);
  } catch (const Stop& s) {
    status = s.status;
  } catch (const UsageError& e) {
    err << source.path << ":" << m.at.line << ":" << m.at.column
        << ": error: the host refused the call: " << e.what() << "\n";
    status = kProgramMisused;
  }
  // As an application's event loop would, the host runs on until its threads have
  // ended; their handlers use this machine.
  while (!runThreadsToEnd()) {
  }
  m.detachHandlers();
  if (auto e = host.takeException())
    err << source.path << ": warning: an exception was left untaken: " << e->className << "\n";
  // Variables go before the program's code (which holds the constants).
  m.globals.clear();
  out.flush();
  return status;
}

}  // namespace voqhost::script
