// Running a piece of a test in a child process of its own, for host configurations
// that differ from the one the test binary runs: the plug-ins keep process-wide state,
// so each configuration needs a fresh process. The child must start its own host, so
// the parent should not have started one.
//
//   ChildResult r = runIsolated([] {
//     Host& host = Host::start({.version = std::nullopt});
//     ChildChecks check;
//     check.expect(host.loadPlugin().ok, "plug-in loads");
//     return check.exitCode();
//   });
//   EXPECT_TRUE(r.ok()) << r.output;
#pragma once

#include <functional>
#include <string>

namespace voqhost {

struct ChildResult {
  int exitCode = -1;   // -1 when the child did not exit normally
  int signal = 0;      // the signal that ended it, or 0
  std::string output;  // everything it wrote to stdout and stderr
  bool ok() const { return exitCode == 0 && signal == 0; }
};

// Runs `body` in a forked child and waits for it; the body's result is the child's
// exit code. An exception leaving the body makes the exit code 99.
ChildResult runIsolated(const std::function<int()>& body);

// Collects failed expectations inside a child; each is printed when it fails.
class ChildChecks {
 public:
  bool expect(bool condition, const std::string& what);
  template <class A, class B>
  bool expectEq(const A& actual, const B& expected, const std::string& what) {
    return expect(actual == expected, what);
  }
  int failures() const { return failures_; }
  int exitCode() const { return failures_ ? 1 : 0; }

 private:
  int failures_ = 0;
};

}  // namespace voqhost
