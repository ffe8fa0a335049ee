/*
 * Turns errors into C++ exceptions and carries them across host calls. raise throws at once with
 * the current position. A failure inside an event handler is instead stored by runHandler, because
 * the host's own call is still in progress, and deliverHostException throws it once that call has
 * returned.
 */
#include "host/script/machine.h"

#include <ostream>

#include "host/api/events.h"

namespace voqhost::script {

thread_local Location Machine::at;
thread_local Frame* Machine::frame = nullptr;
thread_local int Machine::depth = 0;

Machine::Machine(Host& h, const Source& s, std::ostream& o, std::ostream& e)
    : host(h), source(s), out(o), err(e) {}

void Machine::raise(const char* className, const std::string& message) {
  HostObject e = host.newInstance(className);
  e.set("Message", message);
  raise(std::move(e));
}

void Machine::raise(HostObject exception) { throw Raised{std::move(exception), at, {}}; }

void Machine::deliverHostException() {
  // The host's exception is taken first, so it does not stay pending when a handler's failure is
  // thrown in its place.
  auto e = host.takeException();
  if (handlerFailure_) {
    Raised r = std::move(*handlerFailure_);
    // Clearing the stored failure before the throw makes sure it is delivered once.
    handlerFailure_.reset();
    r.trace.push_back("in an event handler, while the call at line " + std::to_string(at.line) +
                      " waited");
    throw Stop{uncaught(r)};
  }
  if (handlerStop_) {
    Stop s = *handlerStop_;
    handlerStop_.reset();
    throw s;
  }
  if (e) raise(std::move(e->object));
}

void Machine::runHandler(const std::function<void()>& body) {
  // The first failure is kept; later handlers do not run until it has been delivered.
  if (handlerFailure_ || handlerStop_) return;  // the program is stopping already
  Location saved = at;
  try {
    body();
  } catch (Raised& r) {
    handlerFailure_ = std::move(r);
  } catch (Stop& s) {
    handlerStop_ = s;
  }
  // Handler code moves `at`, and the waiting call needs its own position back for messages.
  at = saved;
}

void Machine::detachHandlers() {
  for (const auto& [object, event] : handled) removeEventHandler(object, event);
  handled.clear();
}

std::string Machine::describe(const HostObject& exception) {
  std::string message = exception.get("Message").text();
  std::string out = exception.className();
  intptr_t number = static_cast<intptr_t>(exception.get("ErrorNumber").integer());
  // An error number of zero is left out, giving "Name: message" instead of "Name (error 5):
  // message".
  if (number) out += " (error " + std::to_string(number) + ")";
  return message.empty() ? out : out + ": " + message;
}

int Machine::uncaught(const Raised& r) {
  err << source.path << ":" << r.at.line << ":" << r.at.column << ": uncaught "
      << describe(r.exception) << "\n";
  for (const std::string& line : r.trace) err << "  " << line << "\n";
  return 1;
}

}  // namespace voqhost::script
