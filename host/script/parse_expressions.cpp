// The expression half of the parser. Precedence, loosest first: Or (Xor); And; Not;
// comparisons (= <> < > <= >=, Is, IsA); + -; * / \ Mod; unary -; ^; then member
// access, calls and New.
#include "host/api/declarations.h"
#include "host/script/parser.h"

namespace voqhost::script {

namespace {

ExprPtr node(Expr::Kind kind, Location at) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->at = at;
  return e;
}

// Operand order is fixed here: operands[0] is the left side and operands[1] the right.
ExprPtr binary(std::string op, ExprPtr lhs, ExprPtr rhs, Location at) {
  ExprPtr e = node(Expr::Kind::Binary, at);
  e->text = std::move(op);
  e->operands.push_back(std::move(lhs));
  e->operands.push_back(std::move(rhs));
  return e;
}

}  // namespace

ExprPtr Parser::expression() { return orLevel(); }

// Each level parses its operands with the next tighter one and loops, which groups to the left. Or
// and Xor share a level, so a Or b Xor c is (a Or b) Xor c.
ExprPtr Parser::orLevel() {
  ExprPtr lhs = andLevel();
  for (;;) {
    Location at = peek().at;
    if (accept("Or"))
      lhs = binary("or", std::move(lhs), andLevel(), at);
    else if (accept("Xor"))
      lhs = binary("xor", std::move(lhs), andLevel(), at);
    else
      return lhs;
  }
}

ExprPtr Parser::andLevel() {
  ExprPtr lhs = notLevel();
  while (peek().is("And")) {
    Location at = next().at;
    lhs = binary("and", std::move(lhs), notLevel(), at);
  }
  return lhs;
}

// Not applies to a whole comparison: Not a = b means Not (a = b). Calling itself for the operand
// allows Not Not a.
ExprPtr Parser::notLevel() {
  if (peek().is("Not")) {
    Location at = next().at;
    ExprPtr e = node(Expr::Kind::Unary, at);
    e->text = "not";
    e->operands.push_back(notLevel());
    return e;
  }
  return comparison();
}

// Comparisons can be chained and group to the left, so a < b < c compares the result of a < b with
// c.
ExprPtr Parser::comparison() {
  ExprPtr lhs = additive();
  for (;;) {
    const Token& t = peek();
    // Copied before next() moves on, so the node is placed at the operator.
    Location at = t.at;
    if (t.kind == Tok::Operator && (t.text == "=" || t.text == "<>" || t.text == "<" ||
                                    t.text == ">" || t.text == "<=" || t.text == ">=")) {
      std::string op = next().text;
      lhs = binary(op, std::move(lhs), additive(), at);
    } else if (t.is("Is")) {
      next();
      lhs = binary("is", std::move(lhs), additive(), at);
    } else if (t.is("IsA")) {
      next();
      ExprPtr e = node(Expr::Kind::IsA, at);
      e->operands.push_back(std::move(lhs));
      // The right side of IsA is a type name, kept in the node's type instead of as a second
      // operand.
      e->type = typeName();
      lhs = std::move(e);
    } else {
      return lhs;
    }
  }
}

ExprPtr Parser::additive() {
  ExprPtr lhs = multiplicative();
  while (peek().isOperator("+") || peek().isOperator("-")) {
    // The reference is still used after the right operand has been parsed, so tokens must stay in
    // place while the parser advances.
    const Token& op = next();
    lhs = binary(op.text, std::move(lhs), multiplicative(), op.at);
  }
  return lhs;
}

ExprPtr Parser::multiplicative() {
  ExprPtr lhs = unary();
  for (;;) {
    const Token& t = peek();
    if (t.isOperator("*") || t.isOperator("/") || t.isOperator("\\") || t.is("Mod")) {
      const Token& op = next();
      // Lower-cased because Mod may be written in any case while the operator code compares with
      // "mod".
      lhs = binary(lowerCase(op.text), std::move(lhs), unary(), op.at);
    } else {
      return lhs;
    }
  }
}

// Looser than ^ but tighter than *: -2 ^ 2 is -(2 ^ 2), or -4, and -a * b is (-a) * b. A unary
// plus leaves no node behind.
ExprPtr Parser::unary() {
  if (peek().isOperator("-") || peek().isOperator("+")) {
    const Token& op = next();
    ExprPtr operand = unary();
    if (op.text == "+") return operand;
    ExprPtr e = node(Expr::Kind::Unary, op.at);
    e->text = "-";
    e->operands.push_back(std::move(operand));
    return e;
  }
  return power();
}

// Groups to the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, or 64.
ExprPtr Parser::power() {
  ExprPtr lhs = postfix();
  while (peek().isOperator("^")) {
    Location at = next().at;
    // 2 ^ -1: the exponent may carry its own sign.
    ExprPtr rhs;
    // The sign covers only the next postfix expression, so 2 ^ -1 ^ 2 is (2 ^ -1) ^ 2.
    if (peek().isOperator("-")) {
      Location minus = next().at;
      rhs = node(Expr::Kind::Unary, minus);
      rhs->text = "-";
      rhs->operands.push_back(postfix());
    } else {
      rhs = postfix();
    }
    lhs = binary("^", std::move(lhs), std::move(rhs), at);
  }
  return lhs;
}

// Wraps the expression so far at each step, so the last suffix ends up outermost: a.b(1).c is
// member c of a call of member b of a. Array indexing looks the same as a call here and also
// becomes a Call node.
ExprPtr Parser::postfix() {
  ExprPtr e = primary();
  for (;;) {
    if (peek().isOperator(".")) {
      next();
      // Taken after the dot, so errors point at the member's name.
      Location at = peek().at;
      ExprPtr m = node(Expr::Kind::Member, at);
      m->text = identifier("a member name after \".\"");
      m->operands.push_back(std::move(e));
      e = std::move(m);
    } else if (peek().isOperator("(")) {
      next();
      // A call is placed at what it calls: "image.PNGRepresentation(" at PNGRepresentation.
      ExprPtr c = node(Expr::Kind::Call, e->at);
      c->hasParens = true;
      c->args = arguments();
      // Moved only now, because the call's location was read from e above.
      c->operands.push_back(std::move(e));
      e = std::move(c);
    } else {
      return e;
    }
  }
}

// Expects the opening parenthesis to be consumed already and consumes the closing one. After a
// comma another expression is required, so f(1,) is refused.
std::vector<ExprPtr> Parser::arguments() {
  std::vector<ExprPtr> args;
  if (acceptOp(")")) return args;
  for (;;) {
    args.push_back(expression());
    if (acceptOp(")")) return args;
    if (!acceptOp(",")) fail(peek(), "\",\" or \")\" in the argument list");
  }
}

TypeName Parser::typeName() {
  TypeName t;
  t.at = peek().at;
  t.name = identifier("a type name");
  // Looks one token ahead so that a dot not followed by a name stays unread.
  while (peek().isOperator(".") && peek(1).kind == Tok::Identifier) {
    next();
    t.name += "." + next().text;
  }
  // Only an empty pair marks an array type; in New Foo(3) the parenthesis is left for the argument
  // list.
  if (peek().isOperator("(") && peek(1).isOperator(")")) {
    next();
    next();
    t.isArray = true;
  }
  return t;
}

// Literals are told apart by token kind, then the words with a meaning of their own are tried, and
// what is left must be a name.
ExprPtr Parser::primary() {
  const Token& t = peek();
  switch (t.kind) {
    case Tok::Integer: {
      ExprPtr e = node(Expr::Kind::Integer, t.at);
      e->integer = next().integer;
      return e;
    }
    case Tok::Double: {
      ExprPtr e = node(Expr::Kind::Double, t.at);
      e->real = next().real;
      return e;
    }
    case Tok::String: {
      ExprPtr e = node(Expr::Kind::String, t.at);
      e->text = next().text;
      return e;
    }
    case Tok::Color: {
      ExprPtr e = node(Expr::Kind::Color, t.at);
      e->integer = next().integer;
      return e;
    }
    case Tok::Identifier:
      break;
    default:
      if (t.isOperator("(")) {
        next();
        ExprPtr inner = expression();
        expectOp(")", "after the expression in parentheses");
        // Parentheses get no node; the grouping survives only in the shape of the tree.
        return inner;
      }
      fail(t, "an expression");
  }
  Location at = t.at;
  if (t.is("True") || t.is("False")) {
    ExprPtr e = node(Expr::Kind::Boolean, at);
    // Booleans share the integer field with Integer and Color literals, as 1 or 0.
    e->integer = next().is("True") ? 1 : 0;
    return e;
  }
  if (accept("Nil")) return node(Expr::Kind::Nil, at);
  if (accept("New")) {
    ExprPtr e = node(Expr::Kind::New, at);
    e->type = typeName();
    if (e->type.isArray) fail(peek(), "a class name after New, not an array type");
    // The argument list is optional. A suffix after it is handled by postfix, so New Foo(3).Bar
    // reads Bar from the new object.
    if (acceptOp("(")) e->args = arguments();
    return e;
  }
  if (peek().is("CType") && peek(1).isOperator("(")) {
    next();
    next();
    ExprPtr e = node(Expr::Kind::CType, at);
    e->operands.push_back(expression());
    expectOp(",", "after CType's value");
    e->type = typeName();
    expectOp(")", "after CType's type");
    return e;
  }
  // Has to follow the keyword tests above, which accept words that may themselves be reserved.
  if (isReserved(t.text)) fail(t, "an expression");
  ExprPtr e = node(Expr::Kind::Name, at);
  e->text = next().text;
  return e;
}

}  // namespace voqhost::script
