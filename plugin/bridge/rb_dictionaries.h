// Host dictionaries and NSDictionary, both ways, every key and value converted by the
// variant conversions (bridge/rb_variants.h). The host "Dictionary" is reached only
// through its public members, looked up by declaration; the members of the dictionary
// last used are kept in a one-entry cache that every whole conversion empties when it
// ends, so that a dictionary nested in another one leaves the outer one to look its
// members up again. Main thread only; nothing here raises.
#pragma once

#include "frame/rb/rb_types.h"

class NSDictionary;

namespace voq {

// A new host Dictionary with one entry per key of the dictionary, in the order of its
// allKeys (NSNull keys and values become nil), one host reference for the caller; null
// for null or when the host cannot make a Dictionary.
REALobject NSDictionaryRB(NSDictionary* dictionary);

// An autoreleased NSDictionary (mutable when it has entries) with the host
// dictionary's entries; a nil value or a key or value that converts to nothing becomes
// NSNull, and an entry whose key the host gives as nil is left out. An empty
// NSDictionary for an empty host dictionary; null for null.
NSDictionary* NewNSDictionary(REALobject dictionary);

// True for a non-null instance of the host class "Dictionary" (or of a subclass).
bool IsDictionary(REALobject object);

// A new, empty host Dictionary, one reference for the caller; null when the host has
// none.
REALobject NewDictionary();

// The host dictionary's "Count"; 0 when it cannot be read.
RBInteger GetDictionaryCount(REALobject dictionary);

// "Key(index As Integer) As Variant" and "Value(key As Variant) As Variant": the
// variant, one host reference for the caller; null when the host has no such member.
REALobject GetDictionaryKey(REALobject dictionary, RBInteger index);
REALobject GetDictionaryValue(REALobject dictionary, REALobject key);
// "Value(key As Variant, Assigns _value As Variant)": stores value under key (both
// borrowed); nothing when the host has no such member.
void SetDictionaryValue(REALobject dictionary, REALobject key, REALobject value);

// Empties the member cache.
void ClearLastDictionary();

}  // namespace voq
