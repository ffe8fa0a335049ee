// Host exception classes and raising: an exception raised during a plug-in function
// waits until that function has returned and the caller takes it.
#include "host/runtime/host_modules.h"
#include "host/runtime/objects/class_builder.h"

namespace voqhost {

namespace {

// Instance data of RuntimeException: Message, then ErrorNumber.
constexpr size_t kMessageOffset = 0;
constexpr size_t kErrorNumberOffset = sizeof(Word);

void RuntimeRaiseException(REALobjectStruct* exception) {
  VOQ_HOST_ENTRY("RuntimeRaiseException") return;
  runtime()->raise(exception);
}

// New RuntimeException(message, errorNumber) in host code.
void Constructor(REALobjectStruct* e, REALstringStruct* message, intptr_t errorNumber) {
  Runtime* rt = runtime();
  char* data = static_cast<char*>(rt->instanceData(e, rt->findClass("RuntimeException")));
  auto*& text = *reinterpret_cast<REALstringStruct**>(data + kMessageOffset);
  if (message && rt->checkString(message, "RuntimeException.Constructor")) {
    rt->lockString(message, "RuntimeException.Constructor");
    if (text) rt->unlockString(text, "RuntimeException.Constructor");
    text = message;
  }
  *reinterpret_cast<intptr_t*>(data + kErrorNumberOffset) = errorNumber;
}

void registerClasses(Runtime& rt) {
  ClassBuilder(rt, "RuntimeException", nullptr, 2 * sizeof(Word))
      .field("Message", "String", kMessageOffset)
      .field("ErrorNumber", "Integer", kErrorNumberOffset)
      .method("Constructor(message As String = \"\", errorNumber As Integer = 0)", Constructor)
      .registerClass();
  for (const char* name :
       {"NilObjectException", "IllegalCastException", "OutOfBoundsException",
        "OutOfMemoryException", "UnsupportedOperationException", "TypeMismatchException",
        "KeyNotFoundException", "InvalidArgumentException", "IOException"})
    ClassBuilder(rt, name, "RuntimeException").registerClass();
}

const EntryPoint kEntries[] = {{"RuntimeRaiseException", RuntimeRaiseException}};

}  // namespace

thread_local REALobjectStruct* Runtime::pending_ = nullptr;

void Runtime::raise(REALobjectStruct* exception) {
  if (!exception) {
    fault("RuntimeRaiseException: nil exception");
    return;
  }
  ObjectHeader* h = checkedHeader(exception, "RuntimeRaiseException");
  if (!h) return;
  const HostClass* base = findClass("RuntimeException");
  if (!h->cls->isSubclassOf(base)) {
    fault("RuntimeRaiseException: " + h->cls->name + " is not an exception class");
    return;
  }
  ++raised_;
  lockObject(exception, "RuntimeRaiseException");
  REALobjectStruct* previous = pending_;
  pending_ = exception;
  // A second raise before the function returns replaces the first, as the host
  // delivers only the last one.
  if (previous) unlockObject(previous, "RuntimeRaiseException");
}

REALobjectStruct* Runtime::takePending() {
  REALobjectStruct* e = pending_;
  pending_ = nullptr;
  return e;
}

const HostModule kExceptionModule{.entries = kEntries, .setUp = registerClasses};

// Raises a host exception from host code (arrays, memory blocks) as a plug-in would.
void raiseHostException(const char* className, const std::string& message) {
  Runtime* rt = runtime();
  REALobjectStruct* e = rt->newObject(rt->findClass(className));
  if (!e) return;
  const HostClass* base = rt->findClass("RuntimeException");
  char* data = static_cast<char*>(rt->instanceData(e, base));
  REALstringStruct* text = rt->newString(message.data(), message.size(), kEncodingUTF8);
  *reinterpret_cast<REALstringStruct**>(data + kMessageOffset) = text;  // owns the reference
  rt->raise(e);
  rt->unlockObject(e, "host exception");
}

}  // namespace voqhost
