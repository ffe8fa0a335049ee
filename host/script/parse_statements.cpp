// The statement half of the parser, and the cursor both halves share.
#include <set>

#include "host/api/declarations.h"
#include "host/script/parser.h"

namespace voqhost::script {

namespace {

std::unique_ptr<Stmt> stmt(Stmt::Kind kind, Location at) {
  auto s = std::make_unique<Stmt>();
  s->kind = kind;
  s->at = at;
  return s;
}

}  // namespace

// The table is in lower case and the word is folded before the lookup, so Then, THEN and then are
// all reserved.
bool isReserved(const std::string& word) {
  static const std::set<std::string> kWords = {
      "addhandler", "addressof",     "and",     "as",    "assert",   "byref", "byval",  "call",
      "catch",      "continue",      "ctype",   "dim",   "each",     "else",  "elseif", "end",
      "exit",       "false",         "finally", "for",   "function", "if",    "in",     "is",
      "isa",        "mod",           "new",     "next",  "nil",      "not",   "or",     "raise",
      "redim",      "removehandler", "return",  "step",  "sub",      "then",  "to",     "true",
      "try",        "var",           "wend",    "while", "xor"};
  return kWords.count(lowerCase(word)) != 0;
}

Parser::Parser(const Source& source, std::vector<Token> tokens)
    : source_(source), tokens_(std::move(tokens)) {}

// Looking past the end gives the last token instead of reading out of range, so peek(1) needs no
// length check. The token list must hold at least one token, because back() on an empty vector is
// undefined.
const Token& Parser::peek(size_t ahead) const {
  size_t i = pos_ + ahead;
  return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

const Token& Parser::next() {
  const Token& t = peek();
  // The cursor stops on the last token, so a further next() returns that token again. This keeps
  // pos_ a valid index, and loops that wait for the end of the file still find it.
  if (pos_ < tokens_.size() - 1) ++pos_;
  return t;
}

// On a mismatch the cursor stays where it was, which lets callers try one word after another or
// treat a word as optional.
bool Parser::accept(const char* word) {
  if (!peek().is(word)) return false;
  next();
  return true;
}

bool Parser::acceptOp(const char* op) {
  if (!peek().isOperator(op)) return false;
  next();
  return true;
}

// The word and the context are joined into the "expected ..." part of the message: expect("Then",
// "after the condition") reports "expected Then after the condition, found ...".
void Parser::expect(const char* word, const char* context) {
  if (!accept(word)) fail(peek(), std::string(word) + " " + context);
}

void Parser::expectOp(const char* op, const char* context) {
  if (!acceptOp(op)) fail(peek(), "\"" + std::string(op) + "\" " + context);
}

// This checks the kind of the token, not isReserved(). Callers that declare a Sub, a Function or a
// Dim variable make that check themselves afterwards.
std::string Parser::identifier(const char* what) {
  const Token& t = peek();
  if (t.kind != Tok::Identifier) fail(t, what);
  return next().text;
}

bool Parser::atEndOfStatement() const {
  Tok k = peek().kind;
  // Else counts as an end for the sake of the one-line If: in "If a Then Return Else Return" the
  // first Return must not try to read Else as its value.
  return k == Tok::EndOfLine || k == Tok::EndOfFile || peek().is("Else");
}

void Parser::fail(const Token& at, const std::string& expected) {
  throw CompileError(source_, at.at, "syntax error",
                     "expected " + expected + ", found " + at.describe());
}

void Parser::endOfStatement() {
  // The end of the file closes a statement too, so the last line needs no line break. The token is
  // left in place for program() and block() to see.
  if (peek().kind == Tok::EndOfFile) return;
  if (peek().kind != Tok::EndOfLine) fail(peek(), "end of line");
  next();
}

ProgramTree Parser::program() {
  ProgramTree tree;
  while (peek().kind != Tok::EndOfFile) {
    if (peek().kind == Tok::EndOfLine) {
      next();
    } else if (peek().is("Sub") || peek().is("Function")) {
      // The keyword is consumed here, so routine() starts at the name and learns from the flag
      // which of the two it is reading.
      bool isFunction = next().is("Function");
      tree.routines.push_back(routine(isFunction));
    } else {
      tree.main.push_back(statement());
    }
  }
  return tree;
}

std::unique_ptr<Routine> Parser::routine(bool isFunction) {
  auto r = std::make_unique<Routine>();
  r->isFunction = isFunction;
  r->at = peek().at;
  r->name = identifier(isFunction ? "the Function's name" : "the Sub's name");
  // identifier() has already moved past the name, so the error has to point one token back.
  if (isReserved(r->name)) fail(tokens_[pos_ - 1], "a name that is not a keyword");
  // Without parentheses the first test fails, and with "()" the second one consumes the ")".
  // Either way the loop is skipped and params stays empty.
  if (acceptOp("(") && !acceptOp(")")) {
    for (;;) {
      Param p;
      p.at = peek().at;
      if (peek().is("ByRef")) fail(peek(), "a parameter passed by value (ByRef is not supported)");
      accept("ByVal");
      p.name = identifier("a parameter name");
      bool isArray = false;
      // Both tokens are checked before either is consumed, so a "(" that is not followed at once
      // by ")" is left for expect("As") to report.
      if (peek().isOperator("(") && peek(1).isOperator(")")) {
        next();
        next();
        isArray = true;
      }
      expect("As", "and the parameter's type");
      p.type = typeName();
      // The array mark may come from the name, as in "a() As Integer", or from what typeName()
      // read. Either one is enough.
      p.type.isArray = p.type.isArray || isArray;
      if (acceptOp("=")) p.defaultValue = expression();
      r->params.push_back(std::move(p));
      if (acceptOp(")")) break;
      expectOp(",", "or \")\" after the parameter");
    }
  }
  if (isFunction) {
    expect("As", "and the Function's result type");
    r->result = typeName();
  }
  endOfStatement();
  const char* kind = isFunction ? "Function" : "Sub";
  // Nested If and Try statements consume their own End lines through expectEnd(), so the End that
  // stops this block belongs to the routine.
  r->body = block({"End"});
  // Here the word after End is required and must match: a bare End, or "End Function" after a Sub,
  // is an error. expectEnd() is more lenient.
  if (!accept("End")) fail(peek(), std::string("End ") + kind);
  if (!accept(kind)) fail(peek(), std::string("End ") + kind);
  endOfStatement();
  return r;
}

// Statements up to (not including) a line that starts with one of `enders`.
Block Parser::block(const std::vector<const char*>& enders) {
  Block out;
  for (;;) {
    while (peek().kind == Tok::EndOfLine) next();
    // Running out of tokens is not an error here. The caller then asks for its closing word and
    // reports that one as missing, which names the construct left open.
    if (peek().kind == Tok::EndOfFile) return out;
    for (const char* e : enders)
      if (peek().is(e)) return out;
    if (peek().is("Sub") || peek().is("Function"))
      fail(peek(), "a statement (Subs and Functions cannot be nested)");
    // statement() consumes the line break as well, so the next round starts at the beginning of a
    // line. That is why an ender is recognized only there and not in the middle of a statement.
    out.push_back(statement());
  }
}

// Accepts "End If" as well as End alone on its line. With "End Try" where If is wanted, neither
// test holds and the error points at Try.
void Parser::expectEnd(const char* what) {
  if (!accept("End")) fail(peek(), std::string("End ") + what);
  if (!accept(what) && !atEndOfStatement()) fail(peek(), std::string("End ") + what);
  endOfStatement();
}

std::unique_ptr<Stmt> Parser::statement() {
  const Token& t = peek();
  // The compound statements read their own line ends, since they span several lines. Simple ones
  // do not, so the line end is consumed for them below; a one-line If needs them to stop before
  // it, or before Else.
  if (t.is("If")) return ifStatement();
  if (t.is("For")) return forStatement();
  if (t.is("While")) return whileStatement();
  if (t.is("Try")) return tryStatement();
  std::unique_ptr<Stmt> s = simpleStatement();
  endOfStatement();
  return s;
}

// A statement that fits on one line (also the branches of a one-line If).
std::unique_ptr<Stmt> Parser::simpleStatement() {
  const Token& t = peek();
  Location at = t.at;
  if (t.is("Dim") || t.is("Var")) return dim();
  if (accept("Exit")) {
    auto s = stmt(Stmt::Kind::Exit, at);
    for (const char* w : {"For", "While", "Sub", "Function"})
      if (accept(w)) s->text = lowerCase(w);
    return s;
  }
  if (accept("Continue")) {
    auto s = stmt(Stmt::Kind::Continue, at);
    for (const char* w : {"For", "While"})
      if (accept(w)) s->text = lowerCase(w);
    return s;
  }
  if (accept("Return")) {
    auto s = stmt(Stmt::Kind::Return, at);
    if (!atEndOfStatement()) s->value = expression();
    return s;
  }
  if (accept("Raise")) {
    auto s = stmt(Stmt::Kind::Raise, at);
    s->value = expression();
    return s;
  }
  if (accept("Assert")) {
    auto s = stmt(Stmt::Kind::Assert, at);
    s->value = expression();
    if (acceptOp(",")) s->message = expression();
    return s;
  }
  // t still refers to the first token, as moving the cursor does not change the token list. Both
  // statements share one kind, and only the remove flag tells them apart.
  if (t.is("AddHandler") || t.is("RemoveHandler")) {
    auto s = stmt(Stmt::Kind::AddHandler, at);
    s->remove = next().is("RemoveHandler");
    s->target = postfix();
    expectOp(",", "between the event and AddressOf");
    expect("AddressOf", "and the handler's name");
    s->text = identifier("the name of the handling Sub");
    return s;
  }
  if (accept("Redim")) {
    auto s = stmt(Stmt::Kind::Redim, at);
    Location nameAt = peek().at;
    // The name node is built by hand because postfix() would take "a(5)" as a call and swallow the
    // new last index. It also limits the target to a plain name: "Redim x.a(5)" fails at the dot.
    auto target = std::make_unique<Expr>();
    target->kind = Expr::Kind::Name;
    target->at = nameAt;
    target->text = identifier("the array's name");
    s->target = std::move(target);
    expectOp("(", "and the new last index");
    s->value = expression();
    expectOp(")", "after the new last index");
    return s;
  }
  // The word Call is optional and leaves no trace in the tree.
  accept("Call");
  return callOrAssignment();
}

std::unique_ptr<Stmt> Parser::dim() {
  Location at = next().at;
  auto s = stmt(Stmt::Kind::Dim, at);
  for (;;) {
    Declarator d;
    d.at = peek().at;
    d.name = identifier("a variable name");
    if (isReserved(d.name)) fail(tokens_[pos_ - 1], "a variable name that is not a keyword");
    if (acceptOp("(")) {
      d.isArray = true;
      // "a()" leaves bound null, while "a(9)" stores 9 as the last index, not as a count.
      if (!acceptOp(")")) {
        d.bound = expression();
        expectOp(")", "after the array's last index");
      }
    }
    s->names.push_back(std::move(d));
    if (!acceptOp(",")) break;
  }
  // One type, and at most one initial value, serves the whole list: "Dim a, b(3) As Integer" gives
  // two declarators, the second an array with bound 3, and a single type.
  expect("As", "and the variable's type");
  if (accept("New")) {
    s->isNew = true;
    s->type = typeName();
    if (acceptOp("(")) s->args = arguments();
  } else {
    s->type = typeName();
    if (acceptOp("=")) s->value = expression();
  }
  return s;
}

std::unique_ptr<Stmt> Parser::ifStatement() {
  auto s = stmt(Stmt::Kind::If, next().at);
  s->conditions.push_back(expression());
  expect("Then", "after the condition");
  // Anything after Then on the same line selects the one-line form, which ends with the line and
  // takes no End If.
  if (!atEndOfStatement()) {
    // One line: If c Then statement [Else statement]
    Block then;
    then.push_back(simpleStatement());
    s->blocks.push_back(std::move(then));
    if (accept("Else")) {
      Block otherwise;
      otherwise.push_back(simpleStatement());
      s->blocks.push_back(std::move(otherwise));
    }
    endOfStatement();
    return s;
  }
  endOfStatement();
  s->blocks.push_back(block({"ElseIf", "Else", "End"}));
  for (;;) {
    // "Else If" on one line means ElseIf. The comma expression consumes the two words only after
    // both were seen, so a plain Else is left for the next branch. An If on the line below does
    // not match, as an end-of-line token stands between them. With If a, ElseIf b and Else, the
    // result is two conditions and three blocks.
    if (accept("ElseIf") || (peek().is("Else") && peek(1).is("If") && (next(), next(), true))) {
      s->conditions.push_back(expression());
      expect("Then", "after the condition");
      endOfStatement();
      s->blocks.push_back(block({"ElseIf", "Else", "End"}));
    } else if (accept("Else")) {
      endOfStatement();
      // After Else only End stops the block, so no further ElseIf or Else can join this statement.
      s->blocks.push_back(block({"End"}));
      expectEnd("If");
      return s;
    } else {
      expectEnd("If");
      return s;
    }
  }
}

std::unique_ptr<Stmt> Parser::forStatement() {
  Location at = next().at;
  if (accept("Each")) {
    auto s = stmt(Stmt::Kind::ForEach, at);
    Declarator d;
    d.at = peek().at;
    d.name = identifier("the loop variable");
    s->names.push_back(std::move(d));
    expect("As", "and the loop variable's type");
    s->type = typeName();
    expect("In", "and the array to walk");
    s->value = expression();
    endOfStatement();
    s->body = block({"Next"});
    expect("Next", "at the end of the For Each loop");
    if (!atEndOfStatement()) identifier("the loop variable after Next");
    endOfStatement();
    return s;
  }
  auto s = stmt(Stmt::Kind::For, at);
  Declarator d;
  d.at = peek().at;
  d.name = identifier("the loop variable");
  s->names.push_back(std::move(d));
  // The type is optional here, unlike in For Each, and stays empty when the loop names no type.
  if (accept("As")) s->type = typeName();
  expectOp("=", "and the loop's first value");
  s->from = expression();
  expect("To", "and the loop's last value");
  s->to = expression();
  if (accept("Step")) s->step = expression();
  endOfStatement();
  s->body = block({"Next"});
  expect("Next", "at the end of the For loop");
  if (!atEndOfStatement()) identifier("the loop variable after Next");
  endOfStatement();
  return s;
}

std::unique_ptr<Stmt> Parser::whileStatement() {
  auto s = stmt(Stmt::Kind::While, next().at);
  s->value = expression();
  endOfStatement();
  s->body = block({"Wend"});
  expect("Wend", "at the end of the While loop");
  endOfStatement();
  return s;
}

std::unique_ptr<Stmt> Parser::tryStatement() {
  auto s = stmt(Stmt::Kind::Try, next().at);
  endOfStatement();
  s->body = block({"Catch", "Finally", "End"});
  while (peek().is("Catch")) {
    CatchClause c;
    c.at = next().at;
    // A bare Catch leaves both the name and the type empty; a name without As leaves just the type
    // empty.
    if (!atEndOfStatement()) {
      c.name = identifier("the exception's variable name");
      if (accept("As")) c.type = typeName();
    }
    endOfStatement();
    c.body = block({"Catch", "Finally", "End"});
    s->catches.push_back(std::move(c));
  }
  if (accept("Finally")) {
    endOfStatement();
    // Setting the optional, even to an empty block, records that Finally was written. No Catch is
    // looked for after it.
    s->finally = block({"End"});
  }
  expectEnd("Try");
  return s;
}

// "target = value", "target(args) = value", "target args" or "target(args)".
std::unique_ptr<Stmt> Parser::callOrAssignment() {
  Location at = peek().at;
  size_t start = position();
  // postfix() stops before "=", which lets the next test tell an assignment from a call.
  ExprPtr target = postfix();
  if (acceptOp("=")) {
    auto s = stmt(Stmt::Kind::Assign, at);
    s->target = std::move(target);
    s->value = expression();
    return s;
  }
  auto s = stmt(Stmt::Kind::Call, at);
  if (atEndOfStatement()) {
    s->target = std::move(target);
    return s;
  }
  // Arguments without parentheses: "Print (a + b) * 2" takes "(a + b) * 2" as one
  // argument, so a call written with parentheses is read again from its "(".
  if (target->kind == Expr::Kind::Call && target->hasParens) {
    // Going back discards the call just built. primary() and the loop then read only the name and
    // its members, leaving the cursor on "(": "obj.Log (a), b" becomes the target obj.Log with the
    // arguments (a) and b.
    rewind(start);
    target = primary();
    while (peek().isOperator(".")) {
      next();
      auto m = std::make_unique<Expr>();
      m->kind = Expr::Kind::Member;
      m->at = peek().at;
      m->text = identifier("a member name after \".\"");
      m->operands.push_back(std::move(target));
      target = std::move(m);
    }
  }
  s->target = std::move(target);
  for (;;) {
    s->args.push_back(expression());
    if (!acceptOp(",")) break;
  }
  return s;
}

ProgramTree parse(const Source& source) { return Parser(source, tokenize(source)).program(); }

}  // namespace voqhost::script
