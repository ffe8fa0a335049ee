// Runs a host program: parse, compile against the classes registered so far, run.
// The program's Print output goes to `out`; errors, uncaught exceptions, failed
// assertions and System.DebugLog go to `err`. Nothing else is written: the runner
// adds nothing to the program's output.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/api/host.h"
#include "host/script/source.h"

namespace voqhost::script {

// Exit statuses of a program run.
constexpr int kProgramDone = 0;             // or the status Quit gave
constexpr int kProgramFailed = 1;           // an uncaught exception or a failed Assert
constexpr int kProgramMisused = 2;          // the host refused a call (a fault of the runner)
constexpr int kProgramDoesNotCompile = 65;  // a syntax or type error

// The program in the file; nothing when it cannot be read (`why` says why).
std::optional<Source> readSource(const std::string& path, std::string* why);

// `args` are the program's arguments; the program sees args(0) = source.path, then them.
// Every value the program made is given back before this returns.
int runProgram(Host& host, const Source& source, const std::vector<std::string>& args,
               std::ostream& out, std::ostream& err);

}  // namespace voqhost::script
