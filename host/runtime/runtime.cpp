/*
 * Holds the pointer to the process's run time and implements its name lookup, call counting, fault
 * log, global-method table and cooperative yield. Plug-ins look names up through a static function
 * that forwards to the installed instance, so until setRuntime has run every name resolves to
 * null. A host entry point then fetches its counter and goes through enter, which counts the call
 * and may refuse it with a fault. Counters, failed lookups and faults each have their own mutex,
 * and readers get copies.
 */
#include "host/runtime/runtime.h"

#include <cstdio>

#include "host/runtime/threads/scheduler.h"

namespace voqhost {

namespace {
Runtime* gRuntime = nullptr;
}

Runtime* runtime() { return gRuntime; }
void setRuntime(Runtime* rt) { gRuntime = rt; }

Runtime::Runtime(Options options) : options_(std::move(options)) {}

void* Runtime::resolve(const char* name) {
  Runtime* rt = runtime();
  return rt ? rt->lookup(name) : nullptr;
}

void* Runtime::lookup(const char* name) {
  std::string key = name ? name : "";
  std::lock_guard<std::mutex> guard(lookupLock_);
  // Hidden names are tested first, so hiding wins over a registered entry and the miss is booked
  // as hidden, not unknown.
  if (options_.hidden.count(key)) {
    ++hidden_[key];
    return nullptr;
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    ++unknown_[key];
    return nullptr;
  }
  return it->second;
}

void Runtime::addEntry(const char* name, void* function) { entries_[name] = function; }

std::atomic<long>& Runtime::counter(const char* name) {
  std::lock_guard<std::mutex> guard(countersLock_);
  // Creates a zero counter on first use. Map nodes never move, so the reference outlives the lock;
  // VOQ_HOST_ENTRY keeps it in a static.
  return counters_[name];
}

bool Runtime::enter(std::atomic<long>& counter, const char* name) {
  // Counted before the thread check, so refused calls show up in callCounts too.
  counter.fetch_add(1, std::memory_order_relaxed);
  if (!options_.strictThreads || Scheduler::holdsTurn()) return true;
  fault(std::string(name) + " called from a thread that is not the host's; refused");
  return false;
}

std::map<std::string, long> Runtime::callCounts() const {
  std::lock_guard<std::mutex> guard(countersLock_);
  std::map<std::string, long> out;
  for (const auto& [name, count] : counters_)
    if (long n = count.load()) out[name] = n;
  return out;
}

void Runtime::fault(std::string message) {
  std::fprintf(stderr, "voq-host: fault: %s\n", message.c_str());
  std::lock_guard<std::mutex> guard(faultsLock_);
  faults_.push_back(std::move(message));
}

std::vector<std::string> Runtime::faults() const {
  std::lock_guard<std::mutex> guard(faultsLock_);
  return faults_;
}

void Runtime::clearFaults() {
  std::lock_guard<std::mutex> guard(faultsLock_);
  faults_.clear();
}

std::map<std::string, long> Runtime::hiddenLookups() const {
  std::lock_guard<std::mutex> guard(lookupLock_);
  return hidden_;
}

std::map<std::string, long> Runtime::unknownLookups() const {
  std::lock_guard<std::mutex> guard(lookupLock_);
  return unknown_;
}

void Runtime::addGlobalMethod(const std::string& module, const std::string& declaration, void* fn) {
  auto parsed = parseDeclaration(declaration);
  if (!parsed) {
    fault("host global method: " + parsed.error);
    return;
  }
  globals_.push_back(GlobalMethod{module, *parsed, fn});
}

const GlobalMethod* Runtime::findGlobalMethod(std::string_view module,
                                              std::string_view declaration) const {
  auto parsed = parseDeclaration(declaration);
  if (!parsed) return nullptr;
  std::string wanted = parsed->signature();
  for (const GlobalMethod& g : globals_) {
    // An empty module argument matches globals of every module; the earliest added match wins.
    if (!module.empty() && !sameName(module, g.module)) continue;
    if (g.decl.signature() == wanted) return &g;
  }
  return nullptr;
}

Word* Runtime::keepWords(std::vector<Word> words) {
  // Appending to a deque leaves existing elements in place, so pointers handed out earlier stay
  // valid.
  keptWords_.push_back(std::move(words));
  return keptWords_.back().data();
}

const char* Runtime::keepText(std::string text) {
  keptTexts_.push_back(std::move(text));
  return keptTexts_.back().c_str();
}

void Runtime::yield() {
  ++yields_;
  // A hook that yields again does not recurse into itself.
  if (yieldHook_ && !yielding_) {
    // Clears the flag even if the hook throws; otherwise the hook would never run again.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{yielding_};
    yielding_ = true;
    yieldHook_();
  }
  Scheduler::get().yield();
}

}  // namespace voqhost
