/*
 * Compiles uses of arrays, Ptr values and method setters into closures. Work happens in two
 * stages: while the program is compiled, argument counts and types are checked and errors go to
 * the Compiler; the Eval or Exec returned then does the work on a Machine. The closures capture
 * what they need by value, since the compile-time arguments are gone when they run. At run time
 * operands are evaluated before bounds are checked or elements and memory touched, because an
 * operand may call program code that changes the same array. Failures at that stage are raised as
 * host exceptions.
 */
#include "host/script/members.h"

#include <cstring>

#include "host/api/declarations.h"

#include "host/script/host_calls.h"
#include "host/script/operators.h"
#include "host/script/overloads.h"

namespace voqhost::script {

namespace {

using T = Type::Kind;

// With `end` the position just past the last element is allowed too, which insertion needs: for
// three items the limit is 3 instead of 2. For an empty array without `end` the limit is -1, so
// every index raises.
size_t checkedIndex(Machine& m, const ScriptArray& a, int64_t i, bool end, Location at) {
  int64_t limit = static_cast<int64_t>(a.items.size()) - (end ? 0 : 1);
  if (i < 0 || i > limit) {
    // Operands evaluated earlier may have moved m.at, so it is set back to this access before
    // raising.
    m.at = at;
    m.raise("OutOfBoundsException",
            "index " + std::to_string(i) + " is outside 0 to " + std::to_string(limit));
  }
  return static_cast<size_t>(i);
}

// Equality as IndexOf uses it. Unlike the "=" operator it answers false for unrelated kinds
// instead of raising, so a Variant array holding mixed values can be searched.
bool sameValue(Machine& m, const Datum& a, const Datum& b) {
  // Arrays match by reference, not by comparing their elements.
  if (a.kind() == Datum::Kind::Array || b.kind() == Datum::Kind::Array)
    return a.arrayRef() == b.arrayRef();
  if ((a.isNil() || a.kind() == Datum::Kind::Object) &&
      (b.isNil() || b.kind() == Datum::Kind::Object))
    return a.asObject().get() == b.asObject().get();
  // Must come before binary, which raises TypeMismatchException for a String against an Integer.
  // Numbers of different kinds still go through, so 1 matches 1.0.
  if (a.kind() != b.kind() && !(a.isNumber() && b.isNumber())) return false;
  // Strings are compared by the operator's rules, hence without regard to case: "ABC" is found
  // where "abc" is stored.
  return binary(m, "=", a, b).asBoolean();
}

struct PointerField {
  // The name a program writes after the Ptr, how the bytes there are interpreted, and how many of
  // them an integer field copies.
  const char* name;
  CType type;
  size_t size;
};

// Static storage matters here: the compiled closures keep pointers to these entries for as long as
// they exist.
const PointerField kPointerFields[] = {
    {"Byte", CType::UInt8, 1},    {"UInt8", CType::UInt8, 1},   {"Int8", CType::Int8, 1},
    {"UInt16", CType::UInt16, 2}, {"Int16", CType::Int16, 2},   {"UInt32", CType::UInt32, 4},
    {"Int32", CType::Int32, 4},   {"UInt64", CType::UInt64, 8}, {"Int64", CType::Int64, 8},
    {"Single", CType::Float, 4},  {"Double", CType::Double, 8},
};

// Finds the table entry for a member name. Checking for exactly one argument here is what lets
// both callers use args[0] without a test of their own.
const PointerField* pointerField(Compiler& c, const std::string& name, size_t args, Location at) {
  for (const PointerField& f : kPointerFields)
    if (sameName(f.name, name)) {
      if (args != 1) c.typeError(at, "Ptr." + std::string(f.name) + " takes one byte offset");
      return &f;
    }
  c.unknown(at, "Ptr has no member " + name);
}

// The type a read yields and a written value is coerced to. Integer fields keep their width and
// signedness in the type.
Type fieldType(const PointerField& f) {
  if (f.type == CType::Float) return Type::of(T::Single);
  if (f.type == CType::Double) return Type::of(T::Double);
  return Type::integer(f.type);
}

// The offset counts bytes whatever the field's width, so the second Int32 of a block is at offset
// 4. Callers evaluate their operands before this sets m.at, so a Nil Ptr is reported at the access
// itself.
char* address(Machine& m, const Datum& p, int64_t offset, Location at) {
  m.at = at;
  if (!p.asPointer()) m.raise("NilObjectException", "the Ptr is Nil");
  return static_cast<char*>(p.asPointer()) + offset;
}

}  // namespace

// Matches the lower-cased name against each member in turn; older names share a branch with the
// current ones. A returned type of Type() marks a member that gives no value. The mutating members
// edit through a local Datum, so they rely on a Datum sharing its ScriptArray, not copying it.
Compiled arrayMember(Compiler& c, Compiled array, const std::string& name,
                     std::vector<Compiled> args, Location at) {
  const Type element = *array.type.element;
  Eval a = std::move(array.eval);
  // Has to be called before arg, which indexes args without looking at its size.
  auto want = [&](size_t n) {
    if (args.size() != n)
      c.typeError(at, (name.empty() ? std::string("an array index") : name) + " takes " +
                          std::to_string(n) + " argument(s), found " + std::to_string(args.size()));
  };
  // Moves the argument out of args, so each position can be fetched once only.
  auto arg = [&](size_t i, const Type& t) {
    return c.coerce(std::move(args[i]), t, at, "argument " + std::to_string(i + 1)).eval;
  };
  std::string n = lowerCase(name);
  if (n.empty()) {
    want(1);
    Eval i = arg(0, Type::integer());
    // The index is evaluated before the size is read; if its expression shrinks the array, the
    // check sees the new size.
    return {element, [a, i, at](Machine& m) {
              Datum array = a(m);
              int64_t index = i(m).asInteger();
              ScriptArray& s = array.asArray();
              return s.items[checkedIndex(m, s, index, false, at)];
            }};
  }
  if (n == "lastindex" || n == "ubound" || n == "count") {
    want(0);
    // An empty array has Count 0 and LastIndex -1.
    int64_t delta = n == "count" ? 0 : -1;
    return {Type::integer(), [a, delta](Machine& m) {
              return Datum::integer(static_cast<int64_t>(a(m).asArray().items.size()) + delta);
            }};
  }
  if (n == "add" || n == "append") {
    want(1);
    Eval v = arg(0, element);
    return {Type(), [a, v](Machine& m) {
              Datum array = a(m);
              array.asArray().items.push_back(v(m));
              return Datum();
            }};
  }
  if (n == "addat" || n == "insert") {
    want(2);
    Eval i = arg(0, Type::integer());
    Eval v = arg(1, element);
    return {Type(), [a, i, v, at](Machine& m) {
              Datum array = a(m);
              int64_t index = i(m).asInteger();
              Datum value = v(m);
              ScriptArray& s = array.asArray();
              // An index equal to the size appends: with three items, 3 is accepted and 4 raises.
              s.items.insert(
                  s.items.begin() + static_cast<long>(checkedIndex(m, s, index, true, at)),
                  std::move(value));
              return Datum();
            }};
  }
  if (n == "removeat" || n == "remove") {
    want(1);
    Eval i = arg(0, Type::integer());
    return {Type(), [a, i, at](Machine& m) {
              Datum array = a(m);
              ScriptArray& s = array.asArray();
              // The index expression runs before checkedIndex reads s.items.size(), although s is
              // already bound.
              size_t index = checkedIndex(m, s, i(m).asInteger(), false, at);
              s.items.erase(s.items.begin() + static_cast<long>(index));
              return Datum();
            }};
  }
  if (n == "indexof") {
    want(1);
    Eval v = arg(0, element);
    return {Type::integer(), [a, v](Machine& m) {
              Datum array = a(m);
              Datum value = v(m);
              const auto& items = array.asArray().items;
              // The first match wins; -1 means that none was found.
              for (size_t i = 0; i < items.size(); ++i)
                if (sameValue(m, items[i], value)) return Datum::integer(static_cast<int64_t>(i));
              return Datum::integer(-1);
            }};
  }
  if (n == "pop") {
    want(0);
    return {element, [a, at](Machine& m) {
              Datum array = a(m);
              ScriptArray& s = array.asArray();
              // On an empty array this asks for index -1, so Pop raises OutOfBoundsException
              // instead of reaching pop_back.
              size_t index =
                  checkedIndex(m, s, static_cast<int64_t>(s.items.size()) - 1, false, at);
              Datum last = std::move(s.items[index]);
              s.items.pop_back();
              return last;
            }};
  }
  if (n == "removeall") {
    want(0);
    return {Type(), [a](Machine& m) {
              a(m).asArray().items.clear();
              return Datum();
            }};
  }
  // The argument is the new last index, not a count: 4 leaves five elements and -1 leaves none.
  // The range test comes before any change, so a refused resize keeps the array as it was.
  if (n == "resizeto") {
    want(1);
    Eval i = arg(0, Type::integer());
    return {Type(), [a, i, element, at](Machine& m) {
              Datum array = a(m);
              int64_t last = i(m).asInteger();
              m.at = at;
              if (last < -1 || last > (1 << 26))
                m.raise("OutOfBoundsException",
                        "cannot resize an array to " + std::to_string(last));
              ScriptArray& s = array.asArray();
              while (static_cast<int64_t>(s.items.size()) > last + 1) s.items.pop_back();
              // At most one of the two loops does anything. New places get a fresh zeroValue of
              // the element type.
              while (static_cast<int64_t>(s.items.size()) < last + 1)
                s.items.push_back(zeroValue(element));
              return Datum();
            }};
  }
  c.unknown(at, "an array has no member " + name);
}

// The statement form of indexing. The value is evaluated before the index is checked, so its side
// effects happen even when the store then raises.
Exec arrayStore(Compiler& c, Compiled array, std::vector<Compiled> args, Compiled value,
                Location at) {
  if (args.size() != 1) c.typeError(at, "an array index takes one argument");
  Eval a = std::move(array.eval);
  Eval i = c.coerce(std::move(args[0]), Type::integer(), at, "the array index").eval;
  Eval v = c.coerce(std::move(value), *array.type.element, at, "the array element").eval;
  return [a, i, v, at](Machine& m) {
    Datum target = a(m);
    int64_t index = i(m).asInteger();
    Datum d = v(m);
    ScriptArray& s = target.asArray();
    s.items[checkedIndex(m, s, index, false, at)] = std::move(d);
    return Flow::Next;
  };
}

Compiled pointerRead(Compiler& c, Compiled pointer, const std::string& name,
                     std::vector<Compiled> args, Location at) {
  // Looked up first because it also guarantees that args[0] exists.
  const PointerField* f = pointerField(c, name, args.size(), at);
  Eval p = std::move(pointer.eval);
  Eval o = c.coerce(std::move(args[0]), Type::integer(), at, "the byte offset").eval;
  return {fieldType(*f), [f, p, o, at](Machine& m) {
            Datum ptr = p(m);
            char* where = address(m, ptr, o(m).asInteger(), at);
            if (f->type == CType::Float) {
              // Copied with memcpy, since the byte offset need not be aligned for the type.
              float v;
              std::memcpy(&v, where, sizeof v);
              return Datum::single(v);
            }
            if (f->type == CType::Double) {
              double v;
              std::memcpy(&v, where, sizeof v);
              return Datum::real(v);
            }
            // Starts at zero so that bytes a narrow field does not fill are defined.
            // normalizeInteger then applies the field's width and sign.
            uint64_t raw = 0;
            std::memcpy(&raw, where, f->size);  // little-endian machine
            return Datum::integer(normalizeInteger(f->type, static_cast<int64_t>(raw)));
          }};
}

Exec pointerWrite(Compiler& c, Compiled pointer, const std::string& name,
                  std::vector<Compiled> args, Compiled value, Location at) {
  const PointerField* f = pointerField(c, name, args.size(), at);
  Eval p = std::move(pointer.eval);
  Eval o = c.coerce(std::move(args[0]), Type::integer(), at, "the byte offset").eval;
  Eval v = c.coerce(std::move(value), fieldType(*f), at, "Ptr." + std::string(f->name)).eval;
  return [f, p, o, v, at](Machine& m) {
    Datum ptr = p(m);
    int64_t offset = o(m).asInteger();
    Datum d = v(m);
    // Resolved last, so a Nil Ptr raises only after the offset and value have been evaluated.
    char* where = address(m, ptr, offset, at);
    if (f->type == CType::Float) {
      float x = static_cast<float>(d.asReal());
      std::memcpy(where, &x, sizeof x);
    } else if (f->type == CType::Double) {
      double x = d.asReal();
      std::memcpy(where, &x, sizeof x);
    } else {
      // The first bytes of raw are its low ones on a little-endian machine: 258 (0x0102) stored as
      // UInt16 writes 02, then 01.
      uint64_t raw = static_cast<uint64_t>(d.asInteger());
      std::memcpy(where, &raw, f->size);
    }
    return Flow::Next;
  };
}

// Picks the setter from the static types while compiling. If Variants leave several candidates,
// all of them travel in the HostCall. Arguments are passed on as evaluated, without coercion here.
Exec assignSetter(Compiler& c, Compiled object, const HostClass* cls, const std::string& name,
                  std::vector<Compiled> args, Compiled value, Location at) {
  std::vector<Type> types;
  for (const Compiled& a : args) types.push_back(a.type);
  std::string what = cls->name + "." + name;
  auto methods = methodsNamed(cls, name, false);
  // Tested apart from the overload choice, so an unknown name is not reported as a mismatch of
  // arguments.
  if (methods.empty()) c.unknown(at, cls->name + " has no method " + name);
  OverloadChoice choice = chooseOverload(methods, types, &value.type, what + " (assigned)");
  if (choice.best.empty()) c.typeError(at, choice.error);
  HostCall call{CallKind::Setter, cls, std::move(choice.best), what, at};
  Eval self = std::move(object.eval);
  std::vector<Eval> evals;
  for (Compiled& a : args) evals.push_back(std::move(a.eval));
  Eval v = std::move(value.eval);
  return [call, self, evals, v](Machine& m) {
    Datum o = self(m);
    std::vector<Datum> values;
    for (const Eval& e : evals) values.push_back(e(m));
    Datum assigned = v(m);
    callHost(m, call, o, std::move(values), &assigned);
    return Flow::Next;
  };
}

}  // namespace voqhost::script
