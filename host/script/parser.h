// Parses a host program into its syntax tree. Throws CompileError ("syntax error")
// naming the line and column and what was expected there.
#pragma once

#include "host/script/lexer.h"
#include "host/script/syntax_tree.h"

namespace voqhost::script {

ProgramTree parse(const Source& source);

// The parser's cursor over the tokens, shared by the statement and the expression
// halves (parse_statements.cpp, parse_expressions.cpp).
class Parser {
 public:
  Parser(const Source& source, std::vector<Token> tokens);

  ProgramTree program();

  // Expressions.
  ExprPtr expression();
  ExprPtr postfix();                 // a primary with its member accesses and calls
  std::vector<ExprPtr> arguments();  // after "(", up to and including ")"
  TypeName typeName();

 private:
  // Statements.
  std::unique_ptr<Routine> routine(bool isFunction);
  Block block(const std::vector<const char*>& enders);
  std::unique_ptr<Stmt> statement();
  std::unique_ptr<Stmt> simpleStatement();
  std::unique_ptr<Stmt> dim();
  std::unique_ptr<Stmt> ifStatement();
  std::unique_ptr<Stmt> forStatement();
  std::unique_ptr<Stmt> whileStatement();
  std::unique_ptr<Stmt> tryStatement();
  std::unique_ptr<Stmt> callOrAssignment();
  void endOfStatement();
  void expectEnd(const char* what);

  // Expression levels, loosest first.
  ExprPtr orLevel();
  ExprPtr andLevel();
  ExprPtr notLevel();
  ExprPtr comparison();
  ExprPtr additive();
  ExprPtr multiplicative();
  ExprPtr unary();
  ExprPtr power();
  ExprPtr primary();

 public:
  const Token& peek(size_t ahead = 0) const;
  const Token& next();
  bool accept(const char* word);  // a keyword
  bool acceptOp(const char* op);  // an operator
  void expect(const char* word, const char* context);
  void expectOp(const char* op, const char* context);
  std::string identifier(const char* what);
  bool atEndOfStatement() const;
  [[noreturn]] void fail(const Token& at, const std::string& expected);
  size_t position() const { return pos_; }
  void rewind(size_t pos) { pos_ = pos; }

 private:
  const Source& source_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

// Words that cannot name a variable, Sub or Function.
bool isReserved(const std::string& word);

}  // namespace voqhost::script
