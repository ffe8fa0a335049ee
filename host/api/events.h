// Handlers of the events of host objects, as host code attaches them (AddHandler and
// RemoveHandler in a host program): the host's own classes raise their events (a
// timer its "Action", a thread its "Run"), and the handler gets the object first, then
// the event's arguments (host/runtime/objects/event_handlers.h).
#pragma once

#include "host/runtime/objects/event_handlers.h"
