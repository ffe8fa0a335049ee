// The syntax tree of a host program, as the parser builds it: expressions,
// statements, and the Subs and Functions they may call. Names are kept as written;
// what they refer to is decided when the program is compiled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/script/source.h"

namespace voqhost::script {

struct TypeName {
  std::string name;  // "Integer", "NSImageVOQ", ...
  bool isArray = false;
  Location at;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum class Kind {
    Integer,  // integer
    Double,   // real
    String,   // text
    Color,    // integer (&hAARRGGBB)
    Boolean,  // integer 0/1
    Nil,
    Name,    // text
    Member,  // operands[0] . text
    Call,    // operands[0] ( args )    -- also array indexing
    New,     // New type ( args )
    Unary,   // text ("-", "Not") operands[0]
    Binary,  // operands[0] text operands[1]
    IsA,     // operands[0] IsA type
    CType,   // CType(operands[0], type)
  };
  Kind kind;
  Location at;
  std::string text;
  int64_t integer = 0;
  double real = 0;
  TypeName type;
  std::vector<ExprPtr> operands;
  std::vector<ExprPtr> args;
  bool hasParens = false;  // Call: written with parentheses
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct Declarator {
  std::string name;
  Location at;
  bool isArray = false;
  ExprPtr bound;  // Dim a(bound) As T
};

struct CatchClause {
  std::string name;  // may be empty
  std::optional<TypeName> type;
  Location at;
  Block body;
};

struct Stmt {
  enum class Kind {
    Dim,         // names As type [= init] | As New type(args)
    Assign,      // target = value
    Call,        // target [args without parentheses]
    If,          // conditions[i] -> blocks[i]; blocks.back() is Else when one longer
    For,         // name [As type] = from To to [Step step]; body
    ForEach,     // name As type In value; body
    While,       // condition; body
    Exit,        // text: "", "for", "while", "sub", "function"
    Continue,    // text: "", "for", "while"
    Return,      // [value]
    Try,         // body, catches, finally
    Raise,       // value
    Assert,      // value [, message]
    AddHandler,  // target (obj.Event), text (handler name); remove = RemoveHandler
    Redim,       // target (a), value (new last index)
  };
  Kind kind;
  Location at;
  std::vector<Declarator> names;
  std::optional<TypeName> type;
  bool isNew = false;
  bool remove = false;
  std::string text;
  ExprPtr target, value, from, to, step, message;
  std::vector<ExprPtr> args;
  std::vector<ExprPtr> conditions;
  std::vector<Block> blocks;
  Block body;
  std::vector<CatchClause> catches;
  std::optional<Block> finally;
};

struct Param {
  std::string name;
  TypeName type;
  ExprPtr defaultValue;
  Location at;
};

struct Routine {
  bool isFunction = false;
  std::string name;
  Location at;
  std::vector<Param> params;
  std::optional<TypeName> result;
  Block body;
};

struct ProgramTree {
  Block main;  // the statements outside every Sub and Function, in order
  std::vector<std::unique_ptr<Routine>> routines;
};

}  // namespace voqhost::script
