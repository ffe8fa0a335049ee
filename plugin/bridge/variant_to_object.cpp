// Host variants as Foundation objects: GetVariantAsNSObject, by the variant's VarType
// code, scalars by the first table and arrays by the second.
#include "bridge/rb_dates.h"
#include "bridge/rb_strings.h"
#include "bridge/rb_variants.h"
#include "foundation/ns_array.h"
#include "foundation/ns_calendar_date.h"
#include "foundation/ns_null.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"
#include "frame/rb/host_refs.h"

namespace voq {

namespace {

constexpr RBInteger kArrayCode = 4096;

// A host string as an autoreleased NSString; the empty string constant for none. The
// host may hand an empty string as nil or as a string of no bytes: both are none.
NSString* stringOf(REALstring text) {
  CFStringRef converted = RBString2CFString(text);
  if (!converted) return EmptyStringConstant();
  if (CFStringGetLength(converted) == 0) {
    CFRelease(converted);
    return EmptyStringConstant();
  }
  return static_cast<NSString*>(converted->autorelease());
}

id dateOf(REALobject date) { return NewNSDate(date); }

// The date a date variant holds (its "DateValue"), converted.
id dateVariant(REALobject variant) {
  REALobject date = nullptr;
  if (!REALGetPropValueObject(variant, "DateValue", &date) || !date) return nullptr;
  ObjectRef held(date);
  return dateOf(held.get());
}

id stringVariant(REALobject variant) {
  StringRef text(GetVariantString(variant));
  return stringOf(text.get());
}

struct ScalarKind {
  RBInteger code;
  id (*convert)(REALobject variant);
};

constexpr ScalarKind kScalarKinds[] = {
    {2, [](REALobject v) -> id { return NSNumber::numberWithLong(GetVariantInteger(v)); }},
    {16, [](REALobject v) -> id { return NSNumber::numberWithLong(GetVariantInteger(v)); }},
    {3, [](REALobject v) -> id { return NSNumber::numberWithLongLong(GetVariantLong(v)); }},
    {4, [](REALobject v) -> id { return NSNumber::numberWithFloat(GetVariantSingle(v)); }},
    {5, [](REALobject v) -> id { return NSNumber::numberWithDouble(GetVariantDouble(v)); }},
    {6, [](REALobject v) -> id { return NSNumber::numberWithDouble(GetVariantDouble(v)); }},
    {7, &dateVariant},
    {8, &stringVariant},
    {18, &stringVariant},
    {19, &stringVariant},
    {20, &stringVariant},
    {21, &stringVariant},
    {23, &stringVariant},
    {37, &stringVariant},
    {9, &GetObjectAsNSObject},
    {11,
     [](REALobject v) -> id {
       return NSNumber::numberWithBool(static_cast<signed char>(GetVariantInteger(v) & 0xFF) != 0);
     }},
};

// Every element of a host array, read by the getter of its element type and
// converted; elements that convert to nothing are kept as NSNull, since an array
// cannot hold nil. Without a getter the elements cannot be read and are left out.
template <class T, class Lookup, class Convert>
id arrayOf(REALarray array, const Lookup& getterOf, Convert convert) {
  NSMutableArray* converted = NSMutableArray::array();
  const RBInteger upperBound = REALGetArrayUBound(array);
  REALArrayGetProc<T> get = upperBound >= 0 ? getterOf(array) : nullptr;
  if (!get) return converted;
  for (RBInteger i = 0; i <= upperBound; ++i) {
    id element = convert(get(array, i));
    converted->addObject(element ? element : NSNull::null());
  }
  return converted;
}

// The getters of strings and objects hand over a reference, given back after use.
id stringElement(REALstring text) {
  StringRef held(text);
  return stringOf(held.get());
}

template <id (*Convert)(REALobject)>
id objectElement(REALobject object) {
  ObjectRef held(object);
  return Convert(held.get());
}

id variantArray(REALobject variant, RBInteger code) {
  auto* array = static_cast<REALarray>(variant);
  switch (code - kArrayCode) {
    case 2:
      return arrayOf<RBInteger>(array, REALGetIntegerArrayGetProc,
                                [](RBInteger n) -> id { return NSNumber::numberWithLong(n); });
    case 3:
      return arrayOf<int64_t>(array, REALGetInt64ArrayGetProc,
                              [](int64_t n) -> id { return NSNumber::numberWithLongLong(n); });
    case 4:
      return arrayOf<float>(array, REALGetSingleArrayGetProc,
                            [](float n) -> id { return NSNumber::numberWithFloat(n); });
    case 5:
      return arrayOf<double>(array, REALGetDoubleArrayGetProc,
                             [](double n) -> id { return NSNumber::numberWithDouble(n); });
    case 7:
      return arrayOf<REALobject>(array, REALGetObjectArrayGetProc, &objectElement<&dateOf>);
    case 8:
      return arrayOf<REALstring>(array, REALGetStringArrayGetProc, &stringElement);
    case 9:
      return arrayOf<REALobject>(array, REALGetObjectArrayGetProc,
                                 &objectElement<&GetVariantAsNSObject>);
    case 11:
      return arrayOf<RBBoolean>(array, REALGetBooleanArrayGetProc,
                                [](RBBoolean b) -> id { return NSNumber::numberWithBool(b != 0); });
    case 37: {
      // Text elements are not read: each stands as the empty string.
      NSMutableArray* converted = NSMutableArray::array();
      for (RBInteger i = 0; i <= REALGetArrayUBound(array); ++i) {
        converted->addObject(EmptyStringConstant());
      }
      return converted;
    }
    default:
      return nullptr;
  }
}

}  // namespace

id GetVariantAsNSObject(REALobject variant) {
  if (!variant) return nullptr;
  const RBInteger code = GetVariantType(variant);
  for (const ScalarKind& kind : kScalarKinds) {
    if (kind.code == code) return kind.convert(variant);
  }
  if (code > kArrayCode) return variantArray(variant, code);
  return nullptr;
}

}  // namespace voq
