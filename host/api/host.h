// The host run time as tests (and the voq-host tool) use it: start it with options,
// load plug-ins, create objects and call what the plug-ins registered by declaration,
// as host code would; make host strings and memory blocks; take raised exceptions;
// read the books.
//
//   voqhost::Host& host = voqhost::Host::start({.version = 2013.04});
//   host.loadDefaultPlugins();
//   voqhost::Books before = host.books();
//   {
//     HostObject image = host.New("NSImageVOQ", "Constructor(width as double, height as double)",
//                                 {64.0, 32.0});
//     EXPECT_EQ(image.get("width").real(), 64.0);
//     Value png = image.call("PNGRepresentation as Memoryblock");
//   }
//   EXPECT_EQ(voqhost::Host::unbalanced(before, host.books()), "");
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/handles.h"
#include "host/api/options.h"
#include "host/runtime/objects/host_class.h"

namespace voqhost {

struct LoadResult {
  bool ok = false;
  std::string path;
  std::string error;
  std::optional<int> announcedVersion;
  std::vector<const HostClass*> classes;  // registered by this plug-in, in order
};

struct RaisedException {
  std::string className;
  std::string message;  // UTF-8
  intptr_t errorNumber = 0;
  HostObject object;
};

// What is alive: compare two snapshots to see that every reference was given back.
struct Books {
  long liveObjects = 0;
  long liveStrings = 0;
  std::map<std::string, long> liveByClass;
  long platformObjects = 0;  // live objects of the object model (immortal ones not counted)
  long descriptionLocks = 0;  // picture descriptions locked and not unlocked
  long pixelLocks = 0;        // QuickDraw pixel locks taken minus given back
  bool exceptionPending = false;
  std::string describe() const;
};

class Host {
 public:
  // Starts the process's run time, or returns it when it already runs with the same
  // options (throws UsageError for other options).
  static Host& start(const Options& options = {});
  static Host& get();  // the running one; throws when none was started
  static bool running();

  const Options& options() const;

  // Plug-ins. Loading calls REALPluginMain with the resolver.
  LoadResult load(const std::string& path);
  LoadResult loadPlugin();     // pluginPath()
  LoadResult loadCompanion();  // companionPath()
  // The companion (when the options ask for it), then the plug-in.
  std::vector<LoadResult> loadDefaultPlugins();
  static std::string libraryDir();     // the folder of libvoqhost.so (build/lib)
  static std::string pluginPath();     // libraryDir()/libNSImageVOQ.so
  static std::string companionPath();  // libraryDir()/libVOQCompanion.so

  // Classes in registration order (the host's own first), and refused records.
  const HostClass* findClass(std::string_view name) const;
  const HostClass& classNamed(std::string_view name) const;  // throws when unknown
  std::vector<const HostClass*> classes() const;
  std::vector<const HostClass*> pluginClasses() const;
  std::vector<Refusal> refusals() const;

  // Objects. newInstance is the plug-ins' "PluginNewInstance": the registered
  // constructors run, no Constructor method. New is host code's New: it also calls
  // the Constructor method the declaration names (with no declaration: the one whose
  // parameters fit the arguments).
  HostObject newInstance(std::string_view className);
  HostObject New(std::string_view className, std::string_view constructor = {},
                 std::vector<Value> args = {});
  Value callShared(std::string_view className, std::string_view declaration,
                   std::vector<Value> args = {});
  // Shared properties: the getter is called as (parameter), the setter as
  // (parameter, value).
  Value getShared(std::string_view className, std::string_view property);
  void setShared(std::string_view className, std::string_view property, const Value& value);
  Value constant(std::string_view className, std::string_view name) const;
  Value callGlobal(std::string_view declaration, std::vector<Value> args = {});

  // Values.
  HostString string(std::string_view bytes, uint32_t encoding = kEncodingUTF8);
  // As "REALBuildString": no encoding attached (kEncodingUnknown).
  HostString stringWithoutEncoding(std::string_view bytes);
  HostObject memoryBlock(std::string_view bytes);
  HostObject memoryBlock(size_t size);
  // A FolderItem for a POSIX path (relative paths against the working folder); nil
  // for an empty path, one with a NUL byte or one too long. The item need not exist.
  HostObject folderItem(std::string_view path);
  // A Variant box for a scalar Value (String, Integer, Double, Single, Boolean).
  HostObject variant(const Value& scalar);
  // A box of any VarType code: 4 Single, 5 Double, 6 Currency (numbers); 11 Boolean;
  // 8 String and the codes the host reads as text, 18 C string, 19 window pointer,
  // 20 CFStringRef, 21 pointer, 23 OSType, 37 Text (String values); an Integer value
  // for every other code (2 Integer, 3 Int64, 16 Color, and codes of no type of the
  // host, to see how a plug-in takes them).
  HostObject variant(const Value& scalar, intptr_t typeCode);
  // The scalar in a Variant box; other objects come back unchanged.
  Value unbox(const Value& variant);
  intptr_t varType(const Value& v);
  HostObject stringArray(const std::vector<std::string>& utf8Items);
  HostObject objectArray(const std::vector<HostObject>& items);
  // An array of the VarType arrayType (4096 + the element code: 4098 Integer, 4099
  // Int64, 4100 Single, 4101 Double, 4103 Date, 4104 String, 4105 Object, 4107 Boolean,
  // 4112 Color, 4133 Text) holding the items.
  HostObject array(intptr_t arrayType, const std::vector<Value>& items);

  // The exception raised by the last call, if any (taking it clears it).
  std::optional<RaisedException> takeException();
  bool exceptionPending() const;

  // Books and counters.
  Books books() const;
  // "" when `after` has the same live host objects (per class), host strings and
  // platform objects as `before`, otherwise a description of the difference.
  static std::string unbalanced(const Books& before, const Books& after);
  long calls(std::string_view entry) const;  // calls of one entry point by plug-ins
  std::map<std::string, long> callCounts() const;
  long totalCalls() const;
  long hiddenLookups(std::string_view name) const;
  long unknownLookups(std::string_view name) const;
  std::map<std::string, long> unknownLookups() const;
  // Misuse of the host seen so far (bad references, off-thread calls, wrong types).
  std::vector<std::string> faults() const;
  void clearFaults();
  long raisedExceptions() const;

  // Cooperative yield: REALYieldToRB counts, then runs the hook (host threads and
  // timers hang there).
  long yields() const;
  void setYieldHook(std::function<void()> hook);

  // The resolver exactly as plug-ins get it.
  using Resolver = void* (*)(const char*);
  static Resolver resolver();

 private:
  Host() = default;
};

}  // namespace voqhost
