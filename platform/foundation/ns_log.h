// NSLog: one line on stderr, "2026-12-22 15:04:05.123 process[pid:tid] message", with
// the formatter of NSString stringWithFormat (printf conversions plus %@). A newline is
// added unless the message ends with one.
#pragma once

#include <cstdarg>

#include "objc/types.h"

class NSString;

VOQ_EXPORT void NSLog(NSString* format, ...);
VOQ_EXPORT void NSLog(const char* format, ...);
VOQ_EXPORT void NSLogv(NSString* format, va_list args);
