/*
 * Forks a child with its stdout and stderr sent into a pipe, gathers that output in the parent,
 * then reaps the child and turns its wait status into a ChildResult.
 */
#include "host/api/isolated_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace voqhost {

ChildResult runIsolated(const std::function<int()>& body) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) {
    result.output = "pipe failed";
    return result;
  }
  // Text still buffered in stdio would be copied by fork and written a second time, into the
  // child's captured output.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    result.output = "fork failed";
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
    int code = 99;
    try {
      code = body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: exception: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "child: unknown exception\n");
    }
    std::fflush(nullptr);
    // exit, not _exit: sanitizers report leaks and errors at exit.
    std::exit(code);
  }
  // read reports the end of the output only once the write end is closed everywhere, this copy
  // included.
  close(fds[1]);
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  // Waiting comes after the reading: a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

bool ChildChecks::expect(bool condition, const std::string& what) {
  if (!condition) {
    ++failures_;
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
  }
  return condition;
}

}  // namespace voqhost
