#include "host/runtime/objects/event_handlers.h"

#include <map>
#include <string>

#include "host/runtime/calls/declaration.h"
#include "host/runtime/runtime.h"

namespace voqhost {

namespace {

struct Attached {
  uint64_t serial;  // of the object it was attached to, so a later object at the same
                    // address does not inherit it
  EventHandler handler;
};

std::map<std::pair<const REALobjectStruct*, std::string>, Attached>& table() {
  static std::map<std::pair<const REALobjectStruct*, std::string>, Attached> t;
  return t;
}

uint64_t serialOf(REALobjectStruct* object) {
  ObjectHeader* h = runtime() ? runtime()->header(object) : nullptr;
  return h ? h->serial : 0;
}

}  // namespace

void addEventHandler(REALobjectStruct* object, std::string_view event, EventHandler handler) {
  if (!object) return;
  table()[{object, lowerCase(event)}] = Attached{serialOf(object), std::move(handler)};
}

void removeEventHandler(REALobjectStruct* object, std::string_view event) {
  table().erase({object, lowerCase(event)});
}

bool raiseEvent(REALobjectStruct* object, std::string_view event, const std::vector<Value>& args) {
  auto it = table().find({object, lowerCase(event)});
  if (it == table().end() || !runtime()->isObject(object) || it->second.serial != serialOf(object))
    return false;
  // A copy: the handler may remove itself.
  EventHandler handler = it->second.handler;
  handler(HostObject::retain(object), args);
  return true;
}

size_t attachedEventHandlers() { return table().size(); }

}  // namespace voqhost
