/*
 * Scans the source text once from start to end and collects tokens. run looks at the current
 * character and hands over to the scanner for that kind of token, which moves pos_ past what it
 * reads and pushes the result. Comments, blanks and continued line ends push nothing. The first
 * error throws, so no partial list is returned.
 */
#include "host/script/lexer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "host/api/declarations.h"

namespace voqhost::script {

bool Token::is(const char* word) const { return kind == Tok::Identifier && sameName(text, word); }

std::string Token::describe() const {
  switch (kind) {
    case Tok::EndOfLine:
      return "end of line";
    case Tok::EndOfFile:
      return "end of file";
    case Tok::String:
      return "\"" + text + "\"";
    default:
      return text;
  }
}

namespace {

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }

class Lexer {
 public:
  explicit Lexer(const Source& source) : src_(source), text_(source.text) {}

  std::vector<Token> run() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        // The token is pushed before moving on, so its location is still on the line it ends.
        endLine();
        advance();
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
        advance();
      } else if (c == '\'' || (c == '/' && peek(1) == '/')) {
        skipToEndOfLine();
      } else if (c == '_' && continuesLine()) {
        skipToEndOfLine();
        if (pos_ < text_.size()) advance();  // the newline itself does not end the statement
      } else if (identStart(c)) {
        identifier();
      } else if (digit(c) || (c == '.' && digit(peek(1)))) {
        number();
      } else if (c == '"') {
        string();
      } else if (c == '&') {
        prefixed();
      } else {
        op();
      }
    }
    // A last line without a newline still gets its end-of-line token before the end of file.
    endLine();
    Token eof;
    eof.kind = Tok::EndOfFile;
    eof.at = here();
    out_.push_back(eof);
    return out_;
  }

 private:
  // Past the end this gives '\0', which is neither a digit nor an identifier character, so
  // scanners can look ahead without checking bounds.
  char peek(size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  // All movement of pos_ goes through here, which keeps line_ and lineStart_ in step for error
  // locations.
  void advance() {
    if (text_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
    ++pos_;
  }
  // Lines and columns count from 1, and columns count bytes, so a tab is one column.
  Location here() const { return {line_, static_cast<int>(pos_ - lineStart_) + 1}; }
  [[noreturn]] void fail(Location at, const std::string& message) {
    throw CompileError(src_, at, "syntax error", message);
  }

  void skipToEndOfLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') advance();
  }
  // "_" preceded by a blank (or at the start of a line) and followed only by blanks
  // or a comment.
  bool continuesLine() const {
    // In "a + _" the line continues, but in ")_" the underscore begins an identifier.
    if (pos_ > lineStart_ && text_[pos_ - 1] != ' ' && text_[pos_ - 1] != '\t') return false;
    for (size_t i = pos_ + 1; i < text_.size() && text_[i] != '\n'; ++i) {
      char c = text_[i];
      if (c == '\'' || (c == '/' && i + 1 < text_.size() && text_[i + 1] == '/')) return true;
      if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
  }
  void endLine() {
    // Blank and comment-only lines add nothing, so end-of-line tokens do not follow one another or
    // open the list.
    if (!out_.empty() && out_.back().kind != Tok::EndOfLine) {
      Token t;
      t.kind = Tok::EndOfLine;
      t.at = here();
      out_.push_back(t);
    }
  }
  void push(Tok kind, std::string text, Location at) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.at = at;
    out_.push_back(std::move(t));
  }

  void identifier() {
    Location at = here();
    size_t start = pos_;
    while (pos_ < text_.size() && identChar(text_[pos_])) advance();
    // The whole word is read before the comparison, so "remove" stays an identifier.
    std::string word = text_.substr(start, pos_ - start);
    // "Rem" starts a comment, as in older dialects.
    if (sameName(word, "rem")) {
      // Stopping at the newline lets run end the statement as usual.
      skipToEndOfLine();
      return;
    }
    push(Tok::Identifier, word, at);
  }

  void number() {
    Location at = here();
    size_t start = pos_;
    bool real = false;
    while (digit(peek(0))) advance();
    // The dot belongs to the number only when a digit follows; in "1.x" it is left to become an
    // operator.
    if (peek(0) == '.' && digit(peek(1))) {
      real = true;
      advance();
      while (digit(peek(0))) advance();
    }
    // An exponent needs a digit, with or without a sign: "2e+3" is 2000, while in "2e" the letter
    // is left over and fails below.
    if ((peek(0) == 'e' || peek(0) == 'E') &&
        (digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && digit(peek(2))))) {
      real = true;
      advance();
      if (peek(0) == '+' || peek(0) == '-') advance();
      while (digit(peek(0))) advance();
    }
    if (identChar(peek(0)))
      fail(here(), "unexpected \"" + std::string(1, peek(0)) + "\" in a number");
    std::string digits = text_.substr(start, pos_ - start);
    push(real ? Tok::Double : Tok::Integer, digits, at);
    // strtoull sets errno on overflow but does not clear it on success, so an old value would look
    // like an error.
    errno = 0;
    if (real) {
      out_.back().real = std::strtod(digits.c_str(), nullptr);
    } else {
      unsigned long long v = std::strtoull(digits.c_str(), nullptr, 10);
      // The largest literal is 9223372036854775807. A minus sign is an operator token of its own
      // and not part of the number.
      if (errno == ERANGE || v > static_cast<unsigned long long>(INT64_MAX))
        fail(at, "the integer " + digits + " is too large");
      out_.back().integer = static_cast<int64_t>(v);
    }
  }

  void string() {
    Location at = here();
    advance();
    std::string value;
    for (;;) {
      // The error points to the opening quote, since `at` was taken there.
      if (pos_ >= text_.size() || text_[pos_] == '\n') fail(at, "the string has no closing quote");
      char c = text_[pos_];
      advance();
      if (c == '"') {
        // Two quotes in a row stand for one, so "a""b" has the value a"b; a lone quote ends the
        // string.
        if (peek(0) != '"') break;
        advance();
      }
      value += c;
    }
    push(Tok::String, value, at);
  }

  // &h, &o and &b integers (bit patterns of 64 bits) and &c colours.
  void prefixed() {
    Location at = here();
    char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(peek(1))));
    int base = kind == 'h' || kind == 'c' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
    // op does not know "&" either, so this ends in its error for an unexpected character.
    if (base == 0) {
      op();
      return;
    }
    advance();
    advance();
    // Hexadecimal digits are gathered for all bases, so "&b12" is read whole and rejected below
    // instead of splitting into &b1 and 2.
    size_t start = pos_;
    while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) advance();
    std::string digits = text_.substr(start, pos_ - start);
    if (digits.empty() || identChar(peek(0)))
      fail(at, std::string("expected ") +
                   (base == 16  ? "hexadecimal"
                    : base == 8 ? "octal"
                                : "binary") +
                   " digits after &" + kind);
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(digits.c_str(), &end, base);
    // `end` stops at the first digit the base does not have; ERANGE means more than 64 bits.
    if (*end || errno == ERANGE)
      fail(at, "the literal &" + std::string(1, kind) + digits + " is not valid");
    // Alpha moves from the last byte to the top one: &cFF000080 becomes 0x80FF0000. The short form
    // has 0 there.
    if (kind == 'c') {
      // &cRRGGBB or &cRRGGBBAA; a colour is held as &hAARRGGBB.
      if (digits.size() == 6)
        v &= 0xFFFFFF;
      else if (digits.size() == 8)
        v = ((v & 0xFF) << 24) | (v >> 8);
      else
        fail(at, "expected 6 or 8 hexadecimal digits after &c");
      push(Tok::Color, "&c" + digits, at);
    } else {
      push(Tok::Integer, "&" + std::string(1, kind) + digits, at);
    }
    // Unlike decimal literals, these may use the top bit: &hFFFFFFFFFFFFFFFF becomes -1.
    out_.back().integer = static_cast<int64_t>(v);
  }

  void op() {
    Location at = here();
    static const char* const kTwo[] = {"<>", "<=", ">="};
    // Pairs are tried first, or "<=" would come out as "<" and "=".
    for (const char* two : kTwo)
      if (text_.compare(pos_, 2, two) == 0) {
        advance();
        advance();
        push(Tok::Operator, two, at);
        return;
      }
    char c = text_[pos_];
    if (std::string("()+-*/\\^=<>,.").find(c) == std::string::npos)
      fail(at, "unexpected character \"" + std::string(1, c) + "\"");
    advance();
    push(Tok::Operator, std::string(1, c), at);
  }

  // The source is held by reference and must outlive the Lexer.
  const Source& src_;
  const std::string& text_;
  size_t pos_ = 0;
  size_t lineStart_ = 0;
  int line_ = 1;
  std::vector<Token> out_;
};

}  // namespace

std::vector<Token> tokenize(const Source& source) { return Lexer(source).run(); }

}  // namespace voqhost::script
