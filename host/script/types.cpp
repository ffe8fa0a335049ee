/*
 * Builds the static types, compares and names them, and rates conversions between them. Names from
 * programs and from declarations both go through typeNamed(), which looks classes up in the host.
 * conversionCost() relies on operator== for exact matches and on the superclass chain for the
 * rest.
 */
#include "host/script/types.h"

#include "host/api/host.h"

namespace voqhost::script {

Type Type::integer(CType width) {
  Type t = of(Kind::Integer);
  t.width = width;
  return t;
}

Type Type::ofClass(const HostClass* cls, std::string name) {
  Type t = of(Kind::Class);
  t.cls = cls;
  // A registered class supplies its own spelling of the name; the given name is kept only when
  // there is no class.
  t.className = cls ? cls->name : std::move(name);
  return t;
}

Type Type::arrayOf(const Type& element) {
  Type t = of(Kind::Array);
  t.element = std::make_shared<const Type>(element);
  return t;
}

bool Type::isClass(const char* wanted) const {
  // Without a registered class the answer is false, even if className equals the wanted name.
  if (kind != Kind::Class || !cls) return false;
  for (const HostClass* c = cls; c; c = c->superclass)
    if (sameName(c->name, wanted)) return true;
  return false;
}

bool Type::operator==(const Type& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case Kind::Integer:
      return width == o.width;
    case Kind::Class:
      // Classes nobody registered all have a null cls, so the name must be compared too, or any
      // two of them would be equal.
      return cls == o.cls && sameName(className, o.className);
    case Kind::Array:
      // Compares the element types themselves, not the pointers, so separately built Integer()
      // types are equal. Both elements must be set, as arrayOf() does.
      return *element == *o.element;
    default:
      return true;
  }
}

std::string Type::name() const {
  switch (kind) {
    case Kind::Void:
      return "nothing";
    case Kind::Nil:
      return "Nil";
    case Kind::Boolean:
      return "Boolean";
    case Kind::Integer:
      switch (width) {
        case CType::Int8:
          return "Int8";
        case CType::Int16:
          return "Int16";
        case CType::Int32:
          return "Int32";
        case CType::Int64:
          return "Int64";
        case CType::UInt8:
          return "UInt8";
        case CType::UInt16:
          return "UInt16";
        case CType::UInt32:
          return "UInt32";
        case CType::UInt64:
          return "UInt64";
        default:
          return "Integer";
      }
    case Kind::Single:
      return "Single";
    case Kind::Double:
      return "Double";
    case Kind::Color:
      return "Color";
    case Kind::String:
      return "String";
    case Kind::Ptr:
      return "Ptr";
    case Kind::Variant:
      return "Variant";
    case Kind::Object:
      return "Object";
    case Kind::Class:
      return className;
    case Kind::Array:
      return element->name() + "()";
  }
  return "?";
}

Type typeNamed(const std::string& name, bool isArray) {
  TypeRef ref{name, false};
  Type t;
  std::string lower = lowerCase(name);
  if (lower == "variant")
    t = Type::of(Type::Kind::Variant);
  else if (lower == "object")
    t = Type::of(Type::Kind::Object);
  else if (lower == "color")
    t = Type::of(Type::Kind::Color);
  else {
    switch (ref.cType()) {
      case CType::Float:
        t = Type::of(Type::Kind::Single);
        break;
      case CType::Double:
        t = Type::of(Type::Kind::Double);
        break;
      case CType::Bool:
        t = Type::of(Type::Kind::Boolean);
        break;
      case CType::String:
        t = Type::of(Type::Kind::String);
        break;
      case CType::Pointer:
        t = Type::of(Type::Kind::Ptr);
        break;
      case CType::Object:
        // The lookup happens now: a class registered later does not fill in the null cls of a type
        // already made.
        t = Type::ofClass(Host::get().findClass(name), name);
        break;
      default:
        t = Type::integer(ref.cType());
        break;
    }
  }
  return isArray ? Type::arrayOf(t) : t;
}

Type typeOf(const TypeRef& ref) { return typeNamed(ref.name, ref.isArray); }

int conversionCost(const Type& from, const Type& to) {
  using K = Type::Kind;
  // This comes before the Variant test, so Variant to Variant costs 0 and not 4.
  if (from == to) return 0;
  if (from.kind == K::Variant) return 4;
  switch (to.kind) {
    case K::Variant:
      return from.kind == K::Void ? -1 : 5;
    case K::Integer:
      return from.kind == K::Integer ? 1 : -1;
    case K::Single:
    case K::Double:
      // An Int32 value costs 1 for another integer width, 2 for Double and 5 for Variant, so the
      // integer overload wins.
      if (from.kind == K::Integer) return 2;
      return from.kind == K::Single || from.kind == K::Double ? 1 : -1;
    case K::String:
      // The host turns a MemoryBlock into a String of its bytes.
      if (from.kind == K::Nil) return 3;
      return from.isClass("MemoryBlock") ? 3 : -1;
    case K::Ptr:
      if (from.kind == K::Nil || from.kind == K::Integer) return 3;
      return from.isClass("MemoryBlock") ? 3 : -1;
    case K::Object:
      return from.isObject() || from.kind == K::Array ? 1 : -1;
    case K::Class: {
      // Nil is tested before to.cls, so it also fits a class nobody registered.
      if (from.kind == K::Nil) return 1;
      if (!to.cls) return -1;
      if (to.isClass("MemoryBlock") && from.kind == K::String) return 3;
      if (from.kind != K::Class || !from.cls) return -1;
      // The cost is the distance up the chain: if A extends B and B extends C, passing an A costs
      // 1 for B and 2 for C, so the nearest class is preferred.
      int steps = 0;
      for (const HostClass* c = from.cls; c; c = c->superclass, ++steps)
        if (c == to.cls) return steps;
      return -1;
    }
    case K::Array:
      // Equal array types have already returned 0. Elements are not converted, so Integer() does
      // not fit Double().
      return from.kind == K::Nil ? 1 : -1;
    default:
      return -1;
  }
}

}  // namespace voqhost::script
