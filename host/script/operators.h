// The host language's operators: which operand types they take and what they give
// (checked when the program is compiled), and what they compute (when it runs; a
// Variant operand is dispatched on what it holds). Strings compare without regard to
// case, as the host compares them. And and Or on Booleans short-circuit (the
// compiler arranges that); on Integers they work bit by bit.
#pragma once

#include <optional>
#include <string>

#include "host/script/machine.h"

namespace voqhost::script {

// The result type, or nothing when the operator does not take these operands.
std::optional<Type> binaryType(const std::string& op, const Type& a, const Type& b);
std::optional<Type> unaryType(const std::string& op, const Type& a);

Datum binary(Machine& m, const std::string& op, const Datum& a, const Datum& b);
Datum unary(Machine& m, const std::string& op, const Datum& a);

// Case-insensitive comparison of UTF-8 texts: <0, 0, >0.
int compareText(const std::string& a, const std::string& b);

}  // namespace voqhost::script
