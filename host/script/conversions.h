// Conversions while a program runs: between the host language's types (the implicit
// ones the compiler allows, CType, and those out of a Variant), between program
// values and the Values of calls by declaration, and to text as Str and Print write it.
#pragma once

#include <string>
#include <vector>

#include "host/api/declarations.h"
#include "host/script/machine.h"

namespace voqhost::script {

// `value` as a `to`; raises TypeMismatchException (out of a Variant) or
// IllegalCastException (an object of another class) when it cannot be one.
Datum convert(Machine& m, const Datum& value, const Type& to);

// Str: Booleans as True/False, Doubles with up to 7 significant digits, colours as
// &hAARRGGBB; raises TypeMismatchException for objects and arrays.
std::string textOf(Machine& m, const Datum& value);
std::string formatReal(double d);
// Val: the number at the start of the text (after blanks), &h/&o/&b included; 0 when none.
double valueOf(const std::string& text);

// The text of a host string as UTF-8 (its bytes when it has no encoding).
std::string utf8Of(const HostString& s);
Datum newString(Machine& m, const std::string& utf8);

// Host arrays made for the arguments of one call, to be read back after it (the
// callee may change them).
struct ArrayArguments {
  std::vector<std::pair<HostObject, std::shared_ptr<ScriptArray>>> passed;
  void readBack(Machine& m);
};

// A program value as the argument for a parameter of type `param`.
Value toHost(Machine& m, const Datum& value, const TypeRef& param, ArrayArguments& arrays);
// A result (or property value) of declared type `type` as a program value.
Datum fromHost(Machine& m, const Value& value, const TypeRef& type);

}  // namespace voqhost::script
