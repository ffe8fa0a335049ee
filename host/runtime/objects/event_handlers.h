// Handlers that host code attached to an event of a host object (AddHandler in a
// host program). The host's own classes raise their events through raiseEvent, for
// example a timer its "Action" and a thread its "Run"; the handler gets the object
// first, then the event's arguments.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "host/api/handles.h"

namespace voqhost {

using EventHandler = std::function<void(const HostObject& sender, const std::vector<Value>& args)>;

// Attaches `handler` to the event named `event` of `object`, replacing one attached
// before. The handler stays attached until it is removed or the object is gone.
void addEventHandler(REALobjectStruct* object, std::string_view event, EventHandler handler);
void removeEventHandler(REALobjectStruct* object, std::string_view event);
// Runs the handler attached to the event; false when none is.
bool raiseEvent(REALobjectStruct* object, std::string_view event,
                const std::vector<Value>& args = {});
// Handlers attached and not yet removed (of objects alive or not).
size_t attachedEventHandlers();

}  // namespace voqhost
