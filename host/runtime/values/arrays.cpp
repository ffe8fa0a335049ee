/*
 * Keeps the elements of host arrays in a table beside the array objects and gives plug-ins typed
 * procedures to read and insert them. makeArray creates an object of a private class and its table
 * entry together; the class's hook removes the entry and gives back the element references. A
 * plug-in passes an array to an entry point, gets a procedure that fits its element code, and
 * calls that with the array and an index. These procedures are templates over the element kinds.
 * Inserts and arrayAppend both end in insertSlot, which checks the index and takes the array's own
 * reference.
 */
#include "host/runtime/values/arrays.h"

#include <string>
#include <type_traits>
#include <unordered_map>

#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"
#include "host/runtime/values/variants.h"

namespace voqhost {

namespace {

// Caps what makeArray creates: the highest ubound it accepts is 16777215, which makes 16777216
// elements.
constexpr intptr_t kMaxArrayElements = 1 << 24;

struct ArrayStore {
  // Set once by makeArray. It decides which field of each slot carries the value and whether the
  // slots own references.
  intptr_t elementCode = 0;
  std::vector<ArraySlot> items;  // reference elements hold one reference each
};

const HostClass* gArrayClass = nullptr;
// An entry lives from makeArray to destroyArray. Adding other arrays does not move it, so a
// pointer from store() lasts until its own array is destroyed.
std::unordered_map<const REALobjectStruct*, ArrayStore> gArrays;

// The entry must exist and the runtime must still count the object as live. With a null `who` a
// miss is silent, which lets isArray and its like ask about any object; with a name it is recorded
// as a fault.
ArrayStore* store(REALobjectStruct* obj, const char* who) {
  auto it = gArrays.find(obj);
  if (it != gArrays.end() && runtime()->isObject(obj)) return &it->second;
  if (who) runtime()->fault(std::string(who) + ": not a host array");
  return nullptr;
}

bool isStringElement(intptr_t code) { return code == kVarString || code == kVarText; }

// For reference codes alone: any code that is not a string kind takes the object branch, so
// callers ask isReferenceElement first. Nil carries no reference.
void retainElement(intptr_t code, void* e) {
  if (!e) return;
  if (isStringElement(code))
    runtime()->lockString(static_cast<REALstringStruct*>(e), "array");
  else
    runtime()->lockObject(static_cast<REALobjectStruct*>(e), "array");
}

// Needs the same code the element was retained with, so that strings and objects go back through
// their own count.
void releaseElement(intptr_t code, void* e) {
  if (!e) return;
  if (isStringElement(code))
    runtime()->unlockString(static_cast<REALstringStruct*>(e), "array");
  else
    runtime()->unlockObject(static_cast<REALobjectStruct*>(e), "array");
}

void destroyArray(REALobjectStruct* obj) {
  auto it = gArrays.find(obj);
  if (it == gArrays.end()) return;
  // The store leaves the table before any element is released. An element may be the last
  // reference to another array, whose destruction comes back into this function and changes the
  // table.
  ArrayStore s = std::move(it->second);
  gArrays.erase(it);
  if (!isReferenceElement(s.elementCode)) return;
  for (const ArraySlot& e : s.items) releaseElement(s.elementCode, e.ref);
}

// A reference element that may go into an array of `code`: nil, a live string for the
// string kinds, a live object otherwise, and for Date arrays a Date.
bool validElement(intptr_t code, void* e, const char* who) {
  if (!e) return true;
  Runtime* rt = runtime();
  if (isStringElement(code)) return rt->checkString(static_cast<REALstringStruct*>(e), who);
  ObjectHeader* h = rt->checkedHeader(static_cast<REALobjectStruct*>(e), who);
  if (!h) return false;
  if (code == kVarDate) {
    // Date and Object arrays share the procedures of ObjectKind, so the C type does not tell them
    // apart and the class is checked here. Without a "Date" class, every element but nil is
    // refused.
    const HostClass* date = rt->findClass("Date");
    if (!date || !h->cls->isSubclassOf(date)) {
      rt->fault(std::string(who) + ": an object of " + h->cls->name + " in a Date array");
      return false;
    }
  }
  return true;
}

// The element kinds, each with the C type its get and insert procedures use.
template <class T, intptr_t Code, intptr_t OtherCode = Code>
struct Kind {
  using Type = T;
  // One kind may serve two codes: ObjectKind accepts 9 and 7, while the others leave OtherCode
  // equal to Code.
  static bool holds(intptr_t code) { return code == Code || code == OtherCode; }
};
struct IntegerKind : Kind<intptr_t, kVarInteger> {
  static constexpr const char* name = "Integer";
};
struct Int64Kind : Kind<int64_t, kVarInt64> {
  static constexpr const char* name = "Int64";
};
struct SingleKind : Kind<float, kVarSingle> {
  static constexpr const char* name = "Single";
};
struct DoubleKind : Kind<double, kVarDouble> {
  static constexpr const char* name = "Double";
};
struct BooleanKind : Kind<signed char, kVarBoolean> {
  static constexpr const char* name = "Boolean";
};
struct ColorKind : Kind<uint32_t, kVarColor> {
  static constexpr const char* name = "Color";
};
struct StringKind : Kind<REALstringStruct*, kVarString> {
  static constexpr const char* name = "String";
};
// Has the same C type as StringKind but another code, so the String procedures do not accept a
// Text array.
struct TextKind : Kind<REALstringStruct*, kVarText> {
  static constexpr const char* name = "Text";
};
// Object arrays also serve Variant() and Date() arrays.
struct ObjectKind : Kind<REALobjectStruct*, kVarObject, kVarDate> {
  static constexpr const char* name = "Object";
};

// Fills the one field that belongs to the type and leaves the others zero or null; fromSlot must
// be used with the same type to read the value back.
template <class T>
ArraySlot toSlot(T value) {
  ArraySlot slot;
  if constexpr (std::is_pointer_v<T>) {
    slot.ref = value;
  } else if constexpr (std::is_floating_point_v<T>) {
    // A Single is widened to double, which is exact, so narrowing it in fromSlot gives the same
    // value.
    slot.real = value;
  } else if constexpr (std::is_same_v<T, signed char>) {
    // Every nonzero Boolean is stored as 1, so -1 reads back as 1.
    slot.integer = value ? 1 : 0;
  } else {
    // Color is unsigned, so 0xFFFFFFFF is stored as 4294967295 and not as -1.
    slot.integer = static_cast<int64_t>(value);
  }
  return slot;
}

template <class T>
T fromSlot(const ArraySlot& slot) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<T>(slot.ref);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(slot.real);
  } else {
    return static_cast<T>(slot.integer);
  }
}

std::string insertName(const char* kind) { return std::string(kind) + " array insert"; }
std::string getName(const char* kind) { return std::string(kind) + " array get"; }

void insertSlot(ArrayStore& s, intptr_t index, const ArraySlot& element, const char* who) {
  // An index equal to the size is allowed and appends: with 3 elements, 0 to 3 are accepted and
  // later elements move up by one.
  if (index < 0 || index > static_cast<intptr_t>(s.items.size())) {
    raiseHostException("OutOfBoundsException", "Insert index " + std::to_string(index) +
                                                   " is outside 0 to " +
                                                   std::to_string(s.items.size()));
    return;
  }
  // Check and retain come before the insertion, so a refused element leaves the array unchanged.
  // The caller keeps its own reference.
  if (isReferenceElement(s.elementCode)) {
    if (!validElement(s.elementCode, element.ref, who)) return;
    retainElement(s.elementCode, element.ref);
  }
  s.items.insert(s.items.begin() + index, element);
}

template <class K>
void insertElement(REALobjectStruct* array, intptr_t index, typename K::Type value) {
  // Built once for each kind; being static, its text stays valid for as long as a pointer to it is
  // in use.
  static const std::string who = insertName(K::name);
  VOQ_HOST_ENTRY(who.c_str()) return;
  ArrayStore* s = store(array, who.c_str());
  if (!s) return;
  if (!K::holds(s->elementCode)) {
    runtime()->fault(who + ": wrong element type for this array");
    return;
  }
  insertSlot(*s, index, toSlot(value), who.c_str());
}

// The getters of reference elements hand one reference to the caller.
template <class K>
typename K::Type getElement(REALobjectStruct* array, intptr_t index) {
  static const std::string who = getName(K::name);
  VOQ_HOST_ENTRY(who.c_str()) return {};
  ArrayStore* s = store(array, who.c_str());
  if (!s || !K::holds(s->elementCode)) return {};
  // Unlike an insert, the size itself is outside here. The message converts the size to signed
  // before subtracting, so an empty array reports "0 to -1" and not a huge number.
  if (index < 0 || index >= static_cast<intptr_t>(s->items.size())) {
    raiseHostException("OutOfBoundsException", "Index " + std::to_string(index) +
                                                   " is outside 0 to " +
                                                   std::to_string(intptr_t(s->items.size()) - 1));
    return {};
  }
  const ArraySlot& e = s->items[size_t(index)];
  // "" reaches a plug-in as nil, as a real host hands it.
  if (isStringElement(s->elementCode) &&
      Runtime::isEmptyString(static_cast<const REALstringStruct*>(e.ref)))
    return {};
  // The "" case has already returned, so no reference is taken for a string the caller sees as
  // nil.
  if (isReferenceElement(s->elementCode)) retainElement(s->elementCode, e.ref);
  return fromSlot<typename K::Type>(e);
}

// The procedures of one kind, and the entry points that hand them out.
struct Procedures {
  bool (*holds)(intptr_t code);
  void* get;
  void* insert;
};

template <class K>
constexpr Procedures proceduresOf() {
  return {&K::holds, reinterpret_cast<void*>(&getElement<K>),
          reinterpret_cast<void*>(&insertElement<K>)};
}

// No code belongs to two rows, so their order does not matter. The table also defines which
// element codes are valid, through elementCodeOfArrayType.
const Procedures kProcedures[] = {
    proceduresOf<IntegerKind>(), proceduresOf<Int64Kind>(),   proceduresOf<SingleKind>(),
    proceduresOf<DoubleKind>(),  proceduresOf<BooleanKind>(), proceduresOf<ColorKind>(),
    proceduresOf<StringKind>(),  proceduresOf<TextKind>(),    proceduresOf<ObjectKind>(),
};

const Procedures* proceduresFor(intptr_t code) {
  for (const Procedures& p : kProcedures)
    if (p.holds(code)) return &p;
  return nullptr;
}

// "Plugin<Kind>ArrayGetProc" and "...InsertProc": the procedure when the array holds
// that kind, else null.
template <EntryName Name, class K, bool Insert>
void* procedureEntry(REALobjectStruct* array) {
  VOQ_HOST_ENTRY(Name.text) return nullptr;
  // A null array gives null without a fault; a non-null pointer that is no array is recorded by
  // store().
  ArrayStore* s = array ? store(array, Name.text) : nullptr;
  if (!s || !K::holds(s->elementCode)) return nullptr;
  return Insert ? reinterpret_cast<void*>(&insertElement<K>)
                : reinterpret_cast<void*>(&getElement<K>);
}

// Rows of the table.
template <EntryName Name, class K, bool Insert>
EntryPoint procedureRow() {
  return {Name.text, procedureEntry<Name, K, Insert>};
}

// Bad types and bounds come back as null from makeArray, with no host exception raised here.
REALobjectStruct* RuntimeArrayCreateSingleDimBoundedArray(int32_t arrayType, intptr_t ubound) {
  VOQ_HOST_ENTRY("RuntimeArrayCreateSingleDimBoundedArray") return nullptr;
  return makeArray(arrayType, ubound);
}

// Gives the last index: 2 for three elements. An empty array gives -1, and so does anything that
// is not an array.
intptr_t RuntimeUBound(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("RuntimeUBound") return -1;
  if (!array) return -1;
  ArrayStore* s = store(array, "RuntimeUBound");
  return s ? static_cast<intptr_t>(s->items.size()) - 1 : -1;
}

// The procedures of whatever kind the array holds.
void* directProcedure(REALobjectStruct* array, bool insert, const char* who) {
  ArrayStore* s = array ? store(array, who) : nullptr;
  const Procedures* p = s ? proceduresFor(s->elementCode) : nullptr;
  if (!p) return nullptr;
  return insert ? p->insert : p->get;
}

void* RuntimeArrayDirectGetInsertProc(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("RuntimeArrayDirectGetInsertProc") return nullptr;
  return directProcedure(array, true, "RuntimeArrayDirectGetInsertProc");
}

void* RuntimeArrayDirectGetGetterProc(REALobjectStruct* array) {
  VOQ_HOST_ENTRY("RuntimeArrayDirectGetGetterProc") return nullptr;
  return directProcedure(array, false, "RuntimeArrayDirectGetGetterProc");
}

void registerClasses(Runtime& rt) {
  // Arrays are objects of a class that host code cannot name.
  gArrayClass = ClassBuilder(rt, "<array>").registerClass();
  // Without this hook the entry and its element references would outlive the array object.
  rt.setHooks(gArrayClass, ClassHooks{&destroyArray});
}

// In the rows of kinds, false goes with "GetProc" and true with "InsertProc"; name, kind and flag
// must be kept in step by hand.
const EntryPoint kEntries[] = {
    {"RuntimeArrayCreateSingleDimBoundedArray", RuntimeArrayCreateSingleDimBoundedArray},
    {"RuntimeUBound", RuntimeUBound},
    {"RuntimeArrayDirectGetInsertProc", RuntimeArrayDirectGetInsertProc},
    {"RuntimeArrayDirectGetGetterProc", RuntimeArrayDirectGetGetterProc},
    procedureRow<"PluginIntegerArrayGetProc", IntegerKind, false>(),
    procedureRow<"PluginIntegerArrayInsertProc", IntegerKind, true>(),
    procedureRow<"PluginInt64ArrayGetProc", Int64Kind, false>(),
    procedureRow<"PluginInt64ArrayInsertProc", Int64Kind, true>(),
    procedureRow<"PluginSingleArrayGetProc", SingleKind, false>(),
    procedureRow<"PluginSingleArrayInsertProc", SingleKind, true>(),
    procedureRow<"PluginDoubleArrayGetProc", DoubleKind, false>(),
    procedureRow<"PluginDoubleArrayInsertProc", DoubleKind, true>(),
    procedureRow<"PluginBooleanArrayGetProc", BooleanKind, false>(),
    procedureRow<"PluginBooleanArrayInsertProc", BooleanKind, true>(),
    procedureRow<"PluginColorArrayGetProc", ColorKind, false>(),
    procedureRow<"PluginColorArrayInsertProc", ColorKind, true>(),
    procedureRow<"PluginStringArrayGetProc", StringKind, false>(),
    procedureRow<"PluginStringArrayInsertProc", StringKind, true>(),
    procedureRow<"PluginTextArrayGetProc", TextKind, false>(),
    procedureRow<"PluginTextArrayInsertProc", TextKind, true>(),
    procedureRow<"PluginObjectArrayGetProc", ObjectKind, false>(),
    procedureRow<"PluginObjectArrayInsertProc", ObjectKind, true>(),
};

}  // namespace

intptr_t elementCodeOfArrayType(int32_t arrayType) {
  if (arrayType == kArrayOfStrings) return kVarString;
  if (arrayType == kArrayOfObjects) return kVarObject;
  // For example 4104 - 4096 = 8, a String. The result counts only if some kind holds it, so 4096
  // itself gives 0.
  intptr_t code = arrayType - kVarArray;
  return proceduresFor(code) ? code : 0;
}

// Must cover every code whose kind has a pointer type. A code left out would be stored without a
// reference being taken.
bool isReferenceElement(intptr_t code) {
  return isStringElement(code) || code == kVarObject || code == kVarDate;
}

REALobjectStruct* makeArray(int32_t arrayType, intptr_t ubound) {
  intptr_t code = elementCodeOfArrayType(arrayType);
  if (!code) return nullptr;
  // Checked before the object is created, so a refusal leaves nothing to release. Here -1 gives no
  // elements and 9 gives ten.
  if (ubound < -1 || ubound >= kMaxArrayElements) return nullptr;
  REALobjectStruct* obj = runtime()->newObject(gArrayClass);
  if (!obj) return nullptr;
  // The object counts as an array only once this entry exists.
  ArrayStore& s = gArrays[obj];
  s.elementCode = code;
  s.items.assign(static_cast<size_t>(ubound + 1), ArraySlot{});
  return obj;
}

bool isArray(REALobjectStruct* obj) { return store(obj, nullptr) != nullptr; }

intptr_t arrayElementCode(REALobjectStruct* obj) {
  ArrayStore* s = store(obj, nullptr);
  return s ? s->elementCode : 0;
}

// Copies the slots but takes no references, so the pointers in the copy hold only while the array
// or someone else keeps the elements alive.
std::vector<ArraySlot> arraySlots(REALobjectStruct* obj) {
  ArrayStore* s = store(obj, nullptr);
  return s ? s->items : std::vector<ArraySlot>{};
}

// The caller fills the field that fits the array's code. For value kinds the slot is stored as it
// comes, without the conversions of toSlot.
void arrayAppend(REALobjectStruct* array, const ArraySlot& element) {
  ArrayStore* s = store(array, "arrayAppend");
  if (!s) return;
  // The size as index is always within insertSlot's range, so what can still be refused is a
  // reference element.
  insertSlot(*s, static_cast<intptr_t>(s->items.size()), element, "arrayAppend");
}

const HostModule kArrayModule{.entries = kEntries, .setUp = registerClasses};

}  // namespace voqhost
