// Host strings and Core Foundation strings, both ways; host strings built from raw bytes
// come with them (frame/build_unicode_string.h). Every host string returned here
// carries one host reference for the caller (a plug-in function hands it to host code
// as its result; internal users give it back with REALUnlockString, or hold it in a
// voq::StringRef).
#pragma once

#include "corefoundation/cf_string.h"
#include "frame/build_unicode_string.h"
#include "frame/rb/rb_types.h"

class NSArray;
class NSString;

namespace voq {

// A new CFString with the text of the host string, in the encoding the host attaches
// to it; null for null or for bytes not valid in that encoding. The caller releases it.
CFStringRef RBString2CFString(REALstring text);

// RBString2CFString, autoreleased: the caller does not release it. Null for null.
NSString* NewNSString(REALstring text);

// A new UTF-8 host string with the text; null for a null or empty string, or when the
// text cannot be converted. Every character is kept, U+0000 included.
REALstring CFString2RBString(CFStringRef text);
REALstring NSStringRB(NSString* text);

// Appends one host string per element of `list` to the host string array, in order.
// Elements that are not strings are inserted as nil strings.
void FillStringArray(REALarrayString* array, NSArray* list);

}  // namespace voq
