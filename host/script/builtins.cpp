/*
 * Implements the script language's built-in functions as a table of names, argument limits and
 * compile functions. compileBuiltin finds the entry, checks the argument count and hands the
 * compiled arguments to the entry's function. That function fixes the types at compile time and
 * returns a closure that does the work when the program runs. Text functions work on UTF-8 and
 * count characters, not bytes, through characterStarts and characters. GetFolderItem and VarType
 * go through the host's own global functions instead of being computed here.
 */
#include "host/script/builtins.h"

#include <utf8proc.h>

#include <chrono>
#include <cstdlib>
#include <ostream>

#include "host/script/conversions.h"

namespace voqhost::script {

namespace {

using T = Type::Kind;
using Args = std::vector<Compiled>;

// One row of the table. compileBuiltin enforces minArgs and maxArgs before it calls compile, which
// is why the compile functions index a[0] without looking at the size first.
struct Builtin {
  const char* module;
  const char* name;
  size_t minArgs, maxArgs;
  Compiled (*compile)(Compiler&, Args&, Location);
};

Type str() { return Type::of(T::String); }
Type integer() { return Type::integer(); }

// The byte offsets at which the characters of UTF-8 text start (and the end).
std::vector<size_t> characterStarts(const std::string& s) {
  std::vector<size_t> starts;
  // A byte starts a character unless its top two bits are 10, the mark of a UTF-8 continuation
  // byte. The bytes 68 C3 A9 21 ("hé!") give the starts 0, 1 and 3.
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
  // The end offset makes the result one longer than the number of characters, so even empty text
  // gives one entry. Callers subtract 1 for a length and can use the entry after the last
  // character as an end.
  starts.push_back(s.size());
  return starts;
}

// Characters [first, first + count) of the text (0-based, clamped).
std::string characters(const std::string& s, int64_t first, int64_t count) {
  std::vector<size_t> starts = characterStarts(s);
  int64_t n = static_cast<int64_t>(starts.size()) - 1;
  if (first < 0) first = 0;
  if (first > n) first = n;
  // A negative count means everything up to the end. Callers for whom a negative count should mean
  // nothing have to turn it into 0 or return before they get here.
  if (count < 0 || first + count > n) count = n - first;
  return s.substr(starts[size_t(first)], starts[size_t(first + count)] - starts[size_t(first)]);
}

// Maps one code point to one code point, so the number of characters stays the same even where the
// number of bytes changes. inStr relies on this when it reports a position found in lowercased
// text.
std::string mapCase(const std::string& s, bool upper) {
  std::string out;
  utf8proc_ssize_t i = 0, n = static_cast<utf8proc_ssize_t>(s.size());
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  while (i < n) {
    utf8proc_int32_t cp;
    utf8proc_ssize_t len = utf8proc_iterate(bytes + i, n - i, &cp);
    if (len <= 0) {  // not UTF-8: the byte as it is
      out += s[size_t(i++)];
      continue;
    }
    cp = upper ? utf8proc_toupper(cp) : utf8proc_tolower(cp);
    // Four bytes are the longest UTF-8 encoding of a code point, and utf8proc_encode_char adds no
    // terminator, so the length it returns is needed for the append.
    utf8proc_uint8_t buffer[4];
    out.append(reinterpret_cast<char*>(buffer), size_t(utf8proc_encode_char(cp, buffer)));
    i += len;
  }
  return out;
}

// Each argument converted to its parameter type, evaluated in order.
std::vector<Eval> prepare(Compiler& c, Args& args, const std::vector<Type>& types, Location at,
                          const char* name) {
  std::vector<Eval> out;
  for (size_t i = 0; i < args.size(); ++i)
    out.push_back(c.coerce(std::move(args[i]), types[i], at,
                           "argument " + std::to_string(i + 1) + " of " + name)
                      .eval);
  return out;
}

// Counts from the first call, not from the start of the machine or program, because the static
// start is set when the function first runs. Microseconds and Ticks share this origin, and the
// steady clock keeps the count from jumping when the system time is changed.
double microsecondsNow() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<double>(
      duration_cast<std::chrono::microseconds>(steady_clock::now() - start).count());
}

// For functions that format a value of several types themselves and so cannot coerce to one
// parameter type. The check is made on the static type, so a bad argument stops compilation rather
// than the running program.
void requireScalar(Compiler& c, const Compiled& a, Location at, const char* name) {
  if (a.type.isObject() || a.type.is(T::Array) || a.type.is(T::Void) || a.type.is(T::Ptr))
    c.typeError(at, std::string(name) + " takes a number, Boolean, Color or String, found " +
                        a.type.name());
}

Compiled print(Compiler& c, Args& a, Location at) {
  requireScalar(c, a[0], at, "Print");
  Eval v = a[0].eval;
  return {Type(), [v](Machine& m) {
            Datum d = v(m);
            // Flushed on each call, so the line is out before the next statement runs.
            m.out << textOf(m, d) << '\n' << std::flush;
            return Datum();
          }};
}

// Declares a String parameter and leaves conversion to coerce, where Print takes the scalar as it
// is and formats it with textOf. It writes to m.err, so the log stays apart from the program's
// output.
Compiled debugLog(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str()}, at, "System.DebugLog");
  return {Type(), [e](Machine& m) {
            m.err << utf8Of(e[0](m).asString()) << '\n' << std::flush;
            return Datum();
          }};
}

Compiled strOf(Compiler& c, Args& a, Location at) {
  requireScalar(c, a[0], at, "Str");
  Eval v = a[0].eval;
  // Uses the same textOf as Print, so Str(x) and Print x show a value alike.
  return {str(), [v](Machine& m) { return newString(m, textOf(m, v(m))); }};
}

Compiled val(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str()}, at, "Val");
  return {Type::of(T::Double),
          [e](Machine& m) { return Datum::real(valueOf(utf8Of(e[0](m).asString()))); }};
}

Compiled len(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str()}, at, "Len");
  return {integer(), [e](Machine& m) {
            // The end entry is not a character, hence the 1 taken off; empty text gives 0.
            return Datum::integer(
                static_cast<int64_t>(characterStarts(utf8Of(e[0](m).asString())).size() - 1));
          }};
}

Compiled left(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str(), integer()}, at, "Left");
  return {str(), [e](Machine& m) {
            std::string s = utf8Of(e[0](m).asString());
            int64_t n = e[1](m).asInteger();
            // A negative n becomes 0 here because characters would read it as "to the end":
            // Left("abc", -1) is empty, not "abc".
            return newString(m, characters(s, 0, n < 0 ? 0 : n));
          }};
}

Compiled right(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str(), integer()}, at, "Right");
  return {str(), [e](Machine& m) {
            std::string s = utf8Of(e[0](m).asString());
            int64_t n = e[1](m).asInteger();
            int64_t total = static_cast<int64_t>(characterStarts(s).size()) - 1;
            if (n < 0) n = 0;
            // Keeps total - n from going below 0. For "héllo" and 2, total is 5, so characters
            // takes 2 from index 3 and gives "lo"; with 9 the whole text comes back.
            if (n > total) n = total;
            return newString(m, characters(s, total - n, n));
          }};
}

// Mid(s, start[, length]): start is 1-based.
Compiled mid(Compiler& c, Args& a, Location at) {
  std::vector<Type> types = {str(), integer(), integer()};
  // Cuts the parameter types to the arguments given, two or three. The size of e then tells the
  // closure whether a length was passed.
  types.resize(a.size());
  auto e = prepare(c, a, types, at, "Mid");
  return {str(), [e](Machine& m) {
            std::string s = utf8Of(e[0](m).asString());
            int64_t start = e[1](m).asInteger();
            // An omitted length becomes -1, which characters takes as "to the end". The next line
            // tells it apart from a negative length passed by the script, which gives empty text.
            int64_t count = e.size() > 2 ? e[2](m).asInteger() : -1;
            if (start < 1 || (e.size() > 2 && count < 0)) return newString(m, "");
            return newString(m, characters(s, start - 1, count));
          }};
}

// InStr(s, find): the 1-based position of the first match, ignoring case; 0 for none.
Compiled inStr(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str(), str()}, at, "InStr");
  return {integer(), [e](Machine& m) {
            // Both texts are lowercased, which makes the match ignore case. The byte offset found
            // belongs to the lowercased copy, so the characters before it must be counted in that
            // copy too.
            std::string s = mapCase(utf8Of(e[0](m).asString()), false);
            std::string f = mapCase(utf8Of(e[1](m).asString()), false);
            size_t at = s.find(f);
            // std::string::find places an empty search text at 0, which would come out as position
            // 1; it is reported as no match instead.
            if (at == std::string::npos || f.empty()) return Datum::integer(0);
            // The end entry supplies the 1 of a 1-based position. Finding "L" in "héllo" matches
            // at byte 3; the text before it, "hé", has the entries 0, 1 and 3, so the result is 3.
            return Datum::integer(static_cast<int64_t>(characterStarts(s.substr(0, at)).size()));
          }};
}

Compiled upper(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str()}, at, "Uppercase");
  return {str(),
          [e](Machine& m) { return newString(m, mapCase(utf8Of(e[0](m).asString()), true)); }};
}

Compiled lower(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str()}, at, "Lowercase");
  return {str(),
          [e](Machine& m) { return newString(m, mapCase(utf8Of(e[0](m).asString()), false)); }};
}

Compiled chr(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {integer()}, at, "Chr");
  return {str(), [e](Machine& m) {
            int64_t code = e[0](m).asInteger();
            utf8proc_uint8_t buffer[4];
            if (!utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(code)) || code > 0x10FFFF)
              m.raise("OutOfBoundsException", "Chr(" + std::to_string(code) + ") is no character");
            auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), buffer);
            // The length is passed because the buffer has no terminator: Chr(233) fills two bytes,
            // C3 A9.
            return newString(m, std::string(reinterpret_cast<char*>(buffer), size_t(n)));
          }};
}

Compiled asc(Compiler& c, Args& a, Location at) {
  auto e = prepare(c, a, {str()}, at, "Asc");
  return {integer(), [e](Machine& m) {
            std::string s = utf8Of(e[0](m).asString());
            utf8proc_int32_t cp = 0;
            if (s.empty()) return Datum::integer(0);
            // When the text does not begin with valid UTF-8, the result is the value of its first
            // byte. The cast to unsigned char keeps a byte such as E9 at 233 instead of a negative
            // number.
            if (utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                                 static_cast<utf8proc_ssize_t>(s.size()), &cp) <= 0)
              cp = static_cast<unsigned char>(s[0]);
            return Datum::integer(cp);
          }};
}

Compiled ubound(Compiler& c, Args& a, Location at) {
  if (!a[0].type.is(T::Array)) c.typeError(at, "Ubound takes an array, found " + a[0].type.name());
  Eval v = a[0].eval;
  return {integer(), [v](Machine& m) {
            // The last index, so an empty array gives -1 and a loop from 0 to Ubound does not run.
            return Datum::integer(static_cast<int64_t>(v(m).asArray().items.size()) - 1);
          }};
}

// RGB(red, green, blue[, alpha]): alpha 0 is opaque; each part is cut to 0...255.
Compiled rgb(Compiler& c, Args& a, Location at) {
  std::vector<Type> types(a.size(), integer());
  auto e = prepare(c, a, types, at, "RGB");
  return {Type::of(T::Color), [e](Machine& m) {
            // Starts at zero so that a call with three arguments leaves alpha at 0, which is
            // opaque.
            uint32_t parts[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < e.size(); ++i) {
              int64_t v = e[i](m).asInteger();
              // Cutting before the shifts below keeps a part from spilling into its neighbour's
              // byte. RGB(300, -5, 16) becomes 255, 0, 16 and is packed as 0x00FF0010.
              parts[i] = static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
            return Datum::color(parts[3] << 24 | parts[0] << 16 | parts[1] << 8 | parts[2]);
          }};
}

Compiled micro(Compiler&, Args&, Location) {
  return {Type::of(T::Double), [](Machine&) { return Datum::real(microsecondsNow()); }};
}

// Sixtieths of a second.
Compiled ticks(Compiler&, Args&, Location) {
  return {integer(), [](Machine&) {
            // Derived from the same clock as Microseconds: 2,500,000 microseconds are 150 ticks.
            // The fraction is dropped.
            return Datum::integer(static_cast<int64_t>(microsecondsNow() * 60 / 1000000));
          }};
}

Compiled endOfLine(Compiler&, Args&, Location) {
  return {str(), [](Machine& m) { return newString(m, "\n"); }};
}

Compiled quit(Compiler& c, Args& a, Location at) {
  std::vector<Type> types(a.size(), integer());
  auto e = prepare(c, a, types, at, "Quit");
  return {Type(), [e](Machine& m) -> Datum {
            // Leaves the program by throwing, so the statements after Quit do not run. Without an
            // argument the code is 0. The lambda names its return type because it has no return
            // statement to deduce it from.
            throw Stop{e.empty() ? 0 : static_cast<int>(e[0](m).asInteger())};
          }};
}

// GetFolderItem(path[, pathMode]): pathMode as GetTrueFolderItem's, native paths by default.
Compiled getFolderItem(Compiler& c, Args& a, Location at) {
  std::vector<Type> types = {str(), integer()};
  types.resize(a.size());
  auto e = prepare(c, a, types, at, "GetFolderItem");
  return {Type::ofClass(c.findClass("FolderItem")), [e, at](Machine& m) {
            Datum path = e[0](m);
            int64_t mode = e.size() > 1 ? e[1](m).asInteger() : 3;
            // Set after the arguments have run, since they may contain calls that set m.at to
            // their own place.
            m.at = at;
            Value item = m.host.callGlobal(
                "GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem",
                {Value(path.asString()), Value(static_cast<long long>(mode))});
            m.deliverHostException();
            return Datum::object(item.object());
          }};
}

Compiled varType(Compiler& c, Args& a, Location at) {
  (void)c;
  (void)at;
  Eval v = a[0].eval;
  return {integer(), [v, at](Machine& m) {
            Datum d = v(m);
            // Declared outside the toHost call so that it is still in scope while the host
            // function runs.
            ArrayArguments arrays;
            // Passed as a Variant, so the host decides the type code from the value it receives at
            // run time, not from the static type known here.
            Value arg = toHost(m, d, TypeRef{"Variant"}, arrays);
            m.at = at;
            Value r = m.host.callGlobal("VarType(value As Variant) As Integer", {arg});
            m.deliverHostException();
            return Datum::integer(r.integer());
          }};
}

// Microseconds and Ticks are listed twice, with and without the module, and share their compile
// functions. A new row needs limits that fit what its compile function reads from the arguments.
const Builtin kBuiltins[] = {
    {"", "Print", 1, 1, print},
    {"", "Str", 1, 1, strOf},
    {"", "Val", 1, 1, val},
    {"", "Len", 1, 1, len},
    {"", "Left", 2, 2, left},
    {"", "Right", 2, 2, right},
    {"", "Mid", 2, 3, mid},
    {"", "InStr", 2, 2, inStr},
    {"", "Uppercase", 1, 1, upper},
    {"", "Lowercase", 1, 1, lower},
    {"", "Chr", 1, 1, chr},
    {"", "Asc", 1, 1, asc},
    {"", "Ubound", 1, 1, ubound},
    {"", "RGB", 3, 4, rgb},
    {"", "Microseconds", 0, 0, micro},
    {"", "Ticks", 0, 0, ticks},
    {"", "EndOfLine", 0, 0, endOfLine},
    {"", "Quit", 0, 1, quit},
    {"", "GetFolderItem", 1, 2, getFolderItem},
    {"", "VarType", 1, 1, varType},
    {"System", "DebugLog", 1, 1, debugLog},
    {"System", "Microseconds", 0, 0, micro},
    {"System", "Ticks", 0, 0, ticks},
};

// Both parts must match under sameName, so DebugLog is found only with its module. The result
// points into the static table and stays valid.
const Builtin* find(const std::string& module, const std::string& name) {
  for (const Builtin& b : kBuiltins)
    if (sameName(b.module, module) && sameName(b.name, name)) return &b;
  return nullptr;
}

}  // namespace

bool isBuiltin(const std::string& module, const std::string& name) {
  return find(module, name) != nullptr;
}

// The name must be one for which isBuiltin is true, because the entry found is used directly. The
// arguments are taken by value so that the compile function can move them out.
Compiled compileBuiltin(Compiler& c, const std::string& module, const std::string& name,
                        std::vector<Compiled> args, Location at) {
  const Builtin* b = find(module, name);
  // Uses the table's spelling of the name, so messages show it the same way however the script
  // wrote it.
  std::string full = module.empty() ? b->name : std::string(module) + "." + b->name;
  if (args.size() < b->minArgs || args.size() > b->maxArgs) {
    // One number when the limits agree, a range otherwise: Mid with one argument reports "Mid
    // takes 2 to 3 argument(s), found 1".
    std::string wanted = b->minArgs == b->maxArgs
                             ? std::to_string(b->minArgs)
                             : std::to_string(b->minArgs) + " to " + std::to_string(b->maxArgs);
    c.typeError(at,
                full + " takes " + wanted + " argument(s), found " + std::to_string(args.size()));
  }
  // A call to a Sub has no value to pass on. Checking here covers the functions that use an
  // argument without coercing it, such as VarType.
  for (const Compiled& a : args)
    if (a.type.is(T::Void)) c.typeError(at, "an argument of " + full + " has no value");
  return b->compile(c, args, at);
}

}  // namespace voqhost::script
