// Splits a host program into tokens: identifiers and keywords (case-insensitive),
// number, string and colour literals, operators, and one end-of-line token per
// statement line (a line ending in " _" continues on the next one). Comments run
// from // or ' to the end of the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/script/source.h"

namespace voqhost::script {

enum class Tok { Identifier, Integer, Double, String, Color, Operator, EndOfLine, EndOfFile };

struct Token {
  Tok kind = Tok::EndOfFile;
  std::string text;  // identifier or operator as written; a string literal's value
  int64_t integer = 0;
  double real = 0;
  Location at;

  // An identifier equal to `word`, ignoring case.
  bool is(const char* word) const;
  bool isOperator(const char* op) const { return kind == Tok::Operator && text == op; }
  // How an error message names the token: "Then", "\"abc\"", "end of line".
  std::string describe() const;
};

// Throws CompileError for a character or literal the language does not have.
std::vector<Token> tokenize(const Source& source);

}  // namespace voqhost::script
