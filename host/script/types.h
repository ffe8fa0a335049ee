// The static types of host programs: the host language's scalars, Variant, Object,
// the registered classes and arrays of any of them. Declarations of the loaded
// plug-ins are read into these types (typeOf).
#pragma once

#include <memory>
#include <string>

#include "host/api/declarations.h"
#include "host/api/host.h"

namespace voqhost::script {

struct Type {
  enum class Kind {
    Void,  // a Sub's result
    Nil,   // the type of Nil
    Boolean,
    Integer,
    Single,
    Double,
    Color,
    String,
    Ptr,
    Variant,
    Object,  // any object
    Class,   // an object of `cls` or a subclass
    Array,
  };
  Kind kind = Kind::Void;
  CType width = CType::IntPtr;          // Integer: which integer type
  const HostClass* cls = nullptr;       // Class; null for a class nobody registered
  std::string className;                // Class: as declared
  std::shared_ptr<const Type> element;  // Array

  static Type of(Kind k) {
    Type t;
    t.kind = k;
    return t;
  }
  static Type integer(CType width = CType::IntPtr);
  static Type ofClass(const HostClass* cls, std::string name = {});
  static Type arrayOf(const Type& element);

  bool is(Kind k) const { return kind == k; }
  bool isNumeric() const {
    return kind == Kind::Integer || kind == Kind::Single || kind == Kind::Double;
  }
  // Class, Object or Nil: held as a host object reference.
  bool isObject() const { return kind == Kind::Class || kind == Kind::Object || kind == Kind::Nil; }
  // A class type whose class (or a superclass) is named `name`.
  bool isClass(const char* name) const;
  bool operator==(const Type& other) const;
  std::string name() const;  // "Integer", "NSImageVOQ", "String()"
};

// A type as a declaration names it; unknown names become classes nobody registered.
Type typeOf(const TypeRef& ref);
// A type named in a program; null `cls` with kind Class when the name is unknown.
Type typeNamed(const std::string& name, bool isArray);

// How well a value of type `from` fits where `to` is wanted, for choosing between
// overloads: 0 exactly, higher for conversions, -1 not at all. `Variant` values fit
// everywhere (decided when the program runs).
int conversionCost(const Type& from, const Type& to);

}  // namespace voqhost::script
