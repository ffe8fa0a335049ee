// How the files of the run time hand their part to a new run time. Each file that
// implements entry points defines one HostModule: the table of the names the resolver
// knows, the table of its global methods, and the set-up of its host classes. The list
// at the end says in which order a new run time sets the modules up.
//
//   const EntryPoint kEntries[] = {
//       {"REALYieldToRB", REALYieldToRB},
//       {"REALGetRBVersion", REALGetRBVersion, hasVersion},  // only hosts with a version
//   };
//   const HostModule kRunTimeModule{.entries = kEntries, .setUp = registerApplicationClasses};
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "host/runtime/runtime.h"

namespace voqhost {

// Any C function, as the untyped address the resolver and the class records hold.
class FunctionRef {
 public:
  FunctionRef() = default;
  FunctionRef(std::nullptr_t) {}
  template <class R, class... Args>
  FunctionRef(R (*function)(Args...)) : address_(reinterpret_cast<void*>(function)) {}

  void* address() const { return address_; }

 private:
  void* address_ = nullptr;
};

// An entry point's name as a template argument, for entry points one template
// implements: getProperty<"REALGetPropValueInt", int32_t> counts its calls under that name.
template <size_t N>
struct EntryName {
  constexpr EntryName(const char (&name)[N]) { std::copy_n(name, N, text); }
  char text[N];
};

// A name the resolver hands out.
struct EntryPoint {
  const char* name;
  FunctionRef function;
  // Null: every host has it. Otherwise hosts for which this is false lack the entry
  // point, and its name resolves to null like any name the host does not know.
  bool (*availableIn)(const Options&) = nullptr;
};

// A function host code calls as a global method (found by "REALLoadGlobalMethod").
struct GlobalMethodEntry {
  const char* declaration;
  FunctionRef function;
  const char* module = "";  // "" for the global namespace
};

struct HostModule {
  std::span<const EntryPoint> entries = {};
  std::span<const GlobalMethodEntry> globalMethods = {};
  // Registers the module's own classes (ClassBuilder) and their hooks.
  void (*setUp)(Runtime& rt) = nullptr;
};

// Every module, in the order a new run time sets them up (and so registers their
// classes). A new family of entry points is a new file that defines its module, and
// its line here.
#define VOQ_HOST_MODULES(X)  \
  X(kObjectModule)           \
  X(kPropertyModule)         \
  X(kStringModule)           \
  X(kStringConversionModule) \
  X(kExceptionModule)        \
  X(kMemoryBlockModule)      \
  X(kArrayModule)            \
  X(kVariantModule)          \
  X(kFolderItemModule)       \
  X(kBinaryStreamModule)     \
  X(kDateModule)             \
  X(kDictionaryModule)       \
  X(kGraphicsModule)         \
  X(kRGBSurfaceModule)       \
  X(kPictureImageModule)     \
  X(kPictureModule)          \
  X(kRunTimeModule)          \
  X(kThreadModule)

#define VOQ_DECLARE_HOST_MODULE(module) extern const HostModule module;
VOQ_HOST_MODULES(VOQ_DECLARE_HOST_MODULE)
#undef VOQ_DECLARE_HOST_MODULE

// Puts every module's entry points, global methods and classes into a new run time.
void setUpHostModules(Runtime& rt);

}  // namespace voqhost
