// A host program's text, positions in it, and the errors that name them.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace voqhost::script {

struct Location {
  int line = 0;
  int column = 0;
};

struct Source {
  std::string path;  // as the user named it; errors print it
  std::string text;
};

// A syntax or type error: the program does not run. `what` reads
// "prog.rbs:3:14: syntax error: expected Then after the condition, found end of line".
class CompileError : public std::runtime_error {
 public:
  CompileError(const Source& source, Location at, const std::string& kind,
               const std::string& message);
  Location at;
};

}  // namespace voqhost::script
