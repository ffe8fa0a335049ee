/*
 * Builds a compile error's one-line message, path:line:column: kind: message, and keeps the
 * location for whoever catches it.
 */
#include "host/script/source.h"

namespace voqhost::script {

CompileError::CompileError(const Source& source, Location where, const std::string& kind,
                           const std::string& message)
    : std::runtime_error(source.path + ":" + std::to_string(where.line) + ":" +
                         std::to_string(where.column) + ": " + kind + ": " + message),
      at(where) {}

}  // namespace voqhost::script
