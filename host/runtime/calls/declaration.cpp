/*
 * Parses the host language's declaration texts (methods, constructor parameter lists, constants)
 * by recursive descent and maps their type names to C types. One Cursor moves over the text, and
 * the parse helpers share it, each consuming what it recognises. Helpers report failure through an
 * error string; the public parsers add the source text to it and return it in Parsed, whose value
 * is set only on success. Keywords and type names compare without regard to case, through sameName
 * and lowerCase.
 */
#include "host/runtime/calls/declaration.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace voqhost {

namespace {

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A small cursor over a declaration text.
class Cursor {
 public:
  // Keeps a view and no copy, so the text must outlive the cursor.
  explicit Cursor(std::string_view text) : text_(text) {}

  void skipBlanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  // '\0' stands for the end of the text, so take() fails there for the punctuation the parsers ask
  // for.
  char peek() {
    skipBlanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // An identifier; with dots allowed, a dotted name (module.Class).
  std::string identifier(bool dotted = false) {
    skipBlanks();
    size_t start = pos_;
    // Only blanks are consumed when no identifier starts here; callers test for the empty result.
    if (pos_ >= text_.size() || !isIdentStart(text_[pos_])) return {};
    // A dot belongs to the name only when an identifier can start after it: "picture.handletype"
    // is one name, while a trailing dot stays unread for the next step to reject.
    while (pos_ < text_.size() &&
           (isIdentChar(text_[pos_]) || (dotted && text_[pos_] == '.' && pos_ + 1 < text_.size() &&
                                         isIdentStart(text_[pos_ + 1]))))
      ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }
  // The next word if it is the keyword (case-insensitive, whole word), consumed.
  bool keyword(std::string_view word) {
    skipBlanks();
    // Reads a whole identifier and steps back on a mismatch, so a name like "asset" is not cut
    // after "as".
    size_t save = pos_;
    std::string found = identifier();
    if (!found.empty() && sameName(found, word)) return true;
    pos_ = save;
    return false;
  }
  // Raw text up to a top-level ',' or ')' (string literals may hold both).
  std::string literalText() {
    skipBlanks();
    size_t start = pos_;
    bool inString = false;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (inString) {
        // A doubled quote is an escaped quote and keeps the string open. In "a"",b" the comma is
        // therefore still text, and only the last quote ends the string.
        if (c == '"') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"')
            ++pos_;
          else
            inString = false;
        }
      } else if (c == '"') {
        inString = true;
      } else if (c == ',' || c == ')') {
        break;
      }
      ++pos_;
    }
    std::string raw(text_.substr(start, pos_ - start));
    while (!raw.empty() && std::isspace(static_cast<unsigned char>(raw.back()))) raw.pop_back();
    return raw;
  }
  // Takes all that is left, commas and parentheses included, for constants, whose value runs to
  // the end of the text.
  std::string rest() {
    skipBlanks();
    std::string raw(text_.substr(pos_));
    pos_ = text_.size();
    while (!raw.empty() && std::isspace(static_cast<unsigned char>(raw.back()))) raw.pop_back();
    return raw;
  }
  size_t position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Takes an optional sign, then decimal digits or digits after &h, &o or &b. Anything else gives an
// empty optional, on which parseLiteral goes on to try a floating-point reading.
std::optional<int64_t> parseInteger(const std::string& s) {
  std::string body = s;
  bool negative = false;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
    negative = body[0] == '-';
    body.erase(0, 1);
  }
  int base = 10;
  // A bare prefix such as "&h" is too short to enter here and fails as a decimal below.
  if (body.size() > 2 && body[0] == '&') {
    char b = static_cast<char>(std::tolower(static_cast<unsigned char>(body[1])));
    base = b == 'h' ? 16 : b == 'o' ? 8 : b == 'b' ? 2 : 0;
    if (base == 0) return std::nullopt;
    body.erase(0, 2);
  }
  if (body.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  unsigned long long magnitude = std::strtoull(body.c_str(), &end, base);
  // strtoull itself skips blanks and accepts a sign, so the first character must be alphanumeric:
  // "--5" arrives here as "-5" and is refused.
  if (errno != 0 || *end != '\0' || !std::isalnum(static_cast<unsigned char>(body[0])))
    return std::nullopt;
  // Hexadecimal literals name bit patterns: &hFFFFFFFF is all ones of 32 bits.
  if (negative) {
    // The magnitude may exceed INT64_MAX by one, because INT64_MIN has no positive counterpart.
    // Negating in unsigned arithmetic avoids signed overflow: 5 becomes 2^64 - 5, which converts
    // to -5.
    if (magnitude > static_cast<unsigned long long>(INT64_MAX) + 1) return std::nullopt;
    return static_cast<int64_t>(0 - magnitude);
  }
  // A decimal past INT64_MAX is refused, and parseLiteral then reads it as a double. A prefixed
  // literal keeps its bits instead, so &hFFFFFFFFFFFFFFFF becomes -1.
  if (base == 10 && magnitude > static_cast<unsigned long long>(INT64_MAX)) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

// The order of the attempts decides the kind: integers are tried before doubles, so "3" is an
// Integer and "3.0" a Double.
std::optional<Literal> parseLiteral(const std::string& raw) {
  Literal lit;
  lit.source = raw;
  if (raw.empty()) return std::nullopt;
  if (sameName(raw, "nil")) return lit;
  if (sameName(raw, "true") || sameName(raw, "false")) {
    lit.kind = Literal::Kind::Boolean;
    lit.boolean = sameName(raw, "true");
    return lit;
  }
  if (raw.front() == '"') {
    if (raw.size() < 2 || raw.back() != '"') return std::nullopt;
    std::string text;
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
      if (raw[i] == '"') {
        // The closing quote must not serve as the second half of a pair, hence the bound i + 2.
        // Three quotes in a row are refused, while four give a text of one quote.
        if (i + 2 < raw.size() && raw[i + 1] == '"') {
          text += '"';
          ++i;
          continue;
        }
        return std::nullopt;  // a lone quote inside the literal
      }
      text += raw[i];
    }
    lit.kind = Literal::Kind::String;
    lit.text = std::move(text);
    return lit;
  }
  if (auto i = parseInteger(raw)) {
    lit.kind = Literal::Kind::Integer;
    lit.integer = *i;
    // An integer literal carries its value in both forms; a Double literal sets only real.
    lit.real = static_cast<double>(*i);
    return lit;
  }
  errno = 0;
  char* end = nullptr;
  double d = std::strtod(raw.c_str(), &end);
  bool numeric = !raw.empty() && (std::isdigit(static_cast<unsigned char>(raw[0])) ||
                                  raw[0] == '-' || raw[0] == '+' || raw[0] == '.');
  if (numeric && errno == 0 && *end == '\0') {
    lit.kind = Literal::Kind::Double;
    lit.real = d;
    return lit;
  }
  return std::nullopt;
}

// Type after "as": a (dotted) name, optionally followed by "()".
bool parseType(Cursor& c, TypeRef& type, std::string& error) {
  type.name = c.identifier(true);
  if (type.name.empty()) {
    error = "type name expected";
    return false;
  }
  if (c.take('(')) {
    if (!c.take(')')) {
      error = "')' expected after '(' in an array type";
      return false;
    }
    type.isArray = true;
  }
  return true;
}

bool parseParameter(Cursor& c, Parameter& p, std::string& error) {
  // Modifiers may come in any order and may repeat. ByVal and Optional are accepted but not
  // recorded: without ByRef the flag stays unset, and a default value is what makes a parameter
  // optional. A modifier word cannot be a parameter's name, since this loop consumes it first.
  for (;;) {
    if (c.keyword("byref"))
      p.byRef = true;
    else if (c.keyword("byval"))
      continue;
    else if (c.keyword("assigns"))
      p.assigns = true;
    else if (c.keyword("paramarray"))
      p.paramArray = true;
    else if (c.keyword("optional"))
      continue;
    else
      break;
  }
  p.name = c.identifier();
  if (p.name.empty()) {
    error = "parameter name expected";
    return false;
  }
  bool nameIsArray = false;
  if (c.peek() == '(') {
    c.take('(');
    if (!c.take(')')) {
      error = "')' expected after parameter " + p.name;
      return false;
    }
    nameIsArray = true;
  }
  if (!c.keyword("as")) {
    error = "'as' expected after parameter " + p.name;
    return false;
  }
  if (!parseType(c, p.type, error)) return false;
  // The array mark may follow the name or the type, "a() as Integer" or "a as Integer()", but not
  // both.
  if (nameIsArray) {
    if (p.type.isArray) {
      error = "parameter " + p.name + " is an array twice";
      return false;
    }
    p.type.isArray = true;
  }
  // ParamArray implies an array even without the mark: "ParamArray v as Variant" is stored with
  // the type Variant().
  if (p.paramArray) p.type.isArray = true;
  if (c.take('=')) {
    // The ',' or ')' that ends the value stays unread, because the caller needs it to tell whether
    // another parameter follows.
    std::string raw = c.literalText();
    auto lit = parseLiteral(raw);
    if (!lit) {
      error = "bad default value '" + raw + "' for parameter " + p.name;
      return false;
    }
    p.defaultValue = *lit;
  }
  return true;
}

// Keys must be lower case, since TypeRef::cType lowers a name before looking it up. A name absent
// from the table counts as an object type there, so a misspelt scalar parses without an error and
// is passed as an object.
const std::map<std::string, CType, std::less<>>& scalarTypes() {
  static const std::map<std::string, CType, std::less<>> table = {
      {"integer", CType::IntPtr},  {"int8", CType::Int8},       {"int16", CType::Int16},
      {"short", CType::Int16},     {"int32", CType::Int32},     {"int64", CType::Int64},
      {"uint8", CType::UInt8},     {"byte", CType::UInt8},      {"uint16", CType::UInt16},
      {"uint32", CType::UInt32},   {"uint64", CType::UInt64},   {"uinteger", CType::UInt64},
      {"color", CType::UInt32},    {"currency", CType::Int64},  {"single", CType::Float},
      {"double", CType::Double},   {"boolean", CType::Bool},    {"string", CType::String},
      {"ptr", CType::Pointer},     {"cstring", CType::Pointer}, {"wstring", CType::Pointer},
      {"pstring", CType::Pointer},
      // Enumerations of the host's classes pass as their Integer values.
      {"picture.handletype", CType::IntPtr},
  };
  return table;
}

}  // namespace

const char* cTypeName(CType type) {
  switch (type) {
    case CType::Void:
      return "void";
    case CType::IntPtr:
      return "intptr_t";
    case CType::Int8:
      return "int8_t";
    case CType::Int16:
      return "int16_t";
    case CType::Int32:
      return "int32_t";
    case CType::Int64:
      return "int64_t";
    case CType::UInt8:
      return "uint8_t";
    case CType::UInt16:
      return "uint16_t";
    case CType::UInt32:
      return "uint32_t";
    case CType::UInt64:
      return "uint64_t";
    case CType::Float:
      return "float";
    case CType::Double:
      return "double";
    case CType::Bool:
      return "signed char";
    case CType::String:
      return "REALstringStruct*";
    case CType::Object:
      return "REALobjectStruct*";
    case CType::Pointer:
      return "void*";
  }
  return "?";
}

// Bool is left out, although normalizeInteger narrows it as well.
bool isIntegerType(CType t) {
  switch (t) {
    case CType::IntPtr:
    case CType::Int8:
    case CType::Int16:
    case CType::Int32:
    case CType::Int64:
    case CType::UInt8:
    case CType::UInt16:
    case CType::UInt32:
    case CType::UInt64:
      return true;
    default:
      return false;
  }
}

size_t sizeOfType(CType t) {
  switch (t) {
    case CType::Void:
      return 0;
    case CType::Int8:
    case CType::UInt8:
      return sizeof(int8_t);
    case CType::Bool:
      return sizeof(signed char);
    case CType::Int16:
    case CType::UInt16:
      return sizeof(int16_t);
    case CType::Int32:
    case CType::UInt32:
      return sizeof(int32_t);
    case CType::Float:
      return sizeof(float);
    case CType::Int64:
    case CType::UInt64:
      return sizeof(int64_t);
    case CType::Double:
      return sizeof(double);
    case CType::IntPtr:
      return sizeof(intptr_t);
    case CType::String:
    case CType::Object:
    case CType::Pointer:
      return sizeof(void*);
  }
  return 0;
}

// Narrows v to the width of the type as a C conversion does: 300 as UInt8 gives 44, and 200 as
// Int8 gives -56. IntPtr and the 64-bit types come back unchanged, so a UInt64 above INT64_MAX
// still shows as a negative int64_t.
int64_t normalizeInteger(CType t, int64_t v) {
  switch (t) {
    case CType::Int8:
      return static_cast<int8_t>(v);
    case CType::Int16:
      return static_cast<int16_t>(v);
    case CType::Int32:
      return static_cast<int32_t>(v);
    case CType::UInt8:
      return static_cast<uint8_t>(v);
    case CType::UInt16:
      return static_cast<uint16_t>(v);
    case CType::UInt32:
      return static_cast<uint32_t>(v);
    case CType::Bool:
      return static_cast<signed char>(v);
    default:
      return v;
  }
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  // tolower is defined only for EOF and values of unsigned char, so a byte that is negative as a
  // plain char has to be cast first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string TypeRef::canonical() const { return lowerCase(name) + (isArray ? "()" : ""); }

CType TypeRef::cType() const {
  // Arrays are passed as objects whatever their elements are, so this comes before the lookup:
  // Integer() is an Object, not an IntPtr.
  if (isArray) return CType::Object;
  auto it = scalarTypes().find(lowerCase(name));
  return it == scalarTypes().end() ? CType::Object : it->second;
}

bool TypeRef::isClassName() const {
  if (isArray || cType() != CType::Object) return false;
  // Both of these also map to CType::Object but name no particular class.
  return !sameName(name, "variant") && !sameName(name, "object");
}

std::string Declaration::nameLower() const { return lowerCase(name); }

// Builds a normal form for comparing: "Function Add(a as Integer, ByRef b as String) as Double"
// gives "add(integer,byref string)->double". Parameter names, default values, and the Shared,
// Assigns and ParamArray marks leave no trace, so declarations differing only in those have equal
// signatures.
std::string Declaration::signature() const {
  std::string s = lowerCase(name) + "(";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) s += ",";
    if (params[i].byRef) s += "byref ";
    s += params[i].type.canonical();
  }
  s += ")";
  if (returnType) s += "->" + returnType->canonical();
  return s;
}

// Counts the leading parameters up to the first one with a default or a ParamArray: "(a as
// Integer, b as Integer = 1)" gives 1.
size_t Declaration::requiredParams() const {
  size_t n = 0;
  while (n < params.size() && !params[n].defaultValue && !params[n].paramArray) ++n;
  return n;
}

namespace {

// Defaults only at the end, except an Assigns parameter which is always last.
std::string checkParameterOrder(const std::vector<Parameter>& params) {
  // The result is an error text, empty when the order is right. ParamArray shares the exemption of
  // Assigns and may follow a parameter with a default.
  bool sawDefault = false;
  for (size_t i = 0; i < params.size(); ++i) {
    const Parameter& p = params[i];
    if (p.assigns && i + 1 != params.size()) return "Assigns parameter not last";
    if (p.paramArray && i + 1 != params.size()) return "ParamArray parameter not last";
    if (p.defaultValue)
      sawDefault = true;
    else if (sawDefault && !p.assigns && !p.paramArray)
      return "parameter " + p.name + " without default after one with a default";
  }
  return {};
}

}  // namespace

// Accepts an optional Shared, an optional Function or Sub, a name, an optional parameter list and
// an optional "as" type. Function demands the result type and Sub forbids it; without either word
// it may be given or left out.
Parsed<Declaration> parseDeclaration(std::string_view text) {
  Parsed<Declaration> result;
  Declaration d;
  d.text = std::string(text);
  Cursor c(text);
  std::string error;
  auto fail = [&](std::string why) {
    result.error = why + " in \"" + std::string(text) + "\"";
    return result;
  };

  if (c.keyword("shared")) d.isShared = true;
  bool isSub = false, isFunction = false;
  if (c.keyword("function"))
    isFunction = true;
  else if (c.keyword("sub"))
    isSub = true;
  d.name = c.identifier();
  if (d.name.empty()) return fail("name expected");
  if (c.take('(')) {
    // The empty list is handled apart so that the loop can demand a parameter after each comma:
    // "f(a as Integer,)" fails with "parameter name expected".
    if (!c.take(')')) {
      for (;;) {
        Parameter p;
        if (!parseParameter(c, p, error)) return fail(error);
        d.params.push_back(std::move(p));
        if (c.take(',')) continue;
        if (c.take(')')) break;
        return fail("',' or ')' expected");
      }
    }
  }
  if (c.keyword("as")) {
    if (isSub) return fail("a Sub has no result type");
    TypeRef t;
    if (!parseType(c, t, error)) return fail(error);
    d.returnType = t;
  } else if (isFunction) {
    return fail("a Function needs a result type");
  }
  // Leftover text is an error, so a declaration is never accepted on the strength of its beginning
  // alone.
  if (!c.atEnd()) return fail("unexpected text at position " + std::to_string(c.position()));

  if (std::string why = checkParameterOrder(d.params); !why.empty()) return fail(why);
  // The declaration moves into the result only here, so a failed parse exposes no half-built one.
  result.value = std::move(d);
  return result;
}

Parsed<Declaration> parseParameterList(std::string_view text) {
  Parsed<Declaration> result;
  Declaration d;
  d.text = std::string(text);
  // The text holds parameters alone, without name or parentheses, so the name is fixed and the
  // result type stays unset.
  d.name = "Constructor";
  Cursor c(text);
  std::string error;
  auto fail = [&](std::string why) {
    result.error = why + " in \"" + std::string(text) + "\"";
    return result;
  };
  // An empty list is refused here, unlike the "()" of parseDeclaration.
  if (c.atEnd()) return fail("parameter list expected");
  for (;;) {
    Parameter p;
    if (!parseParameter(c, p, error)) return fail(error);
    if (p.assigns) return fail("a constructor has no Assigns parameter");
    d.params.push_back(std::move(p));
    if (c.take(',')) continue;
    // The list ends with the text itself, so a closing parenthesis after the last parameter is an
    // error.
    if (c.atEnd()) break;
    return fail("',' or the end expected");
  }
  if (std::string why = checkParameterOrder(d.params); !why.empty()) return fail(why);
  result.value = std::move(d);
  return result;
}

// Accepts a name, an optional "as" type, '=' and a literal. The literal is not compared with the
// declared type here.
Parsed<ConstantDeclaration> parseConstant(std::string_view text) {
  Parsed<ConstantDeclaration> result;
  ConstantDeclaration k;
  k.text = std::string(text);
  Cursor c(text);
  std::string error;
  k.name = c.identifier();
  if (k.name.empty()) {
    result.error = "constant name expected in \"" + k.text + "\"";
    return result;
  }
  if (c.keyword("as")) {
    TypeRef t;
    if (!parseType(c, t, error)) {
      result.error = error + " in \"" + k.text + "\"";
      return result;
    }
    k.type = t;
  }
  if (!c.take('=')) {
    result.error = "'=' expected in \"" + k.text + "\"";
    return result;
  }
  std::string raw = c.rest();
  auto lit = parseLiteral(raw);
  // nil is a valid default for a parameter but not a constant's value, so it is turned away after
  // parsing.
  if (!lit || lit->kind == Literal::Kind::Nil) {
    result.error = "bad constant value '" + raw + "' in \"" + k.text + "\"";
    return result;
  }
  k.value = *lit;
  result.value = std::move(k);
  return result;
}

}  // namespace voqhost
