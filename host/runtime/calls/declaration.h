// Declaration texts of the host language: method and property signatures
// ("name(a as integer, b as double = 1.0) as NSImageVOQ", "Shared Function f() As
// String"), constants ("NSImageCacheDefault=0") and the C types host types map to.
// Keywords and type names are case-insensitive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voqhost {

// How a host type is passed to and returned from a plug-in function.
enum class CType {
  Void,
  IntPtr,  // Integer: pointer-width signed
  Int8,
  Int16,
  Int32,
  Int64,
  UInt8,
  UInt16,
  UInt32,
  UInt64,
  Float,  // Single
  Double,
  Bool,     // Boolean: signed char
  String,   // REALstringStruct*
  Object,   // REALobjectStruct*: classes, Variant, Object, arrays, MemoryBlock, ...
  Pointer,  // Ptr and the C string types
};
const char* cTypeName(CType type);
bool isIntegerType(CType t);
// Bytes a value of type `t` occupies in memory, as in an instance-data field.
size_t sizeOfType(CType t);
// Integers narrowed or widened to the width of `t`, as C converts them.
int64_t normalizeInteger(CType t, int64_t v);

struct TypeRef {
  std::string name;  // as written
  bool isArray = false;

  std::string canonical() const;  // lower case, "()" for arrays
  CType cType() const;
  // A class name rather than a scalar, String, Ptr, Variant or Object.
  bool isClassName() const;
};

// A literal: a default value or a constant's value.
struct Literal {
  enum class Kind { Nil, Integer, Double, String, Boolean };
  Kind kind = Kind::Nil;
  int64_t integer = 0;
  double real = 0;
  std::string text;  // string literals (without quotes)
  bool boolean = false;
  std::string source;  // as written
};

struct Parameter {
  std::string name;
  TypeRef type;
  bool byRef = false;
  bool assigns = false;
  bool paramArray = false;
  std::optional<Literal> defaultValue;
};

struct Declaration {
  std::string text;  // verbatim
  bool isShared = false;
  std::string name;
  std::vector<Parameter> params;
  std::optional<TypeRef> returnType;

  // "name(type,type)->type", lower case: two declarations name the same function
  // when their signatures are equal (parameter names and defaults do not count).
  std::string signature() const;
  std::string nameLower() const;
  // Parameters that must be given (those before the first default value).
  size_t requiredParams() const;
};

struct ConstantDeclaration {
  std::string text;
  std::string name;
  std::optional<TypeRef> type;
  Literal value;
};

template <class T>
struct Parsed {
  std::optional<T> value;
  std::string error;  // set when value is empty
  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  const T* operator->() const { return &*value; }
};

Parsed<Declaration> parseDeclaration(std::string_view text);
// A bare parameter list ("Year as Integer, Month as Integer = 1"): the form in which
// code asks for a constructor by its parameters. The result is named "Constructor"
// and has no result type.
Parsed<Declaration> parseParameterList(std::string_view text);
Parsed<ConstantDeclaration> parseConstant(std::string_view text);

// Case-insensitive comparison of identifiers, as the host language compares them.
bool sameName(std::string_view a, std::string_view b);
std::string lowerCase(std::string_view text);

}  // namespace voqhost
