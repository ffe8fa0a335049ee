// Declaration texts of the host language, as front ends on the run time (the runner
// of host programs, the tool) read them: the parsed declarations, their types and
// literals, and the C types those map to, with the integer widths of the C types
// (host/runtime/calls/declaration.h).
#pragma once

#include "host/runtime/calls/declaration.h"
