/*
 * Implements the operators twice: binaryType and unaryType decide from static types whether an
 * expression compiles and what it yields, while binary and unary compute it from the kinds the
 * operands hold at run time. The two halves must stay in step, since a result's kind has to match
 * the type promised for it. A Variant postpones the check, so a bad pairing then raises
 * TypeMismatchException. Operator names are expected in lower case, as the parser writes them.
 */
#include "host/script/operators.h"

#include <utf8proc.h>

#include <cmath>
#include <cstdlib>

#include "host/script/conversions.h"

namespace voqhost::script {

namespace {

using T = Type::Kind;
using K = Datum::Kind;

bool isComparison(const std::string& op) {
  return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

bool objectLike(const Type& t) { return t.isObject() || t.is(T::Variant); }

// Full Unicode case folding, which can change the length: "Straße" and "STRASSE" both become
// "strasse".
std::string folded(const std::string& s) {
  utf8proc_uint8_t* out = nullptr;
  utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                    static_cast<utf8proc_ssize_t>(s.size()), &out,
                                    static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD));
  // utf8proc leaves no buffer to free when it fails.
  if (n < 0) {
    // Not UTF-8: compare the bytes with ASCII case folded.
    std::string lower = s;
    // The cast to unsigned char is required: std::tolower is undefined for the negative values a
    // plain char may hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
  }
  std::string r(reinterpret_cast<char*>(out), static_cast<size_t>(n));
  // utf8proc_map allocates its result with malloc, so it is released with free once copied.
  std::free(out);
  return r;
}

Datum truth(bool b) { return Datum::boolean(b); }

// Turns a three-way result into the operator's answer. Kinds that have only equality pass 0 for
// equal and 1 for different.
bool compared(const std::string& op, int c) {
  if (op == "=") return c == 0;
  if (op == "<>") return c != 0;
  if (op == "<") return c < 0;
  if (op == ">") return c > 0;
  if (op == "<=") return c <= 0;
  return c >= 0;
}

// Never returns, so the branches that end in it need no result of their own.
[[noreturn]] void refuse(Machine& m, const std::string& op, const Datum& a, const Datum& b) {
  m.raise("TypeMismatchException", "the operator " + op + " does not take a " +
                                       a.runtimeType().name() + " and a " + b.runtimeType().name());
}

// Integer arithmetic is done on unsigned values and brought back here, because signed overflow is
// undefined in C++. 9223372036854775807 + 1 thus becomes -9223372036854775808.
int64_t wrap(uint64_t v) { return static_cast<int64_t>(v); }

}  // namespace

// Orders the folded texts byte by byte, which for UTF-8 is code point order, not a language's
// alphabetical order.
int compareText(const std::string& a, const std::string& b) {
  std::string fa = folded(a), fb = folded(b);
  return fa < fb ? -1 : fa > fb ? 1 : 0;
}

// The order of the tests matters: comparisons and logical operators treat a Variant in their own
// way before the general arithmetic rule for Variants applies.
std::optional<Type> binaryType(const std::string& op, const Type& a, const Type& b) {
  bool dynamic = a.is(T::Variant) || b.is(T::Variant);
  if (op == "is") {
    if (objectLike(a) && objectLike(b)) return Type::of(T::Boolean);
    return std::nullopt;
  }
  if (isComparison(op)) {
    // The answer is Boolean whatever the Variant holds, so only the pairing is left to run time.
    if (dynamic) return Type::of(T::Boolean);
    bool ok =
        (a.isNumeric() && b.isNumeric()) || (a.is(T::String) && b.is(T::String)) ||
        ((op == "=" || op == "<>") &&
         ((a.is(T::Boolean) && b.is(T::Boolean)) || (a.is(T::Color) && b.is(T::Color)) ||
          (a.is(T::Ptr) && (b.is(T::Ptr) || b.is(T::Nil))) || (a.isObject() && b.isObject())));
    if (ok) return Type::of(T::Boolean);
    return std::nullopt;
  }
  if (op == "and" || op == "or" || op == "xor") {
    if (a.is(T::Boolean) && b.is(T::Boolean)) return a;
    // Type::integer() is returned instead of an operand's type, so the result does not take on a
    // narrow width such as UInt8.
    if (a.is(T::Integer) && b.is(T::Integer)) return Type::integer();
    if (dynamic) return Type::of(T::Variant);
    return std::nullopt;
  }
  if (dynamic) {
    if (op == "+" || op == "-" || op == "*" || op == "/" || op == "\\" || op == "mod" || op == "^")
      return Type::of(T::Variant);
    return std::nullopt;
  }
  if (op == "+" && a.is(T::String) && b.is(T::String)) return a;
  if (!a.isNumeric() || !b.isNumeric()) return std::nullopt;
  // Division gives a Double even for two Integers: 6 / 3 is 2.0. The backslash is the integer
  // division.
  if (op == "/" || op == "^") return Type::of(T::Double);
  if (op == "\\" || op == "mod") {
    if (a.is(T::Integer) && b.is(T::Integer)) return Type::integer();
    return std::nullopt;
  }
  if (a.is(T::Integer) && b.is(T::Integer)) return Type::integer();
  // One Double makes the result Double; what remains has at least one Single, so Integer + Single
  // is Single. The end of binary follows the same rule.
  if (a.is(T::Double) || b.is(T::Double)) return Type::of(T::Double);
  return Type::of(T::Single);
}

// Negating a narrow integer gives a plain Integer, while Single, Double and Boolean keep their
// type.
std::optional<Type> unaryType(const std::string& op, const Type& a) {
  if (a.is(T::Variant)) return a;
  if (op == "-" && a.isNumeric()) return a.is(T::Integer) ? Type::integer() : a;
  if (op == "not" && (a.is(T::Boolean) || a.is(T::Integer)))
    return a.is(T::Integer) ? Type::integer() : a;
  return std::nullopt;
}

Datum binary(Machine& m, const std::string& op, const Datum& a, const Datum& b) {
  if (op == "is") {
    if ((a.isNil() || a.kind() == K::Object) && (b.isNil() || b.kind() == K::Object))
      return truth(a.asObject().get() == b.asObject().get());
    refuse(m, op, a, b);
  }
  if (isComparison(op)) {
    if (a.isNumber() && b.isNumber()) {
      double x = a.asReal(), y = b.asReal();
      // Integers are compared as integers because a double cannot tell all of them apart:
      // 9007199254740993 and 9007199254740992 convert to the same value.
      if (a.kind() == K::Integer && b.kind() == K::Integer)
        return truth(compared(op, a.asInteger() < b.asInteger()   ? -1
                                  : a.asInteger() > b.asInteger() ? 1
                                                                  : 0));
      return truth(compared(op, x < y ? -1 : x > y ? 1 : 0));
    }
    if (a.kind() == K::String && b.kind() == K::String)
      return truth(compared(op, compareText(utf8Of(a.asString()), utf8Of(b.asString()))));
    bool equality = op == "=" || op == "<>";
    if (equality && a.kind() == b.kind() && (a.kind() == K::Boolean || a.kind() == K::Color))
      return truth(compared(op, a.asInteger() == b.asInteger() ? 0 : 1));
    // One Ptr operand is enough, which lets a Ptr be compared with Nil as binaryType allows.
    if (equality && (a.kind() == K::Ptr || b.kind() == K::Ptr))
      return truth(compared(op, a.asPointer() == b.asPointer() ? 0 : 1));
    if (equality && (a.isNil() || a.kind() == K::Object) && (b.isNil() || b.kind() == K::Object))
      return truth(compared(op, a.asObject().get() == b.asObject().get() ? 0 : 1));
    refuse(m, op, a, b);
  }
  if (op == "and" || op == "or" || op == "xor") {
    if (a.kind() == K::Boolean && b.kind() == K::Boolean) {
      bool x = a.asBoolean(), y = b.asBoolean();
      return truth(op == "and" ? x && y : op == "or" ? x || y : x != y);
    }
    if (a.kind() == K::Integer && b.kind() == K::Integer) {
      int64_t x = a.asInteger(), y = b.asInteger();
      return Datum::integer(op == "and" ? x & y : op == "or" ? x | y : x ^ y);
    }
    refuse(m, op, a, b);
  }
  if (op == "+" && a.kind() == K::String && b.kind() == K::String) {
    const HostString &x = a.asString(), &y = b.asString();
    // Equal encodings are joined byte for byte and kept. Otherwise both sides are converted to
    // UTF-8 first, since joining their raw bytes would mix two encodings in one string.
    if (x.encoding() == y.encoding())
      return Datum::string(m.host.string(x.bytes() + y.bytes(), x.encoding()));
    return newString(m, utf8Of(x) + utf8Of(y));
  }
  if (!a.isNumber() || !b.isNumber()) refuse(m, op, a, b);
  bool integers = a.kind() == K::Integer && b.kind() == K::Integer;
  if (op == "\\" || op == "mod") {
    if (!integers) refuse(m, op, a, b);
    int64_t y = b.asInteger();
    if (y == 0) m.raise("RuntimeException", "Division by zero");
    int64_t x = a.asInteger();
    // The smallest integer divided by -1 overflows, which is undefined in C++ and can trap. Here
    // the quotient wraps back to the smallest integer and the remainder is 0.
    if (y == -1) return Datum::integer(op == "mod" ? 0 : wrap(0 - static_cast<uint64_t>(x)));
    return Datum::integer(op == "mod" ? x % y : x / y);
  }
  if (op == "/") return Datum::real(a.asReal() / b.asReal());
  if (op == "^") return Datum::real(std::pow(a.asReal(), b.asReal()));
  if (integers) {
    uint64_t x = static_cast<uint64_t>(a.asInteger()), y = static_cast<uint64_t>(b.asInteger());
    return Datum::integer(wrap(op == "+" ? x + y : op == "-" ? x - y : x * y));
  }
  double x = a.asReal(), y = b.asReal();
  // Computed in double even for Singles, then rounded to float once at the end.
  double r = op == "+" ? x + y : op == "-" ? x - y : x * y;
  bool single = (a.kind() == K::Single || a.kind() == K::Integer) &&
                (b.kind() == K::Single || b.kind() == K::Integer);
  return single ? Datum::single(static_cast<float>(r)) : Datum::real(r);
}

// Anything other than "-" is handled as "not": a Boolean is inverted, an Integer has its bits
// flipped, so Not 5 is -6.
Datum unary(Machine& m, const std::string& op, const Datum& a) {
  if (op == "-") {
    if (a.kind() == K::Integer)
      return Datum::integer(wrap(0 - static_cast<uint64_t>(a.asInteger())));
    if (a.kind() == K::Single) return Datum::single(static_cast<float>(-a.asReal()));
    if (a.kind() == K::Double) return Datum::real(-a.asReal());
  } else {
    if (a.kind() == K::Boolean) return truth(!a.asBoolean());
    if (a.kind() == K::Integer) return Datum::integer(~a.asInteger());
  }
  m.raise("TypeMismatchException",
          "the operator " + op + " does not take a " + a.runtimeType().name());
}

}  // namespace voqhost::script
