/*
 * Converts program values to a wanted type, and carries them to the host's Values and back.
 * convert picks a case by the target type and leaves numeric targets to toInteger and toReal,
 * which read strings through valueOf; a pair that fits no case raises. toHost picks by the kind of
 * the value it is given, while fromHost also needs the declared type. Both recurse into array
 * elements. toHost notes the host arrays it makes in the caller's ArrayArguments, so readBack
 * belongs after the host call, to bring the callee's changes into the program's shared arrays.
 */
#include "host/script/conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/api/memory_blocks.h"

namespace voqhost::script {

namespace {

using K = Datum::Kind;

// Raising throws, and [[noreturn]] lets callers end a function or a switch case with this call,
// without a return or a fall through.
[[noreturn]] void mismatch(Machine& m, const Datum& v, const Type& to) {
  m.raise("TypeMismatchException",
          "a " + v.runtimeType().name() + " cannot be converted to " + to.name());
}

// A string without a number gives 0 instead of raising, since valueOf does; "12.9" gives 12.
int64_t toInteger(Machine& m, const Datum& v, const Type& to) {
  switch (v.kind()) {
    case K::Integer:
    case K::Boolean:
    case K::Color:
      return v.asInteger();
    case K::Single:
    case K::Double: {
      double d = v.asReal();
      // Casting a NaN, an infinity or a value outside int64_t's range is undefined in C++, so
      // these raise first. The limit lies just below 2^63, about 9.223e18.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) mismatch(m, v, to);
      return static_cast<int64_t>(d);  // toward zero
    }
    case K::String:
      return static_cast<int64_t>(valueOf(utf8Of(v.asString())));
    case K::Ptr:
      return static_cast<int64_t>(reinterpret_cast<intptr_t>(v.asPointer()));
    default:
      mismatch(m, v, to);
  }
}

// Booleans need their own test because isNumber leaves them out. Nil, Color and Ptr reach the
// mismatch.
double toReal(Machine& m, const Datum& v, const Type& to) {
  if (v.isNumber()) return v.asReal();
  if (v.kind() == K::String) return valueOf(utf8Of(v.asString()));
  if (v.kind() == K::Boolean) return v.asBoolean() ? 1 : 0;
  mismatch(m, v, to);
}

// A MemoryBlock's bytes as a string without an encoding.
HostString bytesOf(Machine& m, const HostObject& block) {
  return m.host.stringWithoutEncoding(block.bytes());
}

// The host's VarType of an array of `element` (4096 + the element's code); 0 for the
// element types the host's arrays do not hold (arrays of arrays, integers of other
// widths than Integer and Int64, Ptr).
intptr_t arrayTypeOf(const Type& element) {
  constexpr intptr_t kArray = 4096;
  using T = Type::Kind;
  switch (element.kind) {
    case T::Integer:
      return element.width == CType::IntPtr  ? kArray + 2
             : element.width == CType::Int64 ? kArray + 3
                                             : 0;
    case T::Single:
      return kArray + 4;
    case T::Double:
      return kArray + 5;
    case T::String:
      return kArray + 8;
    case T::Boolean:
      return kArray + 11;
    case T::Color:
      return kArray + 16;
    // These four share one code, 4096 + 9 = 4105, so a host array does not tell from its code
    // which class its elements have.
    case T::Variant:
    case T::Object:
    case T::Class:
    case T::Nil:
      return kArray + 9;
    default:
      return 0;
  }
}

// An element of a Variant array as the host's arrays hold it: objects as they are,
// scalars in a Variant box.
Value boxed(Machine& m, const Datum& item, Value v) {
  // The switch looks at the converted Value, but the colour test below needs the original item:
  // toHost turns Integer and Color alike into an integer Value.
  switch (v.kind()) {
    case Value::Kind::Nil:
    case Value::Kind::Object:
      return v;
    case Value::Kind::Pointer:
      m.raise("UnsupportedOperationException", "a Variant array passed to the host holds no Ptr");
    default:
      return Value(item.kind() == K::Color ? m.host.variant(v, 16) : m.host.variant(v));
  }
}

}  // namespace

std::string formatReal(double d) {
  char buffer[64];
  // 0.5 gives "0.5", 1234567.8 gives "1234568", and 12345678 goes over to an exponent,
  // "1.234568e+07".
  std::snprintf(buffer, sizeof buffer, "%.7g", d);
  return buffer;
}

std::string utf8Of(const HostString& s) {
  if (s.encoding() == kEncodingUTF8 || s.encoding() == kEncodingUnknown) return s.bytes();
  return s.utf8();
}

Datum newString(Machine& m, const std::string& utf8) { return Datum::string(m.host.string(utf8)); }

double valueOf(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  // Empty or blank text has to leave here, because substr throws for npos.
  if (i == std::string::npos) return 0;
  std::string rest = text.substr(i);
  // At least one character must follow the prefix. "&hFF" gives 255 and "&o17" gives 15; an
  // unknown letter as in "&x1" goes on to strtod, which finds no number and gives 0.
  if (rest.size() > 2 && rest[0] == '&') {
    char k = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[1])));
    int base = k == 'h' ? 16 : k == 'o' ? 8 : k == 'b' ? 2 : 0;
    if (base) return static_cast<double>(std::strtoull(rest.c_str() + 2, nullptr, base));
  }
  return std::strtod(rest.c_str(), nullptr);
}

std::string textOf(Machine& m, const Datum& v) {
  switch (v.kind()) {
    case K::Nil:
      return "";
    case K::Boolean:
      return v.asBoolean() ? "True" : "False";
    case K::Integer:
      return std::to_string(v.asInteger());
    case K::Single:
    case K::Double:
      return formatReal(v.asReal());
    case K::Color: {
      char buffer[16];
      // Padding to eight digits keeps a zero top byte visible: 0xFF0000 is written "&h00FF0000".
      std::snprintf(buffer, sizeof buffer, "&h%08X", v.asColor());
      return buffer;
    }
    case K::String:
      return utf8Of(v.asString());
    default:
      m.raise("TypeMismatchException", "a " + v.runtimeType().name() + " has no text");
  }
}

Datum convert(Machine& m, const Datum& v, const Type& to) {
  using T = Type::Kind;
  switch (to.kind) {
    case T::Variant:
    case T::Void:
      return v;
    case T::Boolean:
      if (v.kind() == K::Boolean) return v;
      // Any number other than zero is True, so 0.5 is True although it would be 0 as an Integer.
      if (v.isNumber()) return Datum::boolean(v.asReal() != 0);
      // Text other than "true" is False and does not raise, "1" and "yes" included.
      if (v.kind() == K::String) return Datum::boolean(sameName(utf8Of(v.asString()), "true"));
      mismatch(m, v, to);
    case T::Integer:
      // The value becomes a 64-bit integer first; the declared width is applied to that result.
      return Datum::integer(normalizeInteger(to.width, toInteger(m, v, to)));
    case T::Single:
      return Datum::single(static_cast<float>(toReal(m, v, to)));
    case T::Double:
      return Datum::real(toReal(m, v, to));
    case T::Color:
      if (v.kind() == K::Color) return v;
      // The cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
      return Datum::color(static_cast<uint32_t>(toInteger(m, v, to)));
    case T::String:
      if (v.kind() == K::String) return v;
      // This has to come before the next test, which turns away objects in general. Nil passes
      // both and becomes "" through textOf, where a Ptr raises.
      if (v.kind() == K::Object && v.asObject().isA("MemoryBlock"))
        return Datum::string(bytesOf(m, v.asObject()));
      if (v.kind() == K::Object || v.kind() == K::Array) mismatch(m, v, to);
      return newString(m, textOf(m, v));
    case T::Ptr:
      if (v.kind() == K::Ptr || v.isNil())
        return Datum::pointer(v.isNil() ? nullptr : v.asPointer());
      if (v.kind() == K::Integer)
        return Datum::pointer(reinterpret_cast<void*>(static_cast<intptr_t>(v.asInteger())));
      // A null address falls through to the mismatch. The resulting Datum holds the bare address
      // and no reference to the object, so it does not keep the block alive.
      if (v.kind() == K::Object)
        if (void* bytes = memoryBlockBytes(v.asObject())) return Datum::pointer(bytes);
      mismatch(m, v, to);
    case T::Nil:
    case T::Object:
      if (v.isNil() || v.kind() == K::Object) return v;
      mismatch(m, v, to);
    case T::Class:
      if (v.isNil()) return v;
      if (v.kind() == K::Object) {
        if (to.cls && v.asObject().hostClass()->isSubclassOf(to.cls)) return v;
        m.raise("IllegalCastException", "a " + v.asObject().className() + " is not a " + to.name());
      }
      // The string's bytes are taken as they are, whatever its encoding; the String case above
      // goes the opposite way.
      if (v.kind() == K::String && to.isClass("MemoryBlock"))
        return Datum::object(m.host.memoryBlock(v.asString().bytes()));
      mismatch(m, v, to);
    case T::Array:
      if (v.isNil()) return zeroValue(to);
      // Elements are not converted: the element types must be equal. The result shares the same
      // ScriptArray, so a change through one is seen through the other.
      if (v.kind() == K::Array && v.asArray().element == *to.element) return v;
      mismatch(m, v, to);
  }
  mismatch(m, v, to);
}

void ArrayArguments::readBack(Machine& m) {
  for (auto& [host, array] : passed) {
    // The new items are gathered aside and moved in at the end, so an exception during conversion
    // leaves the array's items as they were.
    std::vector<Datum> items;
    TypeRef element{array->element.name(), false};
    for (const Value& e : host.elements()) items.push_back(fromHost(m, e, element));
    array->items = std::move(items);
  }
}

// `param` does not influence the choice and is just handed down to the elements. That is why
// callHost and setProperty run convert first, to make the value's kind fit the declaration.
Value toHost(Machine& m, const Datum& v, const TypeRef& param, ArrayArguments& arrays) {
  switch (v.kind()) {
    case K::Nil:
      return Value();
    case K::Boolean:
      return Value(v.asBoolean());
    case K::Integer:
    case K::Color:
      return Value(static_cast<long long>(v.asInteger()));
    case K::Single:
      return Value(static_cast<float>(v.asReal()));
    case K::Double:
      return Value(v.asReal());
    case K::String:
      return Value(v.asString());
    case K::Ptr:
      return Value::pointer(v.asPointer());
    case K::Object:
      return Value(v.asObject());
    case K::Array: {
      const Type& element = v.asArray().element;
      const intptr_t code = arrayTypeOf(element);
      if (!code)
        m.raise("UnsupportedOperationException",
                "the host's arrays hold no " + element.name() + " elements");
      std::vector<Value> items;
      for (const Datum& item : v.asArray().items) {
        Value each = toHost(m, item, param, arrays);
        items.push_back(element.is(Type::Kind::Variant) ? boxed(m, item, std::move(each))
                                                        : std::move(each));
      }
      HostObject array = m.host.array(code, items);
      // The pair holds a reference to both arrays, which keeps them alive until the caller has
      // read them back. Empty arrays are noted too.
      arrays.passed.emplace_back(array, v.arrayRef());
      return Value(array);
    }
  }
  return Value();
}

Datum fromHost(Machine& m, const Value& v, const TypeRef& type) {
  Type t = typeOf(type);
  using T = Type::Kind;
  if (t.is(T::Array)) {
    auto array = std::make_shared<ScriptArray>();
    array->element = *t.element;
    // A Nil for a declared array becomes an empty array of that element type. Elements are read
    // with the array flag off, so the recursion does not take them for arrays again.
    if (!v.isNil()) {
      TypeRef element{type.name, false};
      for (const Value& e : v.object().elements()) array->items.push_back(fromHost(m, e, element));
    }
    return Datum::array(std::move(array));
  }
  switch (v.kind()) {
    case Value::Kind::Nil:
      return t.is(T::String) ? newString(m, "") : Datum();
    // Colours arrive as plain integers, as toHost sends them, so the declared type has to tell
    // them apart.
    case Value::Kind::Integer:
      return t.is(T::Color) ? Datum::color(static_cast<uint32_t>(v.integer()))
                            : Datum::integer(v.integer());
    case Value::Kind::Boolean:
      return Datum::boolean(v.rawBoolean() != 0);
    case Value::Kind::Single:
      return Datum::single(v.single());
    case Value::Kind::Double:
      return Datum::real(v.real());
    case Value::Kind::String:
      // A string Value can itself be nil; like a Nil for a declared String, it becomes "".
      return v.isNil() ? newString(m, "") : Datum::string(v.string());
    case Value::Kind::Pointer:
      return Datum::pointer(v.pointer());
    case Value::Kind::Object: {
      if (v.isNil()) return Datum();
      // A Variant result holding a scalar is the scalar.
      if (t.is(T::Variant) && v.object().isA("Variant")) {
        Value inner = m.host.unbox(v);
        // The inner value is not an object, so this second pass ends in one of the scalar cases
        // above.
        if (inner.kind() != Value::Kind::Object) return fromHost(m, inner, TypeRef{"Variant"});
      }
      return Datum::object(v.object());
    }
  }
  return Datum();
}

}  // namespace voqhost::script
