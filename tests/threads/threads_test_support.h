// Shared pieces of the threads tests: which way the plug-in's threaded runner goes on
// this platform, test images, and a thread on which the system refuses to start threads.
#pragma once

#include <string>
#include <vector>

#include "host/api/handles.h"
#include "host/api/host.h"

namespace threadstest {

// True where the platform has dispatch_async_f (the runner's dispatch path); false on the
// older system's platform (the POSIX path).
bool OnDispatchPath();

// A new NSImageVOQ over one bitmap of that size with noisy pixels from `seed` (so that
// encoders have work to do); with alpha when `alpha`.
voqhost::HostObject NoiseImage(voqhost::Host& host, int width, int height, bool alpha,
                               unsigned seed = 1);

// From now on, creating a thread from the calling thread fails with EAGAIN (a seccomp
// filter on this thread only); false when the system does not allow the filter.
bool RefuseThreadCreationOnThisThread();

// Others wanting the host's turn: a 1 ms host timer and a host thread that yields again
// and again, each counting its turns, from construction until stop().
class Bystanders {
 public:
  Bystanders();
  Bystanders(const Bystanders&) = delete;
  Bystanders& operator=(const Bystanders&) = delete;
  ~Bystanders();
  // The timer stops and the thread ends (the host runs until it has).
  void stop();
  int timerActions() const { return timerActions_; }
  int threadSteps() const { return threadSteps_; }

 private:
  int timerActions_ = 0;
  int threadSteps_ = 0;
  bool finished_ = false;
  voqhost::HostObject timer_, thread_;
};

// Names of the threads of this process now.
std::vector<std::string> ThreadNames();

}  // namespace threadstest
