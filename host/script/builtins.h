// The host language's built-in functions (Print, Str, Val, Len, Left, Mid, Right,
// InStr, Uppercase, Lowercase, Chr, Asc, Ubound, RGB, Microseconds, Ticks,
// EndOfLine, GetFolderItem, VarType, Quit) and the members of the System module
// (DebugLog, Microseconds, Ticks).
#pragma once

#include <string>
#include <vector>

#include "host/script/compiler.h"

namespace voqhost::script {

// `module` is "" or "System". False when there is no such built-in.
bool isBuiltin(const std::string& module, const std::string& name);
// Throws a type error when the arguments do not fit.
Compiled compileBuiltin(Compiler& c, const std::string& module, const std::string& name,
                        std::vector<Compiled> args, Location at);

}  // namespace voqhost::script
