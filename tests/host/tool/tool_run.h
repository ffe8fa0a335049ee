// voq-host run from a test as a user runs it from the shell: its exit status and what
// it wrote to stdout and stderr, together.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace voq::test {

struct ToolRun {
  int status = -1;  // exit status; -1 when the tool did not exit normally
  std::string output;
};

inline std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `environment` ("NAME=value ...") goes before the command.
inline ToolRun runTool(const std::string& tool, const std::vector<std::string>& args,
                       const std::string& environment = "") {
  std::string command = environment + " " + shellQuoted(tool);
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " 2>&1";
  ToolRun r;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  int status = pclose(p);
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

}  // namespace voq::test
