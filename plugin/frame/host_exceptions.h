// Raising host exceptions. Each function returns normally: the exception reaches host
// code when the plug-in function that raised it returns, and that function then
// returns its zero value without further work.
#pragma once

#include "frame/rb/rb_types.h"

class NSException;

namespace voq {

// Host exception classes the plug-in raises.
inline constexpr const char kRuntimeException[] = "RuntimeException";
inline constexpr const char kNilObjectException[] = "NilObjectException";
inline constexpr const char kIllegalCastException[] = "IllegalCastException";
inline constexpr const char kOutOfBoundsException[] = "OutOfBoundsException";
inline constexpr const char kOutOfMemoryException[] = "OutOfMemoryException";
inline constexpr const char kUnsupportedOperationException[] = "UnsupportedOperationException";

// Raises an exception of the named host class ("RuntimeException" when the host cannot
// make that one) with the message, read as ASCII, and error number 0. Nothing is raised
// when neither class can be instantiated. A null or empty message gives a nil Message.
void RaiseException(const char* className, const char* message);

// Raises "OutOfBoundsException" for a value outside minimum .. limit - 1, naming the
// parameter (null reads "?") and the method (null or empty leaves it out).
void RaiseOutOfBoundsException(long long value, long long minimum, long long limit,
                               const char* parameterName, const char* methodName);

// Logs the NSException and raises the host exception the companion plug-in makes for
// it; without the companion it is only logged.
void RaiseNSExceptionVOQ(NSException* exception);

// Raises "OutOfMemoryException" for a memory block of `bytes` that could not be made.
void RaiseMemoryBlockOutOfMemory(long long bytes);

// A new host memory block of exactly `bytes` bytes (1 to 0x7FFFFFFE) with its data
// pointer in *data, one reference for the caller; otherwise null after raising
// "OutOfMemoryException" (also when the host has no block or no data pointer for it).
REALmemoryBlock NewMemoryBlockRB(long long bytes, void** data);

}  // namespace voq
