/*
 * Converts dictionaries entry by entry, calling the host Dictionary's methods through function
 * pointers looked up by declaration. The key getter, value getter and setter first go through
 * refreshMembers, which repeats the lookup when the dictionary differs from the last one used.
 * Both whole conversions hold a WholeConversion, so the cache is emptied when they end. Host
 * references made along the way sit in ObjectRef until they are handed on or dropped.
 */
#include "bridge/rb_dictionaries.h"

#include "bridge/rb_variants.h"
#include "foundation/ns_array.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_null.h"
#include "frame/rb/host_refs.h"

namespace voq {

namespace {

using KeyGetter = REALobject (*)(REALobject dictionary, RBInteger index);
using ValueGetter = REALobject (*)(REALobject dictionary, REALobject key);
using ValueSetter = void (*)(REALobject dictionary, REALobject key, REALobject value);

// The members of the dictionary last used; they belong to LastDictionary, and are
// never used without it.
REALobject LastDictionary = nullptr;
ValueSetter LastDictionarySetter = nullptr;
ValueGetter LastDictionaryGetter = nullptr;
KeyGetter LastDictionaryKeyGetter = nullptr;

// Dictionaries are told apart by address, which is why an entry must not outlive its dictionary: a
// new one at the same address would pass for the old. A member that was not found is cached as
// null as well.
void refreshMembers(REALobject dictionary) {
  if (dictionary == LastDictionary) return;
  LastDictionary = dictionary;
  LastDictionarySetter = reinterpret_cast<ValueSetter>(
      REALLoadObjectMethod(dictionary, "Value(key As Variant, Assigns _value As Variant)"));
  LastDictionaryGetter = reinterpret_cast<ValueGetter>(
      REALLoadObjectMethod(dictionary, "Value(key As Variant) As Variant"));
  LastDictionaryKeyGetter = reinterpret_cast<KeyGetter>(
      REALLoadObjectMethod(dictionary, "Key(index As Integer) As Variant"));
}

// Empties the cache when a whole conversion ends, on every path out of it: a
// dictionary released after an exception must not leave its members behind.
class WholeConversion {
 public:
  WholeConversion() = default;
  WholeConversion(const WholeConversion&) = delete;
  WholeConversion& operator=(const WholeConversion&) = delete;
  // A nested conversion empties the cache for the outer one too. If A holds B, converting B leaves
  // the cache empty, and the next access to A finds a mismatch and looks A's members up again.
  ~WholeConversion() { ClearLastDictionary(); }
};

}  // namespace

// Resetting the address is enough: the next dictionary differs from null, so refreshMembers
// overwrites all three pointers.
void ClearLastDictionary() { LastDictionary = nullptr; }

bool IsDictionary(REALobject object) {
  if (!object) return false;
  REALclassRef dictionaryClass = REALGetClassRef("Dictionary");
  return dictionaryClass && REALObjectIsA(object, dictionaryClass);
}

REALobject NewDictionary() { return REALnewInstance("Dictionary"); }

RBInteger GetDictionaryCount(REALobject dictionary) {
  RBInteger count = 0;
  if (!dictionary || !REALGetPropValueInteger(dictionary, "Count", &count)) return 0;
  return count;
}

REALobject GetDictionaryKey(REALobject dictionary, RBInteger index) {
  refreshMembers(dictionary);
  return LastDictionaryKeyGetter ? LastDictionaryKeyGetter(dictionary, index) : nullptr;
}

REALobject GetDictionaryValue(REALobject dictionary, REALobject key) {
  refreshMembers(dictionary);
  return LastDictionaryGetter ? LastDictionaryGetter(dictionary, key) : nullptr;
}

void SetDictionaryValue(REALobject dictionary, REALobject key, REALobject value) {
  refreshMembers(dictionary);
  if (LastDictionarySetter) LastDictionarySetter(dictionary, key, value);
}

REALobject NSDictionaryRB(NSDictionary* dictionary) {
  if (!dictionary) return nullptr;
  // Declared before the result, so it is destroyed after it, also when an exception unwinds.
  WholeConversion conversion;
  ObjectRef converted(NewDictionary());
  if (!converted) return nullptr;
  NSArray* keys = dictionary->allKeys();
  if (!keys) return converted.release();
  for (NSUInteger i = 0; i < keys->count(); ++i) {
    id key = keys->objectAtIndex(i);
    // Key and value are converted before the setter is called, so a nested dictionary is finished
    // with the cache by the time the outer one needs it.
    ObjectRef keyVariant(NewVariantFromNSObject(key));
    ObjectRef valueVariant(NewVariantFromNSObject(dictionary->objectForKey(key)));
    SetDictionaryValue(converted.get(), keyVariant.get(), valueVariant.get());
  }
  return converted.release();
}

NSDictionary* NewNSDictionary(REALobject dictionary) {
  if (!dictionary) return nullptr;
  WholeConversion conversion;
  const RBInteger count = GetDictionaryCount(dictionary);
  // A count that cannot be read arrives as 0 and gives an empty dictionary, not null. Stopping
  // here also keeps a negative count from turning into a huge unsigned capacity below.
  if (count < 1) return NSDictionary::dictionary();
  NSMutableDictionary* converted =
      NSMutableDictionary::dictionaryWithCapacity(static_cast<NSUInteger>(count));
  if (!converted) return nullptr;
  for (RBInteger i = 0; i < count; ++i) {
    ObjectRef keyVariant(GetDictionaryKey(dictionary, i));
    ObjectRef valueVariant(GetDictionaryValue(dictionary, keyVariant.get()));
    if (!keyVariant) continue;
    id key = GetVariantAsNSObject(keyVariant.get());
    id value = GetVariantAsNSObject(valueVariant.get());
    // Foundation raises on a nil key or value, hence NSNull. Keys that convert to nothing share
    // the one NSNull entry, where the last value stays.
    converted->setObject_forKey(value ? value : NSNull::null(), key ? key : NSNull::null());
  }
  return converted;
}

}  // namespace voq
