// Values of any type between host variants and Foundation objects, in both
// directions, and the host objects that stand for AppKit and Foundation objects. Each
// conversion is a fixed chain of type tests whose first match gives the result; none
// raises a host exception of its own, and an unknown type gives null. Main thread
// only: the caches are process-wide words without locks.
#pragma once

#include <cstdint>

#include "frame/rb/rb_types.h"
#include "objc/types.h"

class NSArray;
class NSNumber;
class NSString;

namespace voq {

// The one empty string used wherever a string is needed and none is there; a
// constant, never released.
NSString* EmptyStringConstant();

// A new host variant for any object (also a toll-free bridged Core Foundation object),
// one host reference for the caller; null for null, NSNull and what nothing converts.
// The object already registered for a host object comes back as that object.
REALobject NewVariantFromNSObject(id object);

// The number branch of NewVariantFromNSObject: by the number's objCType, a Boolean
// ('c'), an integer ('C', 's', 'S', 'i', 'l'), an unsigned 32-bit ('I', 'L'), a 64-bit
// ('q'), an unsigned 64-bit ('Q'), a single ('f') or a double variant (anything else).
REALobject NSNumberToVariant(NSNumber* number);

// Appends one converted variant per element of list to the host array of variants,
// in order; an element that converts to nothing goes in as nil.
void FillVariantArray(REALarray array, NSArray* list);

// The Foundation object for a host variant (autoreleased or a constant, never owned by
// the caller), or null: numbers for the numeric and Boolean types, an NSCalendarDate
// for a date, an NSString for the string types (the empty string constant for an
// empty one), an NSMutableArray for an array, GetObjectAsNSObject for an object.
id GetVariantAsNSObject(REALobject variant);

// The AppKit, Foundation or Core Foundation object a host object stands for (not owned
// by the caller), or null: a copy of a memory block's bytes, a folder item's file URL,
// a dictionary's NSDictionary, a wrapper's object, an NSValue of a geometry or time
// value; any other object travels inside the companion's VOQREALobjectWrapper when
// that class exists.
id GetObjectAsNSObject(REALobject object);

// The VarType of a variant (0 for nil), and its value read as a string (one host
// reference for the caller), 32-bit integer, 64-bit integer, single or double; each
// through the host's entry point, else through the variant's property.
RBInteger GetVariantType(REALobject variant);
REALstring GetVariantString(REALobject variant);
int32_t GetVariantInteger(REALobject variant);
int64_t GetVariantLong(REALobject variant);
float GetVariantSingle(REALobject variant);
double GetVariantDouble(REALobject variant);

}  // namespace voq
