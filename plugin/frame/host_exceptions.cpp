#include "frame/host_exceptions.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/ns_exception.h"
#include "foundation/ns_log.h"
#include "frame/build_unicode_string.h"
#include "frame/clear_memory.h"
#include "frame/companion.h"
#include "frame/rb/host_refs.h"

namespace voq {

void RaiseException(const char* className, const char* message) {
  StringRef text;
  if (message) {
    text = StringRef(REALBuildUnicodeString(message, static_cast<long long>(std::strlen(message)),
                                            kCFStringEncodingASCII));
  }
  ObjectRef exception(className ? REALnewInstance(className) : nullptr);
  if (!exception) exception = ObjectRef(REALnewInstance(kRuntimeException));
  if (!exception) return;
  REALSetPropValueString(exception.get(), "Message", text.get());
  REALSetPropValueInteger(exception.get(), "ErrorNumber", 0);
  REALRaiseException(exception.get());
}

void RaiseOutOfBoundsException(long long value, long long minimum, long long limit,
                               const char* parameterName, const char* methodName) {
  if (!parameterName) parameterName = "?";
  if (!methodName) methodName = "";
  size_t parameterLength = std::strlen(parameterName);
  size_t methodLength = std::strlen(methodName);
  long long size = -1;
  if (parameterLength < 0x7FFFFFFF && methodLength < 0x7FFFFFFF - 200 - parameterLength) {
    size = static_cast<long long>(parameterLength + methodLength + 200);
  }
  ClearMemory buffer(size);
  if (!buffer) {
    RaiseException(kOutOfBoundsException, "Out of Bounds");
    return;
  }
  const char* methodPart = *methodName ? "to method " : "";
  // limit - 1 without overflow for the smallest limit.
  long long last = static_cast<long long>(static_cast<unsigned long long>(limit) - 1);
  const char* format =
      value < minimum ? "Parameter %s %s%s is too small. Range is %lld to %lld, but value is %lld."
                      : "Parameter %s %s%s is too big. Range is %lld to %lld, but value is %lld.";
  std::snprintf(buffer.as<char>(), static_cast<size_t>(size), format, parameterName, methodPart,
                methodName, minimum, last, value);
  RaiseException(kOutOfBoundsException, buffer.as<char>());
}

void RaiseNSExceptionVOQ(NSException* exception) {
  if (!exception) return;
  NSLog(CFSTR("A %@: %@, Info: %@\n"), exception->name(), exception->reason(),
        exception->userInfo());
  ObjectRef hostException(CompanionNewException(exception));
  if (!hostException) return;
  REALRaiseException(hostException.get());
}

void RaiseMemoryBlockOutOfMemory(long long bytes) {
  char text[200];
  std::snprintf(text, sizeof text, "Failed to allocate a memoryblock with %lld bytes in size.",
                bytes);
  RaiseException(kOutOfMemoryException, text);
}

REALmemoryBlock NewMemoryBlockRB(long long bytes, void** data) {
  if (data) *data = nullptr;
  try {
    if (bytes >= 1 && bytes <= 0x7FFFFFFE) {
      REALmemoryBlock made = REALNewMemoryBlock(static_cast<RBInteger>(bytes));
      ObjectRef block(made);
      if (void* pointer = made ? REALMemoryBlockGetPtr(made) : nullptr) {
        if (data) *data = pointer;
        block.release();
        return made;
      }
    }
  } catch (const std::bad_alloc&) {
  }
  RaiseMemoryBlockOutOfMemory(bytes);
  return nullptr;
}

}  // namespace voq
