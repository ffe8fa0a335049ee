// The host run time's process-wide state: configuration, resolver table, classes,
// live objects and strings, the pending exception, loaded plug-ins and the books the
// tests read. Internal to host/; tests use host/api/host.h.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/api/options.h"
#include "host/runtime/host_abi.h"
#include "host/runtime/objects/host_class.h"

namespace voqhost {

struct LoadedPlugin {
  std::string path;
  void* handle = nullptr;
  std::optional<int> announcedVersion;  // from "RegisterPluginVersion"
  std::vector<const HostClass*> classes;
};

struct GlobalMethod {
  std::string module;  // empty for the global namespace
  Declaration decl;
  void* function = nullptr;
};

// Object header in front of the instance data. Plug-ins never read it: they find
// their data through the offset in their class record.
struct ObjectHeader {
  uint32_t tag;  // kObjectTag while alive
  uint32_t state;
  const HostClass* cls;
  intptr_t refs;
  uint64_t serial;
};
constexpr uint32_t kObjectTag = 0x4F424A54;  // 'OBJT'
constexpr uint32_t kObjectAlive = 1, kObjectDestroying = 2;
constexpr size_t kObjectHeaderSize = 32;
static_assert(sizeof(ObjectHeader) <= kObjectHeaderSize);

// Hooks that host modules (arrays, variants, ...) attach to a class of their own.
struct ClassHooks {
  // Runs after the registered destructors, before the memory goes.
  std::function<void(REALobjectStruct*)> release;
};

class Runtime {
 public:
  explicit Runtime(Options options);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const Options& options() const { return options_; }

  // The resolver handed to plug-ins.
  static void* resolve(const char* name);
  void* lookup(const char* name);
  bool knowsEntry(const std::string& name) const { return entries_.count(name) != 0; }

  // Calls from the host thread that holds the turn are allowed; others are refused and
  // recorded when strictThreads is on.
  bool enter(std::atomic<long>& counter, const char* name);
  std::atomic<long>& counter(const char* name);
  std::map<std::string, long> callCounts() const;

  void fault(std::string message);
  std::vector<std::string> faults() const;
  void clearFaults();

  // Classes.
  const HostClass* registerRecord(Word* record, bool builtIn);
  const HostClass* findClass(std::string_view name) const;
  bool isClass(const void* ref) const;
  const std::vector<std::unique_ptr<HostClass>>& classes() const { return classes_; }
  const std::vector<Refusal>& refusals() const { return refusals_; }
  void setHooks(const HostClass* cls, ClassHooks hooks) { hooks_[cls] = std::move(hooks); }
  // Storage that lives as long as the process, for the records of the host's own classes.
  Word* keepWords(std::vector<Word> words);
  const char* keepText(std::string text);

  // Objects. newObject runs the constructors and returns one reference.
  REALobjectStruct* newObject(const HostClass* cls);
  bool isObject(const void* p) const {
    return objects_.count(static_cast<const REALobjectStruct*>(p)) != 0;
  }
  ObjectHeader* header(REALobjectStruct* obj) const;
  // Null (and a recorded fault naming `who`) for anything but a live object.
  ObjectHeader* checkedHeader(REALobjectStruct* obj, const char* who);
  void lockObject(REALobjectStruct* obj, const char* who);
  void unlockObject(REALobjectStruct* obj, const char* who);
  void* instanceData(REALobjectStruct* obj, const HostClass* cls) const;
  long liveObjects() const { return static_cast<long>(objects_.size()); }
  // A call on the object by declaration runs (on the calling host thread) between these.
  void beginCall(REALobjectStruct* obj, const std::string& declaration);
  void endCall(REALobjectStruct* obj);

  // Strings. newString returns one reference.
  REALstringStruct* newString(const void* bytes, size_t length, uint32_t encoding);
  bool isString(const void* p) const {
    return strings_.count(static_cast<const REALstringStruct*>(p)) != 0;
  }
  bool checkString(REALstringStruct* s, const char* who);
  void lockString(REALstringStruct* s, const char* who);
  void unlockString(REALstringStruct* s, const char* who);
  long liveStrings() const { return static_cast<long>(strings_.size()); }
  long createdStrings() const { return createdStrings_; }
  // A real host keeps no empty string objects: "" reaches a plug-in as nil, wherever the
  // host hands it a string.
  static bool isEmptyString(const REALstringStruct* s) { return s && s->words[kStringLength] == 0; }

  // Exceptions: the latest raised one waits here until the caller takes it. Each host
  // thread has its own, as each has its own caller.
  void raise(REALobjectStruct* exception);
  REALobjectStruct* takePending();  // one reference to the caller, or null
  bool hasPending() const { return pending_ != nullptr; }
  long raisedCount() const { return raised_; }

  // Plug-ins.
  std::vector<LoadedPlugin>& plugins() { return plugins_; }
  LoadedPlugin* loadingPlugin() { return loading_ < 0 ? nullptr : &plugins_[size_t(loading_)]; }
  void setLoading(int index) { loading_ = index; }

  // Global methods for "REALLoadGlobalMethod".
  const GlobalMethod* findGlobalMethod(std::string_view module, std::string_view declaration) const;

  // Look-ups that resolved to null: names hidden by the options, and names the host
  // does not know.
  std::map<std::string, long> hiddenLookups() const;
  std::map<std::string, long> unknownLookups() const;

  // Cooperative yield: the hook, then timers and the other host threads.
  long yields() const { return yields_.load(); }
  void yield();
  void setYieldHook(std::function<void()> hook) { yieldHook_ = std::move(hook); }

 private:
  // Entry points and global methods come only from the modules' tables
  // (host_modules.h).
  friend void setUpHostModules(Runtime& rt);
  void addEntry(const char* name, void* function);
  void addGlobalMethod(const std::string& module, const std::string& declaration, void* fn);

  void destroy(REALobjectStruct* obj, ObjectHeader* h);
  void refuse(Word* record, std::string reason);
  void releaseDirectFields(REALobjectStruct* obj, const HostClass* cls);
  // True when the object must outlive its last reference until a call on it returns.
  bool keptForCall(REALobjectStruct* obj, ObjectHeader* h);

  Options options_;
  std::map<std::string, void*> entries_;
  std::map<std::string, std::atomic<long>> counters_;
  mutable std::mutex countersLock_;
  std::map<std::string, long> hidden_, unknown_;
  mutable std::mutex lookupLock_;
  std::vector<std::string> faults_;
  mutable std::mutex faultsLock_;

  std::vector<std::unique_ptr<HostClass>> classes_;
  std::map<std::string, HostClass*> classByName_;  // lower-case names
  std::vector<Refusal> refusals_;
  std::map<const HostClass*, ClassHooks> hooks_;
  std::deque<std::vector<Word>> keptWords_;
  std::deque<std::string> keptTexts_;

  std::unordered_set<const REALobjectStruct*> objects_;
  uint64_t objectSerial_ = 0;
  struct RunningCall {
    std::thread::id thread;
    std::string declaration;
  };
  std::unordered_multimap<const REALobjectStruct*, RunningCall> runningCalls_;
  std::unordered_set<const REALobjectStruct*> keptForCalls_;
  std::unordered_set<const REALstringStruct*> strings_;
  long createdStrings_ = 0;

  static thread_local REALobjectStruct* pending_;
  long raised_ = 0;

  std::vector<LoadedPlugin> plugins_;
  int loading_ = -1;
  std::vector<GlobalMethod> globals_;

  std::atomic<long> yields_{0};
  std::function<void()> yieldHook_;
  bool yielding_ = false;
};

// The run time of this process; null before one is started.
Runtime* runtime();
void setRuntime(Runtime* rt);

// Raises a host exception of the named class with a UTF-8 message, from host code.
void raiseHostException(const char* className, const std::string& message);

// Counts a call of a host entry point and refuses it off the host thread; the
// statement after the macro runs for refused calls (return the zero value there).
#define VOQ_HOST_ENTRY(name)                                                        \
  static std::atomic<long>& voqEntryCounter_ = ::voqhost::runtime()->counter(name); \
  if (!::voqhost::runtime()->enter(voqEntryCounter_, name))

}  // namespace voqhost
