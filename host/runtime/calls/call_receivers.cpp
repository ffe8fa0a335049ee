// Receivers of running calls. Host threads take turns, so another host thread may drop
// the last reference to an object while a call on it waits in a yield. The real host
// would destroy the object at once, under the feet of the function still running on
// it; this one keeps it alive until that call returns (then destroys it) and records
// the fault: a function that yields must hold a reference to the object it works on.
// A function that gives up the last reference itself, on its own thread, destroys the
// object at once, as usual.
#include "host/runtime/runtime.h"

namespace voqhost {

void Runtime::beginCall(REALobjectStruct* obj, const std::string& declaration) {
  runningCalls_.emplace(obj, RunningCall{std::this_thread::get_id(), declaration});
}

void Runtime::endCall(REALobjectStruct* obj) {
  auto [first, last] = runningCalls_.equal_range(obj);
  for (auto it = first; it != last; ++it)
    if (it->second.thread == std::this_thread::get_id()) {
      runningCalls_.erase(it);
      break;
    }
  if (runningCalls_.count(obj) || !keptForCalls_.erase(obj)) return;
  ObjectHeader* h = header(obj);
  if (h && h->refs == 0 && h->state == kObjectAlive) destroy(obj, h);
}

bool Runtime::keptForCall(REALobjectStruct* obj, ObjectHeader* h) {
  auto [first, last] = runningCalls_.equal_range(obj);
  for (auto it = first; it != last; ++it) {
    if (it->second.thread == std::this_thread::get_id()) continue;
    fault("object of " + h->cls->name + " lost its last reference while \"" +
          it->second.declaration +
          "\" ran on it in another host thread; it stays alive until that call returns");
    keptForCalls_.insert(obj);
    return true;
  }
  return false;
}

}  // namespace voqhost
