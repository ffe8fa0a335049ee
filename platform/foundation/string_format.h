// The formatter behind +[NSString stringWithFormat:], NSLog and CFStringCreateWithFormat:
// printf conversions (flags, width, precision, * arguments, the hh h l ll q L z t j
// length modifiers), %@ for an object's description ("(null)" for nil), %C for one
// unichar and %S for a NUL-terminated unichar string. %s takes UTF-8 bytes, %ls wide
// (UTF-32) text. Positional
// arguments (%1$d) are not supported: such a conversion is copied as text and ends
// the reading of arguments. %n writes nothing.
#pragma once

#include <cstdarg>
#include <string>

#include "objc/types.h"

namespace foundation {

// Appends format (UTF-16) filled from args to out.
VOQ_EXPORT void appendFormatted(std::u16string& out, const char16_t* format, size_t length,
                                va_list args);

}  // namespace foundation
