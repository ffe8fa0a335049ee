// What a running host program works with: the host, its output, the global and
// local variables, the place it is at, and how exceptions and stops travel.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/api/host.h"
#include "host/script/datum.h"
#include "host/script/source.h"

namespace voqhost::script {

// A host exception on its way up to a Catch (or out of the program).
struct Raised {
  HostObject exception;
  Location at;                     // where it was raised
  std::vector<std::string> trace;  // "in Sub Name at line N", innermost first
};

// The program stops: Quit, a failed Assert, or an exception out of an event handler.
struct Stop {
  int status;
};

struct Frame {
  std::vector<Datum> slots;
  Datum result;  // a Function's result
  std::string routine;
};

class Machine {
 public:
  Machine(Host& host, const Source& source, std::ostream& out, std::ostream& err);

  Host& host;
  const Source& source;
  std::ostream& out;
  std::ostream& err;
  // The statement or call running now, the running Sub or Function (null in the main
  // program) and how deep calls are nested: each host thread has its own, since host
  // threads run on threads of their own and take turns when they yield.
  static thread_local Location at;
  static thread_local Frame* frame;
  static thread_local int depth;
  std::vector<Datum> globals;

  Datum& slot(bool global, int index) {
    return global ? globals[size_t(index)] : frame->slots[size_t(index)];
  }

  // A new host exception of the class, raised here.
  [[noreturn]] void raise(const char* className, const std::string& message);
  [[noreturn]] void raise(HostObject exception);
  // After a call into the host: the exception it raised, if any, continues here.
  void deliverHostException();
  // Objects whose events the program handles; their handlers go when it ends.
  std::vector<std::pair<REALobjectStruct*, std::string>> handled;
  // Runs an event handler the host called (during a call into the host): what the
  // handler does not catch stops the program once that call has returned.
  void runHandler(const std::function<void()>& body);
  void detachHandlers();

  // The exception's class and message, for the uncaught-exception report.
  std::string describe(const HostObject& exception);
  // Reports an exception that left the program and returns the exit status (1).
  int uncaught(const Raised& r);

 private:
  std::optional<Raised> handlerFailure_;
  std::optional<Stop> handlerStop_;
};

}  // namespace voqhost::script
